/*
 * Judges a rendering against a stored PNG in two stages: each pixel is tested against a
 * per-channel tolerance, then the number of failing pixels against an allowance that grows with
 * the picture's size. check() drives this and turns each way of failing into a message, an empty
 * string meaning success. The mode fixed at construction decides whether check() reads the
 * reference or overwrites it.
 */
#include "ReferenceImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace {

// Dropping alpha and fixing the layout at 32 bits a pixel lets differingPixels() read the scan
// lines as QRgb, whatever format the rendering or the PNG came in.
QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// PNG is lossless, so a saved reference reads back with the same channel values. QImage::save
// creates no directories, hence the mkpath.
bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace

ReferenceImage::ReferenceImage(const QString &referenceDir, const QString &diffDir, Mode mode)
    : referenceDir(referenceDir)
    , diffDir(diffDir)
    , mode(mode)
{
}

ReferenceImage::Mode ReferenceImage::modeFromEnvironment()
{
    return qEnvironmentVariable("ZANDREL_UPDATE_REFERENCES") == QLatin1String("1") ? Mode::Update
                                                                                   : Mode::Compare;
}

QString ReferenceImage::referencePath(const QString &name) const
{
    return QDir(referenceDir).filePath(name + QStringLiteral(".png"));
}

QString ReferenceImage::actualPath(const QString &name) const
{
    return QDir(diffDir).filePath(name + QStringLiteral("-actual.png"));
}

QString ReferenceImage::diffPath(const QString &name) const
{
    return QDir(diffDir).filePath(name + QStringLiteral("-diff.png"));
}

// Integer division rounds down: 1920x1080 is 2073600 pixels and allows 41, while a picture under
// 50000 pixels allows none.
qsizetype ReferenceImage::allowedOutliers(qsizetype pixelCount)
{
    return pixelCount * outliersPerMillion / 1000000;
}

qsizetype ReferenceImage::differingPixels(const QImage &reference, const QImage &actual,
                                          QImage *diff)
{
    const QImage ref = comparable(reference);
    const QImage act = comparable(actual);
    // The loops take their bounds from ref alone, so act must have the same size; check() compares
    // the sizes before it calls.
    Q_ASSERT(ref.size() == act.size());
    if (diff)
        *diff = QImage(ref.size(), QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < ref.height(); ++y) {
        const auto *r = reinterpret_cast<const QRgb *>(ref.constScanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(act.constScanLine(y));
        QRgb *d = diff ? reinterpret_cast<QRgb *>(diff->scanLine(y)) : nullptr;
        for (int x = 0; x < ref.width(); ++x) {
            // The largest of the three channel differences decides, not their sum: a pixel off by
            // 8 in red, green and blue still matches, one off by 9 in blue alone counts.
            const int delta =
                std::max({std::abs(qRed(r[x]) - qRed(a[x])), std::abs(qGreen(r[x]) - qGreen(a[x])),
                          std::abs(qBlue(r[x]) - qBlue(a[x]))});
            const bool differs = delta > channelTolerance;
            count += differs;
            if (d) {
                // The reference in dim grey shows where the red pixels are.
                const int grey = qGray(r[x]) / 3;
                d[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
            }
        }
    }
    return count;
}

QString ReferenceImage::check(const QImage &actual, const QString &name) const
{
    // Tested before the mode, so an update can't replace a good reference with an empty picture.
    if (actual.isNull())
        return QStringLiteral("%1: nothing was rendered").arg(name);
    const QString referenceFile = referencePath(name);
    if (mode == Mode::Update) {
        if (!save(comparable(actual), referenceFile))
            return QStringLiteral("%1: cannot write %2").arg(name, referenceFile);
        qInfo("reference written: %s", qPrintable(referenceFile));
        // Update mode ends here without comparing anything, so a test run in it passes once the
        // file is written.
        return {};
    }

    // A match leaves no pictures of an earlier failure behind.
    QFile::remove(actualPath(name));
    QFile::remove(diffPath(name));

    // A missing file and an unreadable one both give a null image, so they share one message.
    const QImage reference(referenceFile);
    if (reference.isNull()) {
        save(comparable(actual), actualPath(name));
        return QStringLiteral("%1: no reference picture %2; the rendering is in %3")
            .arg(name, referenceFile, actualPath(name));
    }
    if (reference.size() != actual.size()) {
        save(comparable(actual), actualPath(name));
        return QStringLiteral("%1: rendered %2x%3, the reference %4 is %5x%6; the rendering is "
                              "in %7")
            .arg(name)
            .arg(actual.width())
            .arg(actual.height())
            .arg(referenceFile)
            .arg(reference.width())
            .arg(reference.height())
            .arg(actualPath(name));
    }

    QImage diff;
    const qsizetype differing = differingPixels(reference, actual, &diff);
    const qsizetype allowed = allowedOutliers(qsizetype(actual.width()) * actual.height());
    if (differing <= allowed)
        return {};
    save(comparable(actual), actualPath(name));
    save(diff, diffPath(name));
    return QStringLiteral("%1: %2 of %3 pixels differ from %4 by more than %5 levels (%6 "
                          "allowed); actual: %7, difference: %8")
        .arg(name)
        .arg(differing)
        .arg(qsizetype(actual.width()) * actual.height())
        .arg(referenceFile)
        .arg(channelTolerance)
        .arg(allowed)
        .arg(actualPath(name), diffPath(name));
}
