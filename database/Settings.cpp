#include "database/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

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
constexpr Key optionsKey{"database/options", "ZANDREL_DB_OPTIONS"};
constexpr Key overstayKey{"desk/overstay_hours", "ZANDREL_OVERSTAY_HOURS"};

// A year: a longer limit would never show.
constexpr int maxOverstayHours = 24 * 365;

constexpr int defaultPort = 5432;

// The bytes after '=' of the last line that sets key ("section/name"), cut where the INI reader
// cuts them: at the end of the line or at a ';' outside double quotes, a quoted or escaped line
// break going on.
std::optional<QByteArray> rawIniValue(const QByteArray &data, const QString &key)
{
    std::optional<QByteArray> found;
    QString section;
    const qsizetype size = data.size();
    qsizetype pos = 0;
    while (pos < size) {
        while (pos < size && (data[pos] == ' ' || (data[pos] >= '\t' && data[pos] <= '\r')))
            ++pos;
        if (pos == size)
            break;
        if (data[pos] == ';') {
            while (pos < size && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
            continue;
        }
        const qsizetype start = pos;
        qsizetype equals = -1;
        bool inQuotes = false;
        for (; pos < size; ++pos) {
            const char ch = data[pos];
            if (!inQuotes && (ch == '\n' || ch == '\r' || ch == ';'))
                break;
            if (ch == '=' && !inQuotes && equals < 0) {
                equals = pos;
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == '\\' && pos + 1 < size) {
                ++pos;
                if (pos + 1 < size && data[pos] != data[pos + 1] &&
                    (data[pos] == '\n' || data[pos] == '\r') &&
                    (data[pos + 1] == '\n' || data[pos + 1] == '\r'))
                    ++pos;
            }
        }
        const QByteArray line = data.mid(start, pos - start);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = QString::fromUtf8(
                QByteArray::fromPercentEncoding(line.mid(1, close - 1).trimmed()));
            if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        if (equals < 0)
            continue;
        QString name = QString::fromUtf8(
            QByteArray::fromPercentEncoding(data.mid(start, equals - start).trimmed()));
        name.replace(u'\\', u'/');
        if ((section.isEmpty() ? name : section + u'/' + name) == key)
            found = data.mid(equals + 1, pos - equals - 1);
    }
    return found;
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// An INI value as one text: the INI reader's quotes, escapes and blank trimming, but a comma is
// an ordinary character instead of a list separator.
QString unescapedIniText(const QByteArray &raw)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QString text;
    bool inQuotes = false;
    bool quoted = false;
    // Trailing blanks are dropped only back to here: not those inside quotes or escapes.
    qsizetype chopLimit = 0;
    const qsizetype size = raw.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
        chopLimit = text.size();
    };
    skipBlanks();
    while (i < size) {
        const char ch = raw[i];
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (inQuotes)
                continue;
            skipBlanks();
            continue;
        }
        if (ch != '\\') {
            qsizetype end = i + 1;
            while (end < size && raw[end] != '\\' && raw[end] != '"')
                ++end;
            text += QString::fromUtf8(raw.mid(i, end - i));
            i = end;
            continue;
        }
        if (++i == size)
            break;
        const char code = raw[i++];
        const auto known = std::find_if(std::begin(escapes), std::end(escapes),
                                        [code](const char *e) { return e[0] == code; });
        if (known != std::end(escapes)) {
            text += QLatin1Char((*known)[1]);
            chopLimit = text.size();
            continue;
        }
        if (code == 'x' || (code >= '0' && code <= '7')) {
            // Hex digits after \x, octal ones after \0 to \7: as many as follow.
            const int base = code == 'x' ? 16 : 8;
            char16_t value = base == 8 ? char16_t(code - '0') : 0;
            bool digits = base == 8;
            for (int digit; i < size && (digit = digitValue(raw[i], base)) >= 0; ++i) {
                value = char16_t(value * base + digit);
                digits = true;
            }
            if (digits)
                text += QChar(value);
        } else if ((code == '\n' || code == '\r') && i < size && raw[i] != code &&
                   (raw[i] == '\n' || raw[i] == '\r')) {
            ++i;
        }
        chopLimit = text.size();
    }
    if (!quoted) {
        while (text.size() > chopLimit && (text.endsWith(u' ') || text.endsWith(u'\t')))
            text.chop(1);
    }
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

