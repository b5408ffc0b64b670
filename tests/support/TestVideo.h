#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSemaphore>
#include <QSize>
#include <QString>
#include <memory>

// Test videos that stand in for the desk's camera, written as MJPG in an AVI container at 30
// frames a second, so that the real capture code reads real frames.
namespace TestVideo {

// Writes the frames, all of one size, to path; false when OpenCV cannot write there.
bool write(const QString &path, const QList<QImage> &frames);
// The same for frames of one flat colour each, made one at a time as they are written.
bool write(const QString &path, QSize size, const QList<QColor> &frames);
// Twenty seconds of 640x480 frames cycling through red, green, blue and yellow, six frames each:
// a camera whose picture keeps changing, so that a capture is told apart from what came before.
bool writeColourCycle(const QString &path);
// Makes the main window open this file instead of camera 0, through the camera code linked
// into the test rather than the camera module.
void useAsCamera(const QString &path);
// Makes the main window find no camera at all.
void useNoCamera();
// A camera slow to open: the window's opening waits until release is released, then opens this
// file, or finds no camera when the path is empty.
void useSlowCamera(const QString &path, std::shared_ptr<QSemaphore> release);
// Back to camera 0.
void useRealCamera();

} // namespace TestVideo
