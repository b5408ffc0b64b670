// Zandrel members: camera 0 through the camera controller, which opens it in the background and
// reads it only while frameReady has receivers.
#include "camera/CameraController.h"
#include "mainwindow/Zandrel.h"
#include "registration/RegistrationDialog.h"

#include <QMetaMethod>

namespace {

Zandrel::CameraState deskState(CameraController::State state)
{
    switch (state) {
    case CameraController::State::Ready:
        return Zandrel::CameraState::Ready;
    case CameraController::State::Unavailable:
        return Zandrel::CameraState::Unavailable;
    case CameraController::State::Opening:
        break;
    }
    return Zandrel::CameraState::Opening;
}

} // namespace

void Zandrel::startCamera()
{
    camera = new CameraController(RegistrationDialog::previewSize, this);
    connect(camera, &CameraController::frameDue, this, &Zandrel::grabFrame);
    connect(camera, &CameraController::stateChanged, this,
            [this](CameraController::State state) { emit cameraStateChanged(deskState(state)); });
    camera->setWanted(frameReceivers > 0);
    camera->start();
}

Zandrel::CameraState Zandrel::cameraState() const
{
    return camera ? deskState(camera->state()) : CameraState::Opening;
}

QImage Zandrel::currentPhoto() const
{
    return camera ? camera->photo() : QImage();
}

void Zandrel::connectNotify(const QMetaMethod &signal)
{
    if (signal != QMetaMethod::fromSignal(&Zandrel::frameReady))
        return;
    ++frameReceivers;
    if (camera)
        camera->setWanted(frameReceivers > 0);
}

void Zandrel::disconnectNotify(const QMetaMethod &signal)
{
    const bool frames = signal == QMetaMethod::fromSignal(&Zandrel::frameReady);
    // Disconnecting everything at once names no signal.
    if (!frames && signal.isValid())
        return;
    // One notice may stand for several connections, so the receivers are counted again once
    // the disconnection is over (asking for them inside it would deadlock). Meanwhile the
    // common case, one receiver leaving, stops the reading at once.
    if (frames && frameReceivers > 0) {
        --frameReceivers;
        if (camera)
            camera->setWanted(frameReceivers > 0);
    }
    QMetaObject::invokeMethod(this, &Zandrel::recountFrameReceivers, Qt::QueuedConnection);
}

void Zandrel::recountFrameReceivers()
{
    frameReceivers = receivers(SIGNAL(frameReady(QImage)));
    if (camera)
        camera->setWanted(frameReceivers > 0);
}

void Zandrel::grabFrame()
{
    const QImage preview = camera->readPreview();
    if (preview.isNull())
        return;
    emit frameReady(preview);
}

CameraLink Zandrel::cameraLink()
{
    CameraLink link;
    link.subscribe = [this](QObject *receiver, const CameraLink::OnFrame &onFrame,
                            const CameraLink::OnState &onState) {
        onState(cameraState() != CameraState::Unavailable);
        connect(this, &Zandrel::cameraStateChanged, receiver,
                [onState](CameraState state) { onState(state != CameraState::Unavailable); });
        connect(this, &Zandrel::frameReady, receiver, onFrame);
    };
    link.photo = [this] { return currentPhoto(); };
    return link;
}
