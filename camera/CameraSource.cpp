/*
 * Keeps one replaceable function for opening the camera, which open() calls.
 */
#include "camera/CameraSource.h"

#include "camera/CameraModule.h"

namespace {

std::unique_ptr<CameraDevice> openCameraZero()
{
    return CameraModule::openCamera(0);
}

CameraSource::Opener &currentOpener()
{
    static CameraSource::Opener opener = openCameraZero;
    return opener;
}

} // namespace

namespace CameraSource {

void setOpener(Opener opener)
{
    // An empty opener restores the default, since calling an empty std::function throws.
    currentOpener() = opener ? std::move(opener) : Opener(openCameraZero);
}

std::unique_ptr<CameraDevice> open()
{
    return currentOpener()();
}

} // namespace CameraSource
