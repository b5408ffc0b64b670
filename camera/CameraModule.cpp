/*
 * Opens a camera through a shared library found at run time. openCamera asks searchDirs for the
 * folders, load tries them in order until one yields the entry function, and calling that function
 * makes the device. Failures travel back as a null pointer.
 */
#include "camera/CameraModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

namespace CameraModule {

QStringList searchDirs()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // cleanPath folds any ".." in the joined path: /opt/x/bin/../lib becomes /opt/x/lib.
    return {appDir, QDir::cleanPath(appDir + QLatin1Char('/') +
                                    QStringLiteral(ZANDREL_CAMERA_MODULE_RELATIVE_DIR))};
}

CameraModuleEntry load(const QStringList &dirs, QString *error)
{
    QStringList reasons;
    for (const QString &dir : dirs) {
        const QString base = dir + QStringLiteral("/zandrel-camera");
        // QLibrary adds the platform's prefix and suffix.
        QLibrary library(base);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        // The library stays loaded for the rest of the process: its code runs the camera.
        if (auto entry =
                reinterpret_cast<CameraModuleEntry>(library.resolve(cameraModuleEntryName)))
            return entry;
        // A library that loads but lacks the entry counts as a miss too, so the next folder is
        // still tried.
        reasons << library.errorString();
    }
    if (error)
        *error = reasons.join(QStringLiteral("; "));
    return nullptr;
}

std::unique_ptr<CameraDevice> openCamera(int index)
{
    QString error;
    const CameraModuleEntry entry = load(searchDirs(), &error);
    if (!entry) {
        qWarning().noquote() << QStringLiteral("Módulo de captura não carregado: ") + error;
        return nullptr;
    }
    // The entry gives up ownership with its raw pointer; null becomes an empty unique_ptr.
    return std::unique_ptr<CameraDevice>(entry(index));
}

} // namespace CameraModule
