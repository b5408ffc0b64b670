#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Flat colours as a camera frame or a stored photo gives them, and a photo with detail in it.

// A flat image of the given size and colour, in the RGB888 format of the camera's frames.
QImage flat(QSize size, const QColor &colour);
// JPEG bytes of a flat image, as a stored photo.
QByteArray jpegBytes(QSize size, const QColor &colour);
// The colour at the centre of the image.
QColor centreOf(const QImage &image);
// Whether the colours differ by no more than JPEG moves a flat colour, even twice over (video,
// then photo); channel swaps and sheared rows move them by far more.
bool nearColour(const QColor &a, const QColor &b);

// A 640x480 photo with detail in it (a gradient, a figure, stripes), so that scaling and JPEG
// show in it, not just one flat colour.
QImage portrait();

// How far two images of one size differ, over every channel of every pixel.
struct PixelError {
    double mean = 0;
    int max = 0;
};
PixelError pixelError(const QImage &a, const QImage &b);
