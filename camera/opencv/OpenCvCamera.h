#pragma once

#include "camera/CameraDevice.h"

#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

// A camera (or, for the tests, a video file) read through OpenCV's video capture.
class OpenCvCamera : public CameraDevice {
public:
    // What V4L2 and most back-ends queue by default, so what piles up while nobody reads.
    static constexpr int queuedFrames = 4;

    // Null when the device or file does not open.
    static std::unique_ptr<OpenCvCamera> openDevice(int index);
    static std::unique_ptr<OpenCvCamera> openFile(const std::string &path);
    ~OpenCvCamera() override;

    QImage readPreview(QSize bounds) override;
    QImage photo() const override;
    void dropQueued() override;

private:
    OpenCvCamera() = default;
    static std::unique_ptr<OpenCvCamera> opened(std::unique_ptr<OpenCvCamera> camera);

    cv::VideoCapture capture;
    cv::Mat nextFrame;
    cv::Mat heldFrame;
};
