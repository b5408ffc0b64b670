#pragma once

#include <QImage>
#include <functional>

namespace cv {
class Mat;
class VideoCapture;
} // namespace cv

namespace CameraSource {

// Opens the capture that the main window polls. The program always opens camera 0; the tests,
// which have no camera, open a video file of their own through this.
using Opener = std::function<void(cv::VideoCapture &)>;
void setOpener(Opener opener);
void open(cv::VideoCapture &capture);

// A camera frame as an RGB888 image that owns its pixels; a null image for a frame whose depth
// or channel count has no RGB conversion (such frames are skipped).
QImage toRgbImage(const cv::Mat &frame);

} // namespace CameraSource
