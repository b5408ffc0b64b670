// Zandrel members: camera 0, opened on a thread of its own and read on the window's timer only
// while frameReady has receivers.
#include "camera/CameraSource.h"
#include "mainwindow/Zandrel.h"
#include "registration/RegistrationDialog.h"

#include <QDebug>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>

void Zandrel::startCamera()
{
    // Loading the camera's libraries and opening the device take long; meanwhile the window is
    // painted and works.
    cameraOpening = QThread::create([this] { openedCapture = CameraSource::open(); });
    connect(cameraOpening, &QThread::finished, this, &Zandrel::cameraOpened);
    cameraOpening->start();
}

void Zandrel::cameraOpened()
{
    cameraOpening->wait();
    delete cameraOpening;
    cameraOpening = nullptr;
    capture = std::move(openedCapture);
    if (!capture) {
        qDebug().noquote() << QStringLiteral("❌ Erro ao iniciar a câmera.");
        setCameraState(CameraState::Unavailable);
        return;
    }
    frameTimer = new QTimer(this);
    frameTimer->setInterval(33);
    connect(frameTimer, &QTimer::timeout, this, &Zandrel::grabFrame);
    setCameraState(CameraState::Ready);
    // A dialog that connected while the camera was opening: nothing stale is queued yet.
    if (frameReceivers > 0)
        frameTimer->start();
}

void Zandrel::releaseCamera()
{
    if (cameraOpening) {
        cameraOpening->wait();
        delete cameraOpening;
        cameraOpening = nullptr;
    }
    openedCapture.reset();
    capture.reset();
}

Zandrel::CameraState Zandrel::cameraState() const
{
    return cameraStatus;
}

void Zandrel::setCameraState(CameraState state)
{
    if (state == cameraStatus)
        return;
    cameraStatus = state;
    emit cameraStateChanged(state);
}

QImage Zandrel::currentPhoto() const
{
    return capture ? capture->photo() : QImage();
}

void Zandrel::connectNotify(const QMetaMethod &signal)
{
    if (signal != QMetaMethod::fromSignal(&Zandrel::frameReady))
        return;
    ++frameReceivers;
    updateFrameTimer();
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
        updateFrameTimer();
    }
    QMetaObject::invokeMethod(this, &Zandrel::recountFrameReceivers, Qt::QueuedConnection);
}

void Zandrel::recountFrameReceivers()
{
    frameReceivers = receivers(SIGNAL(frameReady(QImage)));
    updateFrameTimer();
}

void Zandrel::updateFrameTimer()
{
    // Still opening, or no camera: there is nothing to read.
    if (!frameTimer)
        return;
    const bool wanted = frameReceivers > 0;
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

void Zandrel::grabFrame()
{
    const QImage preview = capture->readPreview(RegistrationDialog::previewSize);
    if (preview.isNull())
        return;
    emit frameReady(preview);
}
