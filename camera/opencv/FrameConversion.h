#pragma once

#include <QImage>
#include <QSize>

namespace cv {
class Mat;
} // namespace cv

namespace FrameConversion {

// A camera frame as an RGB888 image that owns its pixels; a null image for a frame whose depth
// or channel count has no RGB conversion (such frames are skipped).
QImage toRgbImage(const cv::Mat &frame);
// The frame shrunk to fit within bounds, aspect ratio kept, then converted as toRgbImage does.
// Shrinking first means only the preview's pixels are converted; a frame that fits already is
// converted as it is.
QImage toPreview(const cv::Mat &frame, QSize bounds);
// The size a frame of `size` is shown at within bounds.
QSize previewSize(QSize size, QSize bounds);

} // namespace FrameConversion
