#pragma once

#include "camera/CameraDevice.h"

#include <functional>
#include <memory>

namespace CameraSource {

// Opens the camera that the main window polls; runs on the window's opening thread. The program
// always opens camera 0 through the camera module; the tests, which have no camera, hand over a
// video file of their own through this.
using Opener = std::function<std::unique_ptr<CameraDevice>()>;
void setOpener(Opener opener);
std::unique_ptr<CameraDevice> open();

} // namespace CameraSource
