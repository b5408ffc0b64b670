#include "TestVideo.h"

#include "camera/CameraSource.h"
#include "camera/opencv/OpenCvCamera.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace TestVideo {

bool write(const QString &path, QSize size, const QList<QColor> &frames)
{
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                           cv::Size(size.width(), size.height()), true);
    if (!writer.isOpened())
        return false;
    for (const QColor &colour : frames) {
        const cv::Mat frame(size.height(), size.width(), CV_8UC3,
                            cv::Scalar(colour.blue(), colour.green(), colour.red()));
        writer.write(frame);
    }
    writer.release();
    return true;
}

void useAsCamera(const QString &path)
{
    const std::string file = path.toStdString();
    CameraSource::setOpener(
        [file]() -> std::unique_ptr<CameraDevice> { return OpenCvCamera::openFile(file); });
}

void useNoCamera()
{
    CameraSource::setOpener([] { return std::unique_ptr<CameraDevice>(); });
}

void useRealCamera()
{
    CameraSource::setOpener({});
}

} // namespace TestVideo
