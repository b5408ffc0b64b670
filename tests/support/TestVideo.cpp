/*
 * Stands in for the camera with video files the tests write themselves. The write functions turn
 * images or colours into frames and share one writer, and the use functions then set the opener
 * through which CameraSource gets its device. The opener stays set after a test, so a test that
 * depends on a certain camera has to choose it before the source opens.
 */
#include "TestVideo.h"

#include "TestImages.h"
#include "camera/CameraSource.h"
#include "camera/opencv/OpenCvCamera.h"

#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace {

// The writer takes BGR frames of its own size.
bool writeFrames(const QString &path, QSize size, int count,
                 const std::function<QImage(int)> &frameAt)
{
    // Motion JPEG at 30 frames a second, in colour. Each frame is compressed on its own, so a
    // sudden change of colour does not bleed into its neighbours.
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                           cv::Size(size.width(), size.height()), true);
    if (!writer.isOpened())
        return false;
    for (int i = 0; i < count; ++i) {
        const QImage rgb = frameAt(i).convertToFormat(QImage::Format_RGB888);
        // Stops at the first frame of another size; the frames before it are already written, so
        // the file must not be used after a false.
        if (rgb.size() != size)
            return false;
        // The Mat only wraps the pixels of rgb, which must outlive it. The const_cast is there
        // because Mat takes no const pointer, and the row length is passed because Qt pads its
        // rows.
        const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                           size_t(rgb.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
        writer.write(bgr);
    }
    // Completes the file, so that it can be opened as soon as this returns.
    writer.release();
    return true;
}

} // namespace

namespace TestVideo {

bool write(const QString &path, const QList<QImage> &frames)
{
    // first() must not be called on an empty list.
    if (frames.isEmpty())
        return false;
    return writeFrames(path, frames.first().size(), int(frames.size()),
                       [&frames](int i) { return frames.at(i); });
}

bool write(const QString &path, QSize size, const QList<QColor> &frames)
{
    return writeFrames(path, size, int(frames.size()),
                       [&](int i) { return flat(size, frames.at(i)); });
}

bool writeColourCycle(const QString &path)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<QColor> frames;
    // Each colour lasts 6 frames, or 0.2 seconds: 0 to 5 are red, 6 to 11 green, and red returns
    // at 24. The 600 frames make 20 seconds.
    for (int i = 0; i < 600; ++i)
        frames << colours.at((i / 6) % colours.size());
    return write(path, QSize(640, 480), frames);
}

void useAsCamera(const QString &path)
{
    // Captured by value below, as the opener is called after this function has returned.
    const std::string file = path.toStdString();
    CameraSource::setOpener(
        [file]() -> std::unique_ptr<CameraDevice> { return OpenCvCamera::openFile(file); });
}

void useNoCamera()
{
    CameraSource::setOpener([] { return std::unique_ptr<CameraDevice>(); });
}

void useSlowCamera(const QString &path, std::shared_ptr<QSemaphore> release)
{
    const std::string file = path.toStdString();
    CameraSource::setOpener([file, release]() -> std::unique_ptr<CameraDevice> {
        // Blocks the opening thread until the test releases the semaphore, once for each opening.
        // The shared pointer keeps the semaphore alive while the opener holds it.
        release->acquire();
        // An empty path gives a camera that is slow and then turns out to be missing.
        return file.empty() ? nullptr : OpenCvCamera::openFile(file);
    });
}

void useRealCamera()
{
    CameraSource::setOpener({});
}

} // namespace TestVideo
