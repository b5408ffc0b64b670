/*
 * Reads frames with OpenCV's video capture, into one buffer while another holds the last frame
 * that gave a preview. readPreview fills the first and swaps them on success, and photo converts
 * the second at full size.
 */
#include "camera/opencv/OpenCvCamera.h"

#include "camera/opencv/FrameConversion.h"

std::unique_ptr<OpenCvCamera> OpenCvCamera::opened(std::unique_ptr<OpenCvCamera> camera)
{
    // A capture that failed to open is destroyed here along with its camera.
    if (!camera->capture.isOpened())
        return nullptr;
    return camera;
}

std::unique_ptr<OpenCvCamera> OpenCvCamera::openDevice(int index)
{
    std::unique_ptr<OpenCvCamera> camera(new OpenCvCamera);
    camera->capture.open(index, cv::CAP_ANY);
    return opened(std::move(camera));
}

std::unique_ptr<OpenCvCamera> OpenCvCamera::openFile(const std::string &path)
{
    std::unique_ptr<OpenCvCamera> camera(new OpenCvCamera);
    camera->capture.open(path, cv::CAP_ANY);
    return opened(std::move(camera));
}

OpenCvCamera::~OpenCvCamera()
{
    if (capture.isOpened())
        capture.release();
}

QImage OpenCvCamera::readPreview(QSize bounds)
{
    // A failed read leaves nextFrame empty, so toPreview returns null and heldFrame stays as it
    // was.
    capture >> nextFrame;
    const QImage preview = FrameConversion::toPreview(nextFrame, bounds);
    // Only a frame that was shown may become the photo; the two buffers swap to avoid allocating.
    if (!preview.isNull())
        cv::swap(nextFrame, heldFrame);
    return preview;
}

QImage OpenCvCamera::photo() const
{
    return FrameConversion::toRgbImage(heldFrame);
}

void OpenCvCamera::dropQueued()
{
    // grab() advances without decoding; the first failure ends the loop early.
    for (int i = 0; i < queuedFrames; ++i) {
        if (!capture.grab())
            return;
    }
}
