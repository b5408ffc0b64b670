#include "storage/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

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

// The environment wins over the file; a key found in neither stays unset.
std::optional<QString> lookup(const QSettings &file, const Key &key)
{
    if (qEnvironmentVariableIsSet(key.envVar))
        return qEnvironmentVariable(key.envVar);
    const QVariant value = file.value(QLatin1String(key.iniKey));
    if (value.isValid())
        return value.toString();
    return std::nullopt;
}

} // namespace

QString Settings::filePath()
{
    if (qEnvironmentVariableIsSet("ZANDREL_CONFIG"))
        return qEnvironmentVariable("ZANDREL_CONFIG");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zandrel/zandrel.ini");
}

Settings Settings::load()
{
    const QSettings file(filePath(), QSettings::IniFormat);
    Settings s;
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
    s.password = lookup(file, passwordKey);
    s.adminPassword = lookup(file, adminKey);
    s.operatorPassword = lookup(file, operatorKey);
    return s;
}
