#include "camera/opencv/FrameConversion.h"

#include <opencv2/imgproc.hpp>

namespace FrameConversion {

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
    QImage image(frame.cols, frame.rows, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // The conversion writes straight into the image's rows, whose padding the row step covers.
    cv::Mat rgb(frame.rows, frame.cols, CV_8UC3, image.bits(), size_t(image.bytesPerLine()));
    cv::cvtColor(frame, rgb, code, 0);
    // cvtColor keeps a destination of the right size and type; anything else would be a bug.
    if (rgb.data != image.bits())
        return {};
    return image;
}

QSize previewSize(QSize size, QSize bounds)
{
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    return size.scaled(bounds, Qt::KeepAspectRatio);
}

QImage toPreview(const cv::Mat &frame, QSize bounds)
{
    if (frame.empty() || frame.depth() != CV_8U)
        return {};
    const QSize target = previewSize(QSize(frame.cols, frame.rows), bounds);
    if (target.isEmpty())
        return {};
    if (target == QSize(frame.cols, frame.rows))
        return toRgbImage(frame);
    cv::Mat small;
    cv::resize(frame, small, cv::Size(target.width(), target.height()), 0, 0, cv::INTER_AREA);
    return toRgbImage(small);
}

} // namespace FrameConversion
