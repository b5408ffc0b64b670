// Measures what the camera costs: the CPU of the main window with a camera and no dialog, and
// the CPU while the registration dialog shows the live picture. A video file stands in for the
// camera. Prints its rows of the table that bench/camera.sh completes with the start-up time.
//   camera_bench [--seconds N] [--no-header]
// It leaves its database (camera_bench) in place for the start-up runs of bench/camera.sh.
#include "TestDatabase.h"
#include "TestVideo.h"
#include "camera/opencv/OpenCvCamera.h"
#include "login/UserInfo.h"
#include "mainwindow/Zandrel.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <sys/resource.h>

namespace {

const QString benchDatabase = QStringLiteral("camera_bench");
const QSize frameSize(640, 480);
constexpr int framesPerSecond = 30;
// Sensor-like noise; it sets how large, and so how costly to decode, the frames are.
constexpr int noiseLevel = 6;

void fail(const char *what)
{
    std::fprintf(stderr, "camera_bench: %s\n", what);
}

// CPU time of the whole process (every thread), in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A moving gradient with a bar: frames that cost what a camera's cost to decode, unlike flat
// colours, which compress to almost nothing.
bool writeVideo(const QString &path, int frames)
{
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                           framesPerSecond, cv::Size(frameSize.width(), frameSize.height()), true);
    if (!writer.isOpened())
        return false;
    cv::Mat frame(frameSize.height(), frameSize.width(), CV_8UC3);
    cv::Mat noise(frameSize.height(), frameSize.width(), CV_8UC3);
    for (int i = 0; i < frames; ++i) {
        for (int y = 0; y < frame.rows; ++y) {
            auto *row = frame.ptr<cv::Vec3b>(y);
            for (int x = 0; x < frame.cols; ++x)
                row[x] = cv::Vec3b(uchar(x + i), uchar(y + 2 * i), uchar((x + y) / 2));
        }
        cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(noiseLevel));
        frame += noise;
        cv::rectangle(frame, cv::Rect((i * 7) % frame.cols, 0, 40, frame.rows),
                      cv::Scalar(255, 255, 255), cv::FILLED);
        writer.write(frame);
    }
    return true;
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Measure {
    double cpuPercent = -1;
    int frames = 0;
};

// The window alone: nobody looks at the camera.
Measure idleWindow(double seconds)
{
    QElapsedTimer wall;
    const double before = cpuSeconds();
    wall.start();
    runFor(seconds);
    Measure m;
    m.cpuPercent = 100.0 * (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
    return m;
}

// The new-record dialog through the window's own flow, measured while it shows the picture.
Measure previewDialog(Zandrel &window, double seconds)
{
    Measure m;
    int frames = 0;
    QObject counter;
    QObject::connect(&window, &Zandrel::frameReady, &counter, [&frames] { ++frames; });
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            fail("the registration dialog did not open");
            return;
        }
        // The first second settles the dialog's first paint and the camera's start.
        runFor(1.0);
        QElapsedTimer wall;
        const int framesBefore = frames;
        const double before = cpuSeconds();
        wall.start();
        runFor(seconds);
        m.cpuPercent = 100.0 * (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
        m.frames = frames - framesBefore;
        dialog->reject();
    });
    window.openNewRecordDialog();
    return m;
}

// Reading and decoding the video alone at the camera's rate, converting nothing: what any
// picture of the camera costs at least.
Measure readingAlone(const QString &path, double seconds)
{
    Measure m;
    cv::VideoCapture capture(path.toStdString(), cv::CAP_ANY);
    if (!capture.isOpened())
        return m;
    cv::Mat frame;
    QTimer timer;
    timer.setInterval(1000 / framesPerSecond);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (capture.read(frame))
            ++m.frames;
    });
    QElapsedTimer wall;
    const double before = cpuSeconds();
    wall.start();
    timer.start();
    runFor(seconds);
    m.cpuPercent = 100.0 * (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
    return m;
}

void printRow(const char *what, const QString &value, const char *target, bool met)
{
    std::printf("%-66s %12s %10s %5s\n", what, qPrintable(value), target, met ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    double seconds = 10;
    bool header = true;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        bool ok = true;
        if (args.at(i) == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args.at(++i).toDouble(&ok);
        else if (args.at(i) == QLatin1String("--no-header"))
            header = false;
        else
            ok = false;
        if (!ok || seconds <= 0) {
            std::fprintf(stderr, "usage: camera_bench [--seconds N] [--no-header]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("camera.avi"));
    // Enough frames for the whole preview run, so that no read falls past the end.
    const int frames = OpenCvCamera::queuedFrames + int((seconds + 3) * framesPerSecond);
    if (!dir.isValid() || !writeVideo(video, frames)) {
        fail("cannot write the test video");
        return 1;
    }
    const double frameKib = QFileInfo(video).size() / 1024.0 / frames;
    TestVideo::useAsCamera(video);
    TestDatabase::useOwnDatabase(benchDatabase);
    if (!TestDatabase::connect()) {
        fail("cannot connect to the database");
        return 1;
    }

    Zandrel window(
        UserInfo{QStringLiteral("Operador"), QStringLiteral("user"), QStringLiteral("comum")});
    window.showMaximized();
    QElapsedTimer opening;
    opening.start();
    while (window.cameraState() == Zandrel::CameraState::Opening && opening.elapsed() < 10000)
        runFor(0.01);
    if (window.cameraState() != Zandrel::CameraState::Ready) {
        fail("the video camera did not open");
        return 1;
    }
    runFor(0.5);

    const Measure idle = idleWindow(seconds);
    const Measure preview = previewDialog(window, seconds);
    if (preview.cpuPercent < 0)
        return 1;
    const Measure floor = readingAlone(video, seconds);

    if (header) {
        std::printf("%-66s %12s %10s %5s\n", "camera and start-up", "measured", "target", "met");
    }
    const QString span = QStringLiteral("%1 s").arg(seconds);
    printRow(qPrintable(QStringLiteral("CPU, main window with camera, no dialog (%1)").arg(span)),
             QStringLiteral("%1 %").arg(idle.cpuPercent, 0, 'f', 2), "< 1 %",
             idle.cpuPercent < 1.0);
    printRow(qPrintable(QStringLiteral("CPU, dialog showing the preview (%1, %2 fps)")
                            .arg(span)
                            .arg(preview.frames / seconds, 0, 'f', 1)),
             QStringLiteral("%1 %").arg(preview.cpuPercent, 0, 'f', 2), "< 8 %",
             preview.cpuPercent < 8.0);
    // No target: the floor under the preview, from the decoder alone.
    std::printf("%-66s %12s %10s %5s\n",
                qPrintable(QStringLiteral("  of which reading the %1x%2 MJPG video, %3 KiB a frame")
                               .arg(frameSize.width())
                               .arg(frameSize.height())
                               .arg(frameKib, 0, 'f', 0)),
                qPrintable(QStringLiteral("%1 %").arg(floor.cpuPercent, 0, 'f', 2)), "-", "");
    TestDatabase::disconnect();
    return 0;
}
