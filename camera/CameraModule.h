#pragma once

#include "camera/CameraDevice.h"

#include <QStringList>
#include <memory>

// Finds and loads the camera module, the program's own library that holds every piece of
// OpenCV; only the main window loads it, when it opens the camera.
namespace CameraModule {

// Where the module is looked for: beside the executable (the build tree), then the install's
// library folder relative to it.
QStringList searchDirs();
// The module's entry, loaded from the first of dirs that holds it; null when none does, with
// the loader's reason in error.
CameraModuleEntry load(const QStringList &dirs, QString *error);
// Camera `index` through the module; null when the module or the camera does not open.
std::unique_ptr<CameraDevice> openCamera(int index);

} // namespace CameraModule
