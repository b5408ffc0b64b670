#include "privacy/DeskSettings.h"

#include "audit/AuditedTransaction.h"
#include "storage/Settings.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcDeskSettings, "zandrel.desksettings")

const char *const selectValues =
    "SELECT chave, valor FROM Configuracoes WHERE chave IN (:fotos, :dados, :permanencia)";

const char *const upsertValue = "INSERT INTO Configuracoes (chave, valor) VALUES (:chave, :valor) "
                                "ON CONFLICT (chave) DO UPDATE SET valor = EXCLUDED.valor";

const char *const fileKey = "desk/overstay_hours";
const char *const environmentKey = "ZANDREL_OVERSTAY_HOURS";

// A whole number within the range, or nothing.
std::optional<int> number(const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A stored value that is not a number in range is taken as missing, and the log names its key.
int storedOr(const QString &key, const QString &text, int lowest, int highest, int fallback)
{
    if (const auto value = number(text, lowest, highest))
        return *value;
    qCWarning(lcDeskSettings, "Configuracoes: %s is not a number from %d to %d; using %d",
              qPrintable(key), lowest, highest, fallback);
    return fallback;
}

} // namespace

namespace DeskSettings {

Values load(QSqlDatabase db, bool *ok, QString *error)
{
    Values values;
    values.overstayHours = fileOverstayHours();
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(selectValues));
    query.bindValue(QStringLiteral(":fotos"), photoDaysKey);
    query.bindValue(QStringLiteral(":dados"), dataDaysKey);
    query.bindValue(QStringLiteral(":permanencia"), overstayHoursKey);
    const bool read = query.exec();
    if (ok)
        *ok = read;
    if (!read) {
        if (error)
            *error = query.lastError().text();
        return values;
    }
    while (query.next()) {
        const QString key = query.value(0).toString();
        const QString text = query.value(1).toString();
        if (key == photoDaysKey)
            values.photoDays = storedOr(key, text, 0, maxDays, 0);
        else if (key == dataDaysKey)
            values.dataDays = storedOr(key, text, 0, maxDays, 0);
        else if (key == overstayHoursKey)
            values.overstayHours = storedOr(key, text, 1, maxOverstayHours, values.overstayHours);
    }
    return values;
}

bool save(AuditedTransaction &tx, const Values &values)
{
    QSqlQuery query(tx.database());
    query.prepare(QString::fromLatin1(upsertValue));
    for (const auto &[key, value] :
         {std::pair{photoDaysKey, values.photoDays}, std::pair{dataDaysKey, values.dataDays},
          std::pair{overstayHoursKey, values.overstayHours}}) {
        query.bindValue(QStringLiteral(":chave"), key);
        query.bindValue(QStringLiteral(":valor"), QString::number(value));
        if (!tx.run(query))
            return false;
    }
    return true;
}

int overstayHours()
{
    // On a failed read load() has already put the file's value in.
    return load().overstayHours;
}

int fileOverstayHours()
{
    QString text;
    if (qEnvironmentVariableIsSet(environmentKey)) {
        text = qEnvironmentVariable(environmentKey);
    } else {
        const QSettings file(Settings::filePath(), QSettings::IniFormat);
        const QVariant value = file.value(QLatin1String(fileKey));
        if (!value.isValid())
            return defaultOverstayHours;
        text = value.toString();
    }
    if (const auto hours = number(text, 1, maxOverstayHours))
        return *hours;
    qCWarning(lcDeskSettings, "%s is not a number from 1 to %d; using %d", fileKey,
              maxOverstayHours, defaultOverstayHours);
    return defaultOverstayHours;
}

QJsonObject toJson(const Values &values)
{
    return {{photoDaysKey, values.photoDays},
            {dataDaysKey, values.dataDays},
            {overstayHoursKey, values.overstayHours}};
}

} // namespace DeskSettings
