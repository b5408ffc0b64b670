#pragma once

#include <QImage>
#include <QString>

// Compares a rendering with a reference picture kept in the repository. On a difference it
// writes the actual picture and a difference picture, and says where they are.
class ReferenceImage {
public:
    // Renderings on one kind of machine use the same Qt, FreeType and libjpeg builds, so only the
    // CPU-specific code paths of blending, smooth scaling and JPEG decoding may round otherwise:
    // a few levels per channel. Any change of the palette moves a colour by far more.
    static constexpr int channelTolerance = 8;
    // Beyond that, a few antialiased edge pixels per million may still differ (a glyph edge
    // landing on the other side of a rounding step). A changed word alters hundreds of pixels,
    // so it is never hidden by this allowance.
    static constexpr int outliersPerMillion = 20;

    enum class Mode { Compare, Update };
    // Update when ZANDREL_UPDATE_REFERENCES=1, after a deliberate change of the look.
    static Mode modeFromEnvironment();

    // References are read from (or, in Update mode, written to) referenceDir/<name>.png;
    // failures leave diffDir/<name>-actual.png and diffDir/<name>-diff.png.
    ReferenceImage(const QString &referenceDir, const QString &diffDir,
                   Mode mode = modeFromEnvironment());

    // Empty when the rendering matches its reference (or was written as the new one); otherwise
    // a message naming the two pictures written and the number of differing pixels.
    QString check(const QImage &actual, const QString &name) const;

    // How many pixels of two images of one size differ by more than channelTolerance in some
    // channel; fills diff, when given, with the reference dimmed and those pixels in red.
    static qsizetype differingPixels(const QImage &reference, const QImage &actual,
                                     QImage *diff = nullptr);
    // Differing pixels tolerated in an image of this many pixels.
    static qsizetype allowedOutliers(qsizetype pixelCount);

    QString referencePath(const QString &name) const;
    QString actualPath(const QString &name) const;
    QString diffPath(const QString &name) const;

private:
    QString referenceDir;
    QString diffDir;
    Mode mode;
};