// A value of the settings file as one text. QSettings turns a value with a comma into a list,
// which has lost the blanks around the commas: such a value is read again from the file.
std::optional<QString> iniValue(const QSettings &file, const char *key)
{
    const QVariant value = file.value(QLatin1String(key));
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() != QMetaType::QStringList)
        return value.toString();
    QFile raw(file.fileName());
    if (raw.open(QIODevice::ReadOnly)) {
        if (const auto bytes = rawIniValue(raw.readAll(), QLatin1String(key)))
            return unescapedIniText(*bytes);
    }
    return value.toStringList().join(u',');
}

struct Found {
    QString value;
    bool fromEnvironment = false;
};

// The environment wins over the file; a key found in neither stays unset. A variable set but
// empty counts as unset, as a shell's `VAR=` line means nothing more.
std::optional<Found> find(const QSettings &file, const Key &key)
{
    if (!qEnvironmentVariableIsEmpty(key.envVar))
        return Found{qEnvironmentVariable(key.envVar), true};
    if (auto value = iniValue(file, key.iniKey))
        return Found{std::move(*value), false};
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
    return value.replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
}

// One port, or a comma-separated list of them, one per host.
std::optional<QList<int>> parsePorts(const QString &value)
{
    QList<int> ports;
    for (const QString &each : value.split(u',')) {
        bool ok = false;
        const int port = each.trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return std::nullopt;
        ports << port;
    }
    return ports;
}

// An invalid port is reported once and replaced by the default.
QList<int> portSetting(const QSettings &file)
{
    const auto found = find(file, portKey);
    if (!found)
        return {defaultPort};
    if (const auto ports = parsePorts(found->value))
        return *ports;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Porta inválida \"%1\" %2; usando a porta padrão %3.")
               .arg(oneLine(found->value), origin(file, portKey, *found))
               .arg(defaultPort);
    return {defaultPort};
}

} // namespace

QString Settings::filePath()
{
    if (!qEnvironmentVariableIsEmpty("ZANDREL_CONFIG"))
        return qEnvironmentVariable("ZANDREL_CONFIG");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zandrel/zandrel.ini");
}

QStringList Settings::readableByOthers()
{
    QString passwordFile = qEnvironmentVariable("PGPASSFILE");
    if (passwordFile.isEmpty())
        passwordFile = QDir::homePath() + QStringLiteral("/.pgpass");
    QStringList readable;
    for (const QString &path : {filePath(), passwordFile}) {
        const QFileInfo file(path);
        if (file.exists() &&
            (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
            readable << QDir::toNativeSeparators(file.absoluteFilePath());
    }
    return readable;
}

int Settings::overstayHours()
{
    const QSettings file(filePath(), QSettings::IniFormat);
    const auto found = find(file, overstayKey);
    if (!found)
        return defaultOverstayHours;
    bool ok = false;
    const int hours = found->value.toInt(&ok);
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
    s.driver = lookup(file, driverKey).value_or(s.driver);
    s.host = lookup(file, hostKey).value_or(s.host);
    s.ports = portSetting(file);
    s.databaseName = lookup(file, nameKey).value_or(s.databaseName);
    s.userName = lookup(file, userKey).value_or(s.userName);
    s.password = lookup(file, passwordKey);
    s.adminPassword = lookup(file, adminKey);
    s.operatorPassword = lookup(file, operatorKey);
    s.options = lookup(file, optionsKey).value_or(QString());
    return s;
}
