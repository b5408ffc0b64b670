// Zandrel members: camera 0, polled on the window's timer and emitted as frameReady.
#include "camera/CameraSource.h"
#include "mainwindow/Zandrel.h"

#include <QDebug>
#include <QTimer>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

void Zandrel::startCamera()
{
    CameraSource::open(capture);
    if (!capture.isOpened()) {
        qDebug().noquote() << QStringLiteral("❌ Erro ao iniciar a câmera.");
        return;
    }
    frameTimer = new QTimer(this);
    connect(frameTimer, &QTimer::timeout, this, &Zandrel::grabFrame);
    frameTimer->start(33);
}

void Zandrel::grabFrame()
{
    cv::Mat currentFrame;
    capture >> currentFrame;
    if (currentFrame.empty())
        return;
    const QImage imgCopy = CameraSource::toRgbImage(currentFrame);
    if (imgCopy.isNull())
        return;
    emit frameReady(imgCopy);
}
