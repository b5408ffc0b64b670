#include "setup/ServerSetup.h"

#include "database/Settings.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <libpq-fe.h>
#include <vector>

namespace {

// How long a host may take to answer before the next is tried.
const char *const connectTimeoutSeconds = "5";
// Is this database one a desk can work with: the schema's version, which the gate login may read.
const char *const schemaVersion = "SELECT zandrel_versao()";

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct Meaning {
    const char *libpqText;
    const char *portuguese;
};

// What libpq says, in the operator's words; the first that the text holds.
const Meaning meanings[] = {
    {"could not translate host name",
     "Servidor não encontrado: confira o nome ou o endereço do servidor."},
    {"Name or service not known",
     "Servidor não encontrado: confira o nome ou o endereço do servidor."},
    {"Connection refused",
     "O servidor recusou a conexão: confira a porta e se o PostgreSQL está em execução."},
    {"timeout expired", "O servidor não respondeu a tempo: confira o endereço e a rede."},
    {"password authentication failed", "Login ou senha da estação incorretos."},
    {"no password supplied", "Login ou senha da estação incorretos."},
    {"certificate verify failed",
     "O certificado do servidor não é confiável: confira o arquivo da autoridade certificadora."},
    {"root certificate file",
     "O arquivo da autoridade certificadora não foi encontrado ou não pode ser lido."},
    {"does not match host name",
     "O certificado do servidor não é deste endereço: confira o nome do servidor."},
    {"server does not support SSL",
     "O servidor não aceita conexões criptografadas; desmarque \"Verificar o certificado do "
     "servidor\" só se a rede for confiável."},
};

QString meaningOf(const QString &libpqText)
{
    for (const Meaning &meaning : meanings) {
        if (libpqText.contains(QLatin1String(meaning.libpqText)))
            return QString::fromUtf8(meaning.portuguese);
    }
    if (libpqText.contains(QLatin1String("database \"")) &&
        libpqText.contains(QLatin1String("does not exist")))
        return QStringLiteral("O banco de dados não existe neste servidor: confira o nome.");
    return QStringLiteral("Falha ao conectar:\n") + libpqText.trimmed();
}

// A field of the password file, its colons and backslashes escaped.
QString passwordFileField(QString field)
{
    return field.replace(u'\\', QLatin1String("\\\\")).replace(u':', QLatin1String("\\:"));
}

QString passwordFilePath()
{
    const QString path = qEnvironmentVariable("PGPASSFILE");
    return path.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : path;
}

// A value of the settings file in double quotes, so that blanks, commas and semicolons stay in it.
QString iniText(QString value)
{
    value.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + value + u'"';
}

bool writeOwnerOnly(const QString &path, const QByteArray &contents, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Readable by the user alone from its first byte: the temporary file gets the rights before
    // anything is written into it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(contents) != contents.size() || !file.commit()) {
        *error = QStringLiteral("Não foi possível gravar %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace

namespace ServerSetup {

QString tlsOptions(const Server &server)
{
    if (!server.verifyCertificate)
        return QStringLiteral("sslmode=prefer");
    const QString authority = server.authorityFile.trimmed();
    return QStringLiteral("sslmode=verify-full sslrootcert=") +
           (authority.isEmpty() ? QStringLiteral("system") : authority);
}

QString test(const Server &server)
{
    const QByteArray hosts = server.hosts.trimmed().toUtf8();
    const QByteArray ports = server.ports.trimmed().toUtf8();
    const QByteArray database = server.database.trimmed().toUtf8();
    const QByteArray login = server.login.trimmed().toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray mode = server.verifyCertificate ? "verify-full" : "prefer";
    const QByteArray authority = server.authorityFile.trimmed().isEmpty()
                                     ? QByteArray("system")
                                     : server.authorityFile.trimmed().toUtf8();
    if (hosts.isEmpty() || database.isEmpty() || login.isEmpty())
        return QStringLiteral("Preencha o servidor, o banco de dados e o login da estação.");
    std::vector<const char *> keys = {"host",     "port",    "dbname",          "user",
                                      "password", "sslmode", "connect_timeout", "application_name"};
    std::vector<const char *> values = {
        hosts.constData(),    ports.constData(), database.constData(),  login.constData(),
        password.constData(), mode.constData(),  connectTimeoutSeconds, "Zandrel (configuração)"};
    if (server.verifyCertificate) {
        keys.push_back("sslrootcert");
        values.push_back(authority.constData());
    }
    // The password typed, never one from the environment or the password file.
    keys.push_back("passfile");
    values.push_back("/dev/null");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 0);
    QString problem;
    if (PQstatus(conn) != CONNECTION_OK) {
        problem = meaningOf(QString::fromUtf8(PQerrorMessage(conn)));
    } else {
        PGresult *version = PQexec(conn, schemaVersion);
        if (PQresultStatus(version) != PGRES_TUPLES_OK)
            problem = QStringLiteral(
                "Este banco de dados ainda não foi preparado para o Zandrel: o administrador do "
                "servidor deve executar Zandrel --upgrade-schema.");
        PQclear(version);
    }
    PQfinish(conn);
    return problem;
}

bool save(const Server &server, QString *error)
{
    const QStringList hosts = server.hosts.split(u',', Qt::SkipEmptyParts);
    const QStringList ports = server.ports.split(u',', Qt::SkipEmptyParts);
    // libpq's password file, this desk's lines replaced.
    const QString passwordFile = passwordFilePath();
    QStringList lines;
    QFile old(passwordFile);
    if (old.exists() && !old.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível ler %1: %2")
                     .arg(QDir::toNativeSeparators(passwordFile), old.errorString());
        return false;
    }
    QStringList ours;
    for (int k = 0; k < hosts.size(); ++k) {
        const QString port = ports.value(k, ports.value(0, QStringLiteral("5432"))).trimmed();
        ours << QStringList{passwordFileField(hosts.at(k).trimmed()), passwordFileField(port),
                            passwordFileField(server.database.trimmed()),
                            passwordFileField(server.login.trimmed())}
                    .join(u':');
    }
    if (old.isOpen()) {
        for (const QString &line : QString::fromUtf8(old.readAll()).split(u'\n')) {
            const bool replaced =
                std::any_of(ours.cbegin(), ours.cend(),
                            [&line](const QString &k) { return line.startsWith(k + u':'); });
            if (!line.isEmpty() && !replaced)
                lines << line;
        }
    }
    for (const QString &key : std::as_const(ours))
        lines << key + u':' + passwordFileField(server.password);

    const QString settings =
        QStringLiteral("[database]\ndriver=QPSQL\nhost=%1\nport=%2\nname=%3\nuser=%4\n"
                       "options=%5\n")
            .arg(iniText(server.hosts.trimmed()), iniText(server.ports.trimmed()),
                 iniText(server.database.trimmed()), iniText(server.login.trimmed()),
                 iniText(tlsOptions(server)));
    return writeOwnerOnly(passwordFile, (lines.join(u'\n') + u'\n').toUtf8(), error) &&
           writeOwnerOnly(Settings::filePath(), settings.toUtf8(), error);
}

} // namespace ServerSetup
