#include "setup/FirstStart.h"

#include "database/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

namespace FirstStart {

bool needed()
{
    const QString path = Settings::filePath();
    if (!QFileInfo::exists(path))
        return true;
    // The environment may name the database for a file that does not.
    if (!qEnvironmentVariableIsEmpty("ZANDREL_DB_NAME"))
        return false;
    return QSettings(path, QSettings::IniFormat)
        .value(QStringLiteral("database/name"))
        .toString()
        .trimmed()
        .isEmpty();
}

QString localSetupScript()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList candidates = {
        programDir.filePath(QStringLiteral("../lib/zandrel/setup-local.sh")),
        QStringLiteral(ZANDREL_SOURCE_DIR "/scripts/setup-local.sh")};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

bool isLocalCluster(const Settings &settings)
{
    QString cluster = qEnvironmentVariable("ZANDREL_CLUSTER_DIR");
    if (cluster.isEmpty()) {
        // As scripts/setup-local.sh chooses it: PostgreSQL refuses to run as root.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        cluster = geteuid() == 0 ? QStringLiteral("/var/lib/zandrel/postgresql")
                  : data.isEmpty()
                      ? QDir::homePath() + QStringLiteral("/.local/share/Zandrel/postgresql")
                      : data + QStringLiteral("/Zandrel/postgresql");
    }
    return QDir::cleanPath(settings.host) == QDir::cleanPath(cluster + QStringLiteral("/run"));
}

bool serverProgramsInstalled()
{
    // Debian keeps them under /usr/lib/postgresql/<version>/bin, off the PATH.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo(versions.filePath(version + QStringLiteral("/bin/initdb"))).isExecutable())
            return true;
    }
    return false;
}

} // namespace FirstStart
