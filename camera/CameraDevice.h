#pragma once

#include <QImage>
#include <QSize>

// An open camera as the main window sees it. The OpenCV code behind it lives in the camera
// module, which the window loads when it opens the camera, so that the program itself links no
// OpenCV and starts without its libraries.
class CameraDevice {
public:
    CameraDevice() = default;
    CameraDevice(const CameraDevice &) = delete;
    CameraDevice &operator=(const CameraDevice &) = delete;
    virtual ~CameraDevice() = default;

    // Reads the next frame and returns it shrunk to fit within bounds (aspect ratio kept, never
    // enlarged) as an RGB888 image that owns its pixels. A frame that comes out is held for
    // photo(); a read that gives nothing usable returns a null image and keeps the held frame.
    virtual QImage readPreview(QSize bounds) = 0;
    // The held frame at the camera's own resolution, converted now; null before the first.
    virtual QImage photo() const = 0;
    // Reads and discards the frames the driver queued while nobody read, so that the next
    // picture is current.
    virtual void dropQueued() = 0;
};

// The camera module's entry: opens camera `index`, or returns null when it does not open. The
// caller owns the device.
using CameraModuleEntry = CameraDevice *(*)(int index);
inline constexpr char cameraModuleEntryName[] = "zandrelOpenCamera";
