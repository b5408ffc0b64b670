/*
 * Keeps the desks' shared settings as rows of key and text in Configuracoes. Both loads run the
 * same query and hand its rows to valuesOf, which lays them over the defaults; a caller thus gets
 * usable values even after a failed read and needs ok to tell the two apart. save writes key by
 * key inside the caller's transaction and stops at the first failure.
 */
#include "privacy/DeskSettings.h"

#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QVariant>

namespace {

Q_LOGGING_CATEGORY(lcDeskSettings, "zandrel.desksettings")

const char *const selectValues =
    "SELECT chave, valor FROM Configuracoes WHERE chave IN (:fotos, :dados, :permanencia, "
    ":destino, :condominio, :tamanho, :validade, :encomendas)";

// Inserts a key not stored yet and overwrites one that is; ON CONFLICT needs chave to be unique.
const char *const upsertValue = "INSERT INTO Configuracoes (chave, valor) VALUES (:chave, :valor) "
                                "ON CONFLICT (chave) DO UPDATE SET valor = EXCLUDED.valor";

// The names must match the placeholders of selectValues. A new setting needs a placeholder there,
// a binding here, a branch in valuesOf and a place in save and toJson.
void bindKeys(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":fotos"), DeskSettings::photoDaysKey);
    query.bindValue(QStringLiteral(":dados"), DeskSettings::dataDaysKey);
    query.bindValue(QStringLiteral(":permanencia"), DeskSettings::overstayHoursKey);
    query.bindValue(QStringLiteral(":destino"), DeskSettings::destinationRequiredKey);
    query.bindValue(QStringLiteral(":condominio"), DeskSettings::condominiumKey);
    query.bindValue(QStringLiteral(":tamanho"), DeskSettings::passSizeKey);
    query.bindValue(QStringLiteral(":validade"), DeskSettings::passHoursKey);
    query.bindValue(QStringLiteral(":encomendas"), DeskSettings::parcelDaysKey);
}

// A stored value that is not a whole number in range is taken as missing, and the log names its
// key.
int storedOr(const QString &key, const QString &text, int lowest, int highest, int fallback)
{
    // " 30 " reads as 30, while "30 dias" fails to convert and gives the fallback, as does "3"
    // where the highest is 2.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= lowest && value <= highest)
        return value;
    // The log leaves out the stored text itself.
    qCWarning(lcDeskSettings, "Configuracoes: %s is not a number from %d to %d; using %d",
              qPrintable(key), lowest, highest, fallback);
    return fallback;
}

// The defaults, with the rows of an executed selectValues over them.
DeskSettings::Values valuesOf(QSqlQuery *rows)
{
    DeskSettings::Values values;
    // Set before the rows are read, because it is also the fallback for a stored overstay value
    // out of range.
    values.overstayHours = Settings::overstayHours();
    // A null rows, after a failed read, leaves the defaults as they are. The keys are matched by
    // name, so the order of the rows does not matter.
    while (rows && rows->next()) {
        const QString key = rows->value(0).toString();
        const QString text = rows->value(1).toString();
        // A bad number of days for photos or data becomes 0, the period that Anonymisation::cutoff
        // turns into NULL, so a damaged row does not make visits count as old. A bad destination
        // flag becomes 1, and the destination stays required.
        if (key == DeskSettings::photoDaysKey)
            values.photoDays = storedOr(key, text, 0, DeskSettings::maxDays, 0);
        else if (key == DeskSettings::dataDaysKey)
            values.dataDays = storedOr(key, text, 0, DeskSettings::maxDays, 0);
        else if (key == DeskSettings::overstayHoursKey)
            values.overstayHours =
                storedOr(key, text, 1, DeskSettings::maxOverstayHours, values.overstayHours);
        else if (key == DeskSettings::destinationRequiredKey)
            values.destinationRequired = storedOr(key, text, 0, 1, 1) == 1;
        else if (key == DeskSettings::condominiumKey)
            values.condominium = text.simplified();
        else if (key == DeskSettings::passSizeKey)
            values.passSize = storedOr(key, text, 0, 2, 0);
        else if (key == DeskSettings::passHoursKey)
            values.passHours = storedOr(key, text, 0, DeskSettings::maxPassHours, 0);
        else if (key == DeskSettings::parcelDaysKey)
            values.parcelDays =
                storedOr(key, text, 1, DeskSettings::maxDays, DeskSettings::defaultParcelDays);
    }
    return values;
}

} // namespace

namespace DeskSettings {

Values load(bool *ok, QString *error)
{
    // Here ok and error may both be null, which overstayHours relies on. The rows belong to
    // select, so valuesOf must read them before this method returns.
    SqlStatement select(selectValues, bindKeys);
    const bool read = select.exec();
    if (ok)
        *ok = read;
    if (!read && error)
        *error = select.errorText();
    return valuesOf(read ? &select.query() : nullptr);
}

Values load(AuditedTransaction &tx, bool *ok)
{
    // Reading on the transaction's own connection also shows the settings it has written but not
    // yet committed. Here ok must not be null.
    QSqlQuery query(tx.database());
    tx.prepare(query, selectValues);
    bindKeys(query);
    *ok = tx.run(query);
    return valuesOf(*ok ? &query : nullptr);
}

bool save(AuditedTransaction &tx, const Values &values)
{
    // Prepared once and run eight times with new bindings. The ranges are not checked here but on
    // reading, so callers should pass numbers that valuesOf accepts.
    QSqlQuery query(tx.database());
    tx.prepare(query, upsertValue);
    // The pairs of one list must share a type, so the flag goes as 1 or 0, the form that storedOr
    // reads back. The condominium's name is text and follows on its own.
    for (const auto &[key, value] :
         {std::pair{photoDaysKey, values.photoDays}, std::pair{dataDaysKey, values.dataDays},
          std::pair{overstayHoursKey, values.overstayHours},
          std::pair{destinationRequiredKey, values.destinationRequired ? 1 : 0},
          std::pair{passSizeKey, values.passSize}, std::pair{passHoursKey, values.passHours},
          std::pair{parcelDaysKey, values.parcelDays}}) {
        query.bindValue(QStringLiteral(":chave"), key);
        query.bindValue(QStringLiteral(":valor"), QString::number(value));
        if (!tx.run(query))
            return false;
    }
    query.bindValue(QStringLiteral(":chave"), condominiumKey);
    query.bindValue(QStringLiteral(":valor"), values.condominium.simplified());
    return tx.run(query);
}

int overstayHours()
{
    // After a failed read the file's value stands.
    return load().overstayHours;
}

QJsonObject toJson(const Values &values)
{
    // The destination flag is a JSON true or false here, unlike the 1 or 0 in the table, and the
    // condominium's name goes as given, without the simplified() that save applies.
    return {{photoDaysKey, values.photoDays},
            {dataDaysKey, values.dataDays},
            {overstayHoursKey, values.overstayHours},
            {destinationRequiredKey, values.destinationRequired},
            {condominiumKey, values.condominium},
            {passSizeKey, values.passSize},
            {passHoursKey, values.passHours},
            {parcelDaysKey, values.parcelDays}};
}

} // namespace DeskSettings
