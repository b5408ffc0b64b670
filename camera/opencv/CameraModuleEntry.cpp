// The camera module's only export: the main window resolves it by name once it has loaded the
// module, so that the program links no OpenCV.
#include "camera/CameraDevice.h"
#include "camera/opencv/OpenCvCamera.h"

#include <QtGlobal>
#include <type_traits>

extern "C" Q_DECL_EXPORT CameraDevice *zandrelOpenCamera(int index)
{
    return OpenCvCamera::openDevice(index).release();
}

// The loader casts the resolved symbol to this type.
static_assert(std::is_same_v<decltype(&zandrelOpenCamera), CameraModuleEntry>);
