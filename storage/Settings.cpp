/*
 * Resolves each configuration value by looking in the process environment first and in an INI file
 * second. Both readers, load() and overstayHours(), open the file at filePath() anew on each call
 * and keep no state between calls; every key passes through find(), which also notes which source
 * won. A key set in neither place leaves the default, or an empty optional for the passwords.
 */
#include "storage/Settings.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "zandrel.settings")

struct Key {
    const char *iniKey;
    const char *envVar;
};

constexpr Key driverKey{"database/driver", "ZANDREL_DB_DRIVER"};
constexpr Key hostKey{"database/host", "ZANDREL_DB_HOST"};
constexpr Key portKey{"database/port", "ZANDREL_DB_PORT"};
constexpr Key nameKey{"database/name", "ZANDREL_DB_NAME"};
constexpr Key userKey{"database/user", "ZANDREL_DB_USER"};
constexpr Key passwordKey{"database/password", "ZANDREL_DB_PASSWORD"};
constexpr Key adminKey{"accounts/admin_password", "ZANDREL_ADMIN_PASSWORD"};
constexpr Key operatorKey{"accounts/operator_password", "ZANDREL_OPERATOR_PASSWORD"};
constexpr Key overstayKey{"desk/overstay_hours", "ZANDREL_OVERSTAY_HOURS"};

// A year: a longer limit would never show.
constexpr int maxOverstayHours = 24 * 365;

// The source travels with the value only so that origin() can name it in a warning; lookup() drops
// it.
struct Found {
    QString value;
    bool fromEnvironment = false;
};

// The environment wins over the file; a key found in neither stays unset.
std::optional<Found> find(const QSettings &file, const Key &key)
{
    // A variable that is set but empty still wins: it hides the file's entry and yields an empty
    // text, not the default.
    if (qEnvironmentVariableIsSet(key.envVar))
        return Found{qEnvironmentVariable(key.envVar), true};
    const QVariant value = file.value(QLatin1String(key.iniKey));
    // An invalid variant means the key is absent from the file; a key present with an empty value
    // is valid and counts as found.
    if (value.isValid())
        return Found{value.toString(), false};
    return std::nullopt;
}

std::optional<QString> lookup(const QSettings &file, const Key &key)
{
    if (auto found = find(file, key))
        return std::move(found->value);
    return std::nullopt;
}

// Where a value came from, for a warning about it.
QString origin(const QSettings &file, const Key &key, const Found &found)
{
    return found.fromEnvironment
               ? QStringLiteral("na variável %1 (%2)")
                     .arg(QLatin1String(key.envVar), QLatin1String(key.iniKey))
               : QStringLiteral("em %1 (%2)").arg(QLatin1String(key.iniKey), file.fileName());
}

// A value on one line, whatever it holds.
QString oneLine(QString value)
{
    // Line breaks become the visible two characters \n or \r, so a value cannot spread one warning
    // over several log lines.
    return value.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
}

} // namespace

QString Settings::filePath()
{
    // The path is used as given, without checking that the file exists. A missing file reads as
    // having no keys, which leaves the environment and the defaults.
    if (qEnvironmentVariableIsSet("ZANDREL_CONFIG"))
        return qEnvironmentVariable("ZANDREL_CONFIG");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zandrel/zandrel.ini");
}

int Settings::overstayHours()
{
    const QSettings file(filePath(), QSettings::IniFormat);
    const auto found = find(file, overstayKey);
    if (!found)
        return defaultOverstayHours;
    bool ok = false;
    const int hours = found->value.toInt(&ok);
    // The range is 1 to 8760 hours: "12" gives 12, while "0", "8761" and "abc" fall through to the
    // warning and the default.
    if (ok && hours >= 1 && hours <= maxOverstayHours)
        return hours;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Limite de permanência inválido \"%1\" %2; usando o padrão de %3 horas.")
               .arg(oneLine(found->value), origin(file, overstayKey, *found))
               .arg(defaultOverstayHours);
    return defaultOverstayHours;
}

Settings Settings::load()
{
    const QSettings file(filePath(), QSettings::IniFormat);
    Settings s;
    // value_or falls back to the member's own initializer, so the defaults live in the header
    // alone.
    s.driver = lookup(file, driverKey).value_or(s.driver);
    s.host = lookup(file, hostKey).value_or(s.host);
    if (const auto port = lookup(file, portKey)) {
        bool ok = false;
        const int value = port->toInt(&ok);
        if (ok && value > 0 && value < 65536)
            s.port = value;
    }
    s.databaseName = lookup(file, nameKey).value_or(s.databaseName);
    s.userName = lookup(file, userKey).value_or(s.userName);
    // Stored without value_or, so that a caller can tell an unset password from an empty one.
    s.password = lookup(file, passwordKey);
    s.adminPassword = lookup(file, adminKey);
    s.operatorPassword = lookup(file, operatorKey);
    return s;
}
