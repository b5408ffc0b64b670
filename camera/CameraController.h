#pragma once

#include "camera/CameraDevice.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSize>
#include <memory>

class QTimer;

// Camera 0 for the main window: opened in the background, read on a 33 ms timer only while
// someone wants frames, each frame shrunk to the preview's size. It owns the device.
class CameraController : public QObject {
    Q_OBJECT

public:
    enum class State { Opening, Ready, Unavailable };

    CameraController(QSize previewSize, QObject *parent = nullptr);
    // Waits for an opening still under way.
    ~CameraController() override;

    // Opens the camera in the background; Opening until it is done.
    void start();
    State state() const { return cameraState; }
    // Reading runs only while wanted; frames queued meanwhile are dropped when it starts again.
    void setWanted(bool wanted);

    // The next frame at the preview's size; null when none came out.
    QImage readPreview();
    // The frame current now at the camera's own resolution, converted now. Null before the first
    // frame.
    QImage photo() const;

signals:
    void stateChanged(CameraController::State state);
    // The timer's tick: a frame is due.
    void frameDue();

private:
    void opened();
    void setState(State state);
    void updateTimer();

    const QSize previewSize;
    QFutureWatcher<CameraDevice *> opening;
    // Whether opened() took the device out of the opening's result.
    bool taken = false;
    std::unique_ptr<CameraDevice> capture;
    State cameraState = State::Opening;
    bool wanted = false;
    // Made once the camera is open: without one there is nothing to read.
    QTimer *frameTimer = nullptr;
};
