#include "camera/CameraController.h"

#include "camera/CameraSource.h"

#include <QDebug>
#include <QTimer>
#include <QtConcurrent>

CameraController::CameraController(QSize previewSize, QObject *parent)
    : QObject(parent)
    , previewSize(previewSize)
{
    connect(&opening, &QFutureWatcher<CameraDevice *>::finished, this, &CameraController::opened);
}

CameraController::~CameraController()
{
    // An opening that ends after this object, or whose end was not handled yet: its device has
    // nobody else to close it.
    opening.disconnect(this);
    opening.waitForFinished();
    if (!taken && opening.future().resultCount() > 0)
        delete opening.result();
}

void CameraController::start()
{
    // Loading the camera's libraries and opening the device take long; meanwhile the window is
    // painted and works.
    opening.setFuture(QtConcurrent::run([] { return CameraSource::open().release(); }));
}

void CameraController::opened()
{
    taken = true;
    capture.reset(opening.result());
    if (!capture) {
        qDebug().noquote() << QStringLiteral("❌ Erro ao iniciar a câmera.");
        setState(State::Unavailable);
        return;
    }
    frameTimer = new QTimer(this);
    frameTimer->setInterval(33);
    connect(frameTimer, &QTimer::timeout, this, &CameraController::frameDue);
    setState(State::Ready);
    // Someone who asked while the camera was opening: nothing stale is queued yet.
    if (wanted)
        frameTimer->start();
}

void CameraController::setState(State state)
{
    if (state == cameraState)
        return;
    cameraState = state;
    emit stateChanged(state);
}

void CameraController::setWanted(bool want)
{
    wanted = want;
    updateTimer();
}

void CameraController::updateTimer()
{
    // Still opening, or no camera: there is nothing to read.
    if (!frameTimer)
        return;
    if (wanted == frameTimer->isActive())
        return;
    if (!wanted) {
        frameTimer->stop();
        return;
    }
    // The driver went on queuing while nobody read: those frames are old.
    capture->dropQueued();
    frameTimer->start();
}

QImage CameraController::readPreview()
{
    return capture ? capture->readPreview(previewSize) : QImage();
}

QImage CameraController::photo() const
{
    return capture ? capture->photo() : QImage();
}
