#include "TestDatabase.h"
#include "TestImages.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "camera/CameraSource.h"

#include <QColor>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <opencv2/core.hpp>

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

// The window's camera timer, or none: the only timer the window itself owns.
QList<QTimer *> windowTimers(const WindowFixture &f)
{
    return f.window->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

struct LoggedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

QList<LoggedMessage> *loggedMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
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

    void framesComeOutAsRgbImages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("640x480") << QSize(640, 480);
        QTest::newRow("162x122, rows not 4-byte aligned") << QSize(162, 122);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }

    // Three frames through the real grabFrame, then the end of the video.
    void framesComeOutAsRgbImages()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(
            path, {quadrants(size), flat(size, Qt::red), flat(size, QColor(20, 200, 90))}));
        TestVideo::useAsCamera(path);

        const WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"));
        const QList<QTimer *> timers = windowTimers(f);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), 33);
        QVERIFY(timers.first()->isActive());

        QList<QImage> frames;
        connect(f.window.get(), &Zandrel::frameReady, this,
                [&frames](const QImage &img) { frames.append(img); });
        QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 3; }, 10000));

        // Reads past the end give empty frames: the ticks go on, nothing more comes out.
        int ticks = 0;
        connect(timers.first(), &QTimer::timeout, this, [&ticks] { ++ticks; });
        QVERIFY(QTest::qWaitFor([&] { return ticks >= 10; }, 10000));
        QCOMPARE(frames.size(), 3);
        QVERIFY(timers.first()->isActive());

        // The earlier frames were kept while later ones were grabbed: each owns its pixels.
        for (const QImage &frame : std::as_const(frames)) {
            QCOMPARE(frame.size(), size);
            QCOMPARE(frame.format(), QImage::Format_RGB888);
        }
        const int halfW = size.width() / 2;
        const int halfH = size.height() / 2;
        // Quadrant centres, away from the blurred borders between them.
        const QImage &q = frames.at(0);
        QVERIFY(nearColour(q.pixel(halfW / 2, halfH / 2), Qt::red));
        QVERIFY(nearColour(q.pixel(halfW + halfW / 2, halfH / 2), Qt::green));
        QVERIFY(nearColour(q.pixel(halfW / 2, halfH + halfH / 2), Qt::blue));
        QVERIFY(nearColour(q.pixel(halfW + halfW / 2, halfH + halfH / 2), Qt::white));

        const QRect whole(QPoint(0, 0), size);
        QString off = firstPixelOff(frames.at(1), whole, Qt::red);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        off = firstPixelOff(frames.at(2), whole, QColor(20, 200, 90));
        QVERIFY2(off.isEmpty(), qPrintable(off));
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
        const QImage image = CameraSource::toRgbImage(frame);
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

    void noCamera_data()
    {
        QTest::addColumn<QString>("videoName");
        QTest::newRow("nothing opens") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing.avi");
    }

    void noCamera()
    {
        QFETCH(QString, videoName);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (videoName.isEmpty())
            TestVideo::useNoCamera();
        else
            TestVideo::useAsCamera(dir.filePath(videoName));

        QList<LoggedMessage> messages;
        loggedMessages = &messages;
        previousHandler = qInstallMessageHandler(recordMessage);
        const auto f =
            std::make_unique<WindowFixture>(QStringLiteral("comum"), QStringLiteral("Operador"));
        qInstallMessageHandler(previousHandler);
        loggedMessages = nullptr;

        QList<LoggedMessage> camera;
        for (const LoggedMessage &message : std::as_const(messages)) {
            if (message.text.contains(QStringLiteral("câmera")))
                camera << message;
        }
        QCOMPARE(camera.size(), 1);
        QCOMPARE(camera.first().type, QtDebugMsg);
        // The default category, which the default message pattern prints without a prefix.
        QCOMPARE(camera.first().category, QStringLiteral("default"));
        QCOMPARE(camera.first().text, QStringLiteral("❌ Erro ao iniciar a câmera."));
        QVERIFY(windowTimers(*f).isEmpty());
    }
};

QTEST_MAIN(TestCameraSource)
#include "tst_camerasource.moc"
