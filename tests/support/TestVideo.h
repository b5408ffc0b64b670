#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

// Test videos that stand in for the desk's camera: each frame is one flat colour, written as
// MJPG in an AVI container, so the real capture code reads real frames.
namespace TestVideo {

// Writes the frames to path; returns false when OpenCV cannot write there.
bool write(const QString &path, QSize size, const QList<QColor> &frames);
// Makes the main window open this file instead of camera 0, through the camera code linked
// into the test rather than the camera module.
void useAsCamera(const QString &path);
// Makes the main window find no camera at all.
void useNoCamera();
// Back to camera 0.
void useRealCamera();

} // namespace TestVideo
