#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "camera/CameraController.h"
#include "camera/CameraModule.h"
#include "camera/CameraSource.h"
#include "camera/opencv/FrameConversion.h"
#include "camera/opencv/OpenCvCamera.h"
#include "registration/RegistrationDialog.h"

#include <QColor>
#include <QMutex>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

// The first pixel of the image that is not near the colour, as "x,y rgb"; empty when all are.
QString firstPixelOff(const QImage &image, const QRect &area, QColor expected)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!nearColour(pixel, expected))
                return QStringLiteral("%1,%2 is %3,%4,%5")
                    .arg(x)
                    .arg(y)
                    .arg(qRed(pixel))
                    .arg(qGreen(pixel))
                    .arg(qBlue(pixel));
        }
    }
    return {};
}

// A frame in four quadrants (red, green / blue, white), to see order, orientation and size.
QImage quadrants(QSize size)
{
    QImage frame = flat(size, Qt::white);
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    QPainter painter(&frame);
    painter.fillRect(0, 0, halfW, halfH, Qt::red);
    painter.fillRect(halfW, 0, size.width() - halfW, halfH, Qt::green);
    painter.fillRect(0, halfH, halfW, size.height() - halfH, Qt::blue);
    return frame;
}

// The image as the BGR frame a camera gives, with pixels of its own.
cv::Mat bgrFrame(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                       size_t(rgb.bytesPerLine()));
    cv::Mat frame;
    cv::cvtColor(view, frame, cv::COLOR_RGB2BGR);
    return frame;
}

// The window's camera timer, or none: the only timer its camera controller owns.
QList<QTimer *> windowTimers(const WindowFixture &f)
{
    const auto *camera = f.window->findChild<CameraController *>();
    return camera ? camera->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)
                  : QList<QTimer *>();
}

struct LoggedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

QList<LoggedMessage> *loggedMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

QMutex loggedMutex;

// The camera opens on a thread of its own, which logs too.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QMutexLocker lock(&loggedMutex);
    if (loggedMessages)
        loggedMessages->append({type, QString::fromLatin1(context.category), text});
    if (previousHandler)
        previousHandler(type, context, text);
}

// An image of expected RGB values for a BGR(A) matrix, pixel by pixel, independent of cvtColor.
QImage expectedRgb(const cv::Mat &frame)
{
    QImage image(frame.cols, frame.rows, QImage::Format_RGB888);
    for (int y = 0; y < frame.rows; ++y) {
        for (int x = 0; x < frame.cols; ++x) {
            const uchar *px = frame.ptr<uchar>(y) + x * frame.channels();
            if (frame.channels() == 1)
                image.setPixel(x, y, qRgb(px[0], px[0], px[0]));
            else
                image.setPixel(x, y, qRgb(px[2], px[1], px[0]));
        }
    }
    return image;
}

// Every pixel different, so a lost row step or a channel swap shows.
cv::Mat gradient(int rows, int cols, int type)
{
    cv::Mat frame(rows, cols, type);
    for (int y = 0; y < rows; ++y) {
        uchar *row = frame.ptr<uchar>(y);
        for (int x = 0; x < cols * frame.channels(); ++x)
            row[x] = uchar((x * 7 + y * 13 + x / frame.channels() * 3) % 256);
    }
    return frame;
}

// Frame i of a numbered video has a colour of its own: red and green in steps far larger than
// what JPEG moves them by, blue fixed.
constexpr int colourStep = 50;
constexpr int numberedColours = 36;

QColor numberColour(int i)
{
    i %= numberedColours;
    return QColor(colourStep * (i % 6), colourStep * (i / 6), 100);
}

QList<QColor> numberedFrames(int count)
{
    QList<QColor> frames;
    for (int i = 0; i < count; ++i)
        frames << numberColour(i);
    return frames;
}

// The number (modulo numberedColours) of the frame an image shows, judged at its centre; -1 for
// a colour that is no frame's.
int frameNumber(const QImage &image)
{
    if (image.isNull())
        return -1;
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    for (int i = 0; i < numberedColours; ++i) {
        if (nearColour(centre, numberColour(i)))
            return i;
    }
    return -1;
}

// An operator's main window.
std::unique_ptr<WindowFixture>
operatorWindow(WindowFixture::FirstLoad firstLoad = WindowFixture::FirstLoad::Wait)
{
    return std::make_unique<WindowFixture>(QStringLiteral("comum"), QStringLiteral("Operador"),
                                           QStringLiteral("admin"), firstLoad);
}

