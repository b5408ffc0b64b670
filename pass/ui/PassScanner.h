#pragma once

#include <QImage>
#include <QString>

// What a QR code in a camera's frame holds, read with zxing-cpp; empty when the frame shows none.
QString decodePass(const QImage &frame);
