#include "camera/CameraSource.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace {

void openCameraZero(cv::VideoCapture &capture)
{
    capture.open(0, cv::CAP_ANY);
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
    currentOpener() = opener ? std::move(opener) : Opener(openCameraZero);
}

void open(cv::VideoCapture &capture)
{
    currentOpener()(capture);
}

QImage toRgbImage(const cv::Mat &frame)
{
    if (frame.empty() || frame.depth() != CV_8U)
        return {};
    int code = 0;
    switch (frame.channels()) {
    case 1:
        code = cv::COLOR_GRAY2RGB;
        break;
    case 3:
        code = cv::COLOR_BGR2RGB;
        break;
    case 4:
        code = cv::COLOR_BGRA2RGB;
        break;
    default:
        return {};
    }
    cv::Mat rgbFrame;
    cv::cvtColor(frame, rgbFrame, code, 0);
    // The row step is passed on, so rows that are not 4-byte aligned stay intact.
    const QImage img(rgbFrame.data, rgbFrame.cols, rgbFrame.rows,
                     static_cast<qsizetype>(rgbFrame.step), QImage::Format_RGB888);
    // img only borrows rgbFrame's pixels, which go at the end of this call.
    return img.copy();
}

} // namespace CameraSource