// An operator's main window whose camera has finished opening, one way or the other.
std::unique_ptr<WindowFixture> settledWindow()
{
    auto f = operatorWindow();
    if (!QTest::qWaitFor([&] { return f->window->cameraState() != Zandrel::CameraState::Opening; },
                         10000))
        qWarning("the camera is still opening");
    return f;
}

QTimer *frameTimerOf(const WindowFixture &f)
{
    const QList<QTimer *> timers = windowTimers(f);
    return timers.size() == 1 ? timers.first() : nullptr;
}

} // namespace

class TestCameraSource : public QObject {
    Q_OBJECT

private slots:
    // The window loads its records when it is built; a failed load would stop it with a box.
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_camerasource"));
        QVERIFY(TestDatabase::connect());
    }

    void cleanup() { TestVideo::useRealCamera(); }

    void framesComeOutAsPreviewImages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("640x480") << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("162x122, rows not 4-byte aligned") << QSize(162, 122) << QSize(162, 122);
        QTest::newRow("1280x720") << QSize(1280, 720) << QSize(320, 180);
    }

    // Three frames through the real grabFrame, then the end of the video. Frames come shrunk to
    // the dialog's preview; a frame that fits it already comes as it is.
    void framesComeOutAsPreviewImages()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("camera.avi"));
        // The first frames stand for what the driver queued before anyone looked.
        QList<QImage> video(OpenCvCamera::queuedFrames, flat(size, Qt::black));
        video << quadrants(size) << flat(size, Qt::red) << flat(size, QColor(20, 200, 90));
        QVERIFY(TestVideo::write(path, video));
        TestVideo::useAsCamera(path);

        const std::unique_ptr<WindowFixture> f = settledWindow();
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Ready);
        QTimer *timer = frameTimerOf(*f);
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 33);
        QVERIFY(!timer->isActive());

        QList<QImage> frames;
        connect(f->window.get(), &Zandrel::frameReady, this,
                [&frames](const QImage &img) { frames.append(img); });
        QVERIFY(timer->isActive());
        QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 3; }, 10000));

        // Reads past the end give empty frames: the ticks go on, nothing more comes out.
        int ticks = 0;
        connect(timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        QVERIFY(QTest::qWaitFor([&] { return ticks >= 10; }, 10000));
        QCOMPARE(frames.size(), 3);
        QVERIFY(timer->isActive());

        // The earlier frames were kept while later ones were grabbed: each owns its pixels.
        for (const QImage &frame : std::as_const(frames)) {
            QCOMPARE(frame.size(), shown);
            QCOMPARE(frame.format(), QImage::Format_RGB888);
        }
        const int halfW = shown.width() / 2;
        const int halfH = shown.height() / 2;
        // Quadrant centres, away from the blurred borders between them.
        const QImage &q = frames.at(0);
        QVERIFY(nearColour(q.pixel(halfW / 2, halfH / 2), Qt::red));
        QVERIFY(nearColour(q.pixel(halfW + halfW / 2, halfH / 2), Qt::green));
        QVERIFY(nearColour(q.pixel(halfW / 2, halfH + halfH / 2), Qt::blue));
        QVERIFY(nearColour(q.pixel(halfW + halfW / 2, halfH + halfH / 2), Qt::white));

        const QRect whole(QPoint(0, 0), shown);
        QString off = firstPixelOff(frames.at(1), whole, Qt::red);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        off = firstPixelOff(frames.at(2), whole, QColor(20, 200, 90));
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    void framesOnlyWhileSomeoneLooks_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("disconnected") << QStringLiteral("disconnect");
        QTest::newRow("receiver destroyed") << QStringLiteral("destroy");
        QTest::newRow("all receivers at once") << QStringLiteral("all");
    }

    // Every frame of the video is numbered, so the frames read are counted by what comes out:
    // nothing is read while nobody is connected, and what queued meanwhile is dropped.
    void framesOnlyWhileSomeoneLooks()
    {
        QFETCH(QString, leaving);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(path, QSize(64, 48), numberedFrames(numberedColours)));
        TestVideo::useAsCamera(path);

        const std::unique_ptr<WindowFixture> f = settledWindow();
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Ready);
        QTimer *timer = frameTimerOf(*f);
        QVERIFY(timer);
        int ticks = 0;
        connect(timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        QTest::qWait(300);
        QCOMPARE(ticks, 0);
        QVERIFY(!timer->isActive());

        QList<int> numbers;
        const auto record = [&numbers](const QImage &img) { numbers << frameNumber(img); };
        auto receiver = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        QMetaObject::Connection connection =
            connect(f->window.get(), &Zandrel::frameReady, receiver.get(), record);
        if (leaving == QLatin1String("all"))
            connect(f->window.get(), &Zandrel::frameReady, second.get(), [] {});
        QVERIFY(timer->isActive());
        QVERIFY(QTest::qWaitFor([&] { return !numbers.isEmpty(); }, 10000));
        QCOMPARE(numbers.first(), OpenCvCamera::queuedFrames);

        if (leaving == QLatin1String("disconnect"))
            QVERIFY(disconnect(connection));
        else if (leaving == QLatin1String("destroy"))
            receiver.reset();
        else
            QVERIFY(disconnect(f->window.get(), &Zandrel::frameReady, nullptr, nullptr));
        QTRY_VERIFY(!timer->isActive());
        const int seenTicks = ticks;
        const QList<int> seen = numbers;
        QVERIFY(!seen.contains(-1));
        QTest::qWait(300);
        QCOMPARE(ticks, seenTicks);
        QCOMPARE(numbers, seen);

        // Looking again: the frames queued in between are dropped, none was read while away.
        receiver = std::make_unique<QObject>();
        connect(f->window.get(), &Zandrel::frameReady, receiver.get(), record);
        QVERIFY(QTest::qWaitFor([&] { return numbers.size() > seen.size(); }, 10000));
        QCOMPARE(numbers.at(seen.size()), seen.last() + 1 + OpenCvCamera::queuedFrames);
    }

    void previewIsShrunkAndPhotoIsFull_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("640x480") << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("1280x720, letterboxed") << QSize(1280, 720) << QSize(320, 180);
    }

    // Through the real flow: the dialog shows the shrunk frame, and its capture takes the frame
    // on view at the camera's resolution, converted at that moment.
    void previewIsShrunkAndPhotoIsFull()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(path, size, numberedFrames(4 * numberedColours)));
        TestVideo::useAsCamera(path);
        const std::unique_ptr<WindowFixture> f = settledWindow();
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Ready);
        QVERIFY(f->window->currentPhoto().isNull());

        ModalAnswerer answerer;
        QImage preview;
        AccessRecord record;
        answerer.thenOrClose([&](QWidget *modal) {
            auto *dialog = qobject_cast<RegistrationDialog *>(modal);
            QVERIFY(dialog);
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            QVERIFY(QTest::qWaitFor([&] { return !form.preview->pixmap().isNull(); }, 10000));
            QTest::mouseClick(form.capture, Qt::LeftButton);
            preview = form.preview->pixmap().toImage();
            record = dialog->getRecord();
            // Closed without the question that dropping the captured photo asks.
            dialog->done(QDialog::Rejected);
        });
        f->window->openNewRecordDialog();
        VERIFY_ALL_ANSWERED(answerer);

        QCOMPARE(preview.size(), shown);
        QCOMPARE(record.imagem.size(), size);
        const int number = frameNumber(preview);
        QVERIFY(number >= 0);
        QCOMPARE(frameNumber(record.imagem), number);
        const QString off =
            firstPixelOff(record.imagem, QRect(QPoint(0, 0), size), numberColour(number));
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    void dialogTakesItsPhotoFromTheSource_data()
    {
        QTest::addColumn<QImage>("fromSource");
        QTest::addColumn<QSize>("photoSize");
        QTest::addColumn<QColor>("photoColour");
        QImage full(1280, 720, QImage::Format_RGB888);
        full.fill(QColor(10, 200, 30));
        QTest::newRow("full-size frame") << full << QSize(1280, 720) << QColor(10, 200, 30);
        QTest::newRow("source without a frame: the one on view")
            << QImage() << QSize(320, 180) << QColor(200, 20, 40);
    }

    void dialogTakesItsPhotoFromTheSource()
    {
        QFETCH(QImage, fromSource);
        QFETCH(QSize, photoSize);
        QFETCH(QColor, photoColour);
        RegistrationDialog dialog;
        int asked = 0;
        dialog.setPhotoSource([&] {
            ++asked;
            return fromSource;
        });
        QImage onView(320, 180, QImage::Format_RGB888);
        onView.fill(QColor(200, 20, 40));
        dialog.updateLiveFeed(onView);
        // Frames alone never ask for the photo: only the capture converts a full frame.
        QCOMPARE(asked, 0);
        const RegistrationForm form(&dialog);
        QVERIFY(form.complete());
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(asked, 1);
        const QImage photo = dialog.getRecord().imagem;
        QCOMPARE(photo.size(), photoSize);
        QVERIFY(nearColour(photo.pixel(photo.width() / 2, photo.height() / 2), photoColour));
        // The photo is the dialog's own: changing the source's image later leaves it alone.
        fromSource.fill(Qt::black);
        QVERIFY(nearColour(dialog.getRecord().imagem.pixel(0, 0), photoColour));
    }

    void toRgbImage_data()
    {
        QTest::addColumn<cv::Mat>("frame");
        QTest::addColumn<bool>("converted");

        QTest::newRow("1 channel") << gradient(5, 7, CV_8UC1) << true;
        QTest::newRow("3 channels") << gradient(5, 7, CV_8UC3) << true;
        QTest::newRow("3 channels, odd width") << gradient(4, 161, CV_8UC3) << true;
        QTest::newRow("4 channels") << gradient(5, 7, CV_8UC4) << true;
        // A view into a larger frame: its rows are further apart than its width.
        const cv::Mat big = gradient(40, 50, CV_8UC3);
        const cv::Mat roi = big(cv::Rect(3, 5, 17, 9));
        QVERIFY(roi.step[0] > size_t(3 * roi.cols));
        QTest::newRow("padded ROI") << roi << true;
        QTest::newRow("2 channels") << gradient(5, 7, CV_8UC2) << false;
        QTest::newRow("16-bit") << cv::Mat(5, 7, CV_16UC3, cv::Scalar(1000, 2000, 3000)) << false;
        QTest::newRow("float") << cv::Mat(5, 7, CV_32FC3, cv::Scalar(0.5, 0.5, 0.5)) << false;
        QTest::newRow("empty") << cv::Mat() << false;
    }

    void toRgbImage()
    {
        QFETCH(cv::Mat, frame);
        QFETCH(bool, converted);
        const QImage image = FrameConversion::toRgbImage(frame);
        if (!converted) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.format(), QImage::Format_RGB888);
        QCOMPARE(image, expectedRgb(frame));
        // The image keeps its pixels when the frame is overwritten.
        const QImage before = image.copy();
        frame.setTo(cv::Scalar::all(0));
        QCOMPARE(image, before);
    }

    void toPreview_data()
    {
        QTest::addColumn<cv::Mat>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("640x480") << bgrFrame(quadrants(QSize(640, 480))) << QSize(320, 240);
        QTest::newRow("1280x720") << bgrFrame(quadrants(QSize(1280, 720))) << QSize(320, 180);
        QTest::newRow("480x640, upright")
            << bgrFrame(quadrants(QSize(480, 640))) << QSize(180, 240);
        QTest::newRow("320x240 as it is")
            << bgrFrame(quadrants(QSize(320, 240))) << QSize(320, 240);
        QTest::newRow("160x120 not enlarged")
            << bgrFrame(quadrants(QSize(160, 120))) << QSize(160, 120);
        // One side within the preview is no reason to keep the other.
        QTest::newRow("640x120, only wider")
            << bgrFrame(quadrants(QSize(640, 120))) << QSize(320, 60);
        QTest::newRow("200x480, only taller")
            << bgrFrame(quadrants(QSize(200, 480))) << QSize(100, 240);
        const cv::Mat big = bgrFrame(quadrants(QSize(900, 700)));
        QTest::newRow("padded ROI") << big(cv::Rect(50, 50, 800, 600)) << QSize(320, 240);
    }

    void toPreview()
    {
        QFETCH(cv::Mat, frame);
        QFETCH(QSize, shown);
        const QImage image = FrameConversion::toPreview(frame, RegistrationDialog::previewSize);
        QCOMPARE(image.size(), shown);
        QCOMPARE(image.format(), QImage::Format_RGB888);
        // Each quadrant's centre keeps the colour of the frame's pixel it stands for.
        for (const QPointF &at :
             {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            const cv::Vec3b bgr =
                frame.at<cv::Vec3b>(int(at.y() * frame.rows), int(at.x() * frame.cols));
            const QRgb pixel =
                image.pixel(int(at.x() * shown.width()), int(at.y() * shown.height()));
            QVERIFY(nearColour(pixel, QColor(bgr[2], bgr[1], bgr[0])));
        }
        QVERIFY(FrameConversion::toPreview(cv::Mat(), RegistrationDialog::previewSize).isNull());
    }

    void noCamera_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("warning");
        QTest::newRow("nothing opens") << QString() << QString();
        QTest::newRow("missing file") << QStringLiteral("missing.avi") << QString();
        // The test programs live apart from Zandrel, so camera 0 finds no module beside them.
        QTest::newRow("no camera module")
            << QStringLiteral("camera 0") << QStringLiteral("Módulo de captura não carregado: ");
    }

    void noCamera()
    {
        QFETCH(QString, camera);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (camera.isEmpty())
            TestVideo::useNoCamera();
        else if (camera == QLatin1String("camera 0"))
            TestVideo::useRealCamera();
        else
            TestVideo::useAsCamera(dir.filePath(camera));

        QList<LoggedMessage> messages;
        loggedMessages = &messages;
        previousHandler = qInstallMessageHandler(recordMessage);
        const std::unique_ptr<WindowFixture> f = operatorWindow(WindowFixture::FirstLoad::DontWait);
        // It opens on a thread of its own: the window is there before the camera is.
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Opening);
        QSignalSpy changes(f->window.get(), &Zandrel::cameraStateChanged);
        QVERIFY(QTest::qWaitFor(
            [&] { return f->window->cameraState() != Zandrel::CameraState::Opening; }, 10000));
        qInstallMessageHandler(previousHandler);
        loggedMessages = nullptr;

        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Unavailable);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().value<Zandrel::CameraState>(),
                 Zandrel::CameraState::Unavailable);
        QList<LoggedMessage> cameraLines;
        QList<LoggedMessage> warnings;
        for (const LoggedMessage &message : std::as_const(messages)) {
            if (message.text.contains(QStringLiteral("câmera")))
                cameraLines << message;
            if (message.type == QtWarningMsg && message.text.startsWith(QStringLiteral("Módulo")))
                warnings << message;
        }
        QCOMPARE(cameraLines.size(), 1);
        QCOMPARE(cameraLines.first().type, QtDebugMsg);
        // The default category, which the default message pattern prints without a prefix.
        QCOMPARE(cameraLines.first().category, QStringLiteral("default"));
        QCOMPARE(cameraLines.first().text, QStringLiteral("❌ Erro ao iniciar a câmera."));
        if (warning.isEmpty()) {
            QVERIFY(warnings.isEmpty());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().text.startsWith(warning), qPrintable(warnings.first().text));
        }
        QVERIFY(windowTimers(*f).isEmpty());
        QVERIFY(f->window->currentPhoto().isNull());

        // A dialog that connects finds nothing to read, and nothing starts.
        QObject receiver;
        connect(f->window.get(), &Zandrel::frameReady, &receiver, [] {});
        QVERIFY(windowTimers(*f).isEmpty());
    }

    // A camera that takes long to open holds neither the window's construction nor its first
    // paint; the dialog flow meanwhile finds the camera still opening.
    void slowCameraDoesNotHoldTheWindow()
    {
        auto release = std::make_shared<QSemaphore>();
        TestVideo::useSlowCamera(QString(), release);
        const std::unique_ptr<WindowFixture> f = operatorWindow();
        // A failed check leaves the opening waiting; the window's end waits for it.
        const auto releaseAtEnd = qScopeGuard([release] { release->release(); });
        QVERIFY(f->show());
        const QImage painted = f->window->grab().toImage();
        QVERIFY(!painted.isNull());
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Opening);
        QVERIFY(windowTimers(*f).isEmpty());

        QSignalSpy changes(f->window.get(), &Zandrel::cameraStateChanged);
        release->release();
        QVERIFY(changes.wait(10000));
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Unavailable);
    }

    // Closing the window while the camera is still opening waits for the opening to end.
    void windowClosedWhileOpening()
    {
        auto release = std::make_shared<QSemaphore>();
        auto finished = std::make_shared<QAtomicInt>(0);
        CameraSource::setOpener([release, finished] {
            release->acquire();
            finished->storeRelease(1);
            return std::unique_ptr<CameraDevice>();
        });
        auto f = operatorWindow();
        std::thread releaser([release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            release->release();
        });
        f.reset();
        QCOMPARE(finished->loadAcquire(), 1);
        releaser.join();
    }

    // The module beside Zandrel in the build tree is found and gives its entry; a folder
    // without it gives the loader's reason instead.
    void cameraModuleLoads()
    {
        QString error;
        QVERIFY(CameraModule::load({QStringLiteral(ZANDREL_BUILD_DIR)}, &error));
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QVERIFY(!CameraModule::load({empty.path()}, &error));
        QVERIFY(error.contains(QStringLiteral("zandrel-camera")));
        // Beside the running program first, then the install's library folder.
        const QStringList dirs = CameraModule::searchDirs();
        QCOMPARE(dirs.size(), 2);
        QCOMPARE(dirs.first(), QCoreApplication::applicationDirPath());
    }
};

QTEST_MAIN(TestCameraSource)
#include "tst_camerasource.moc"
