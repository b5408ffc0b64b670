#include "setup/FirstStart.h"

#include "database/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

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
