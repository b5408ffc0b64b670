#include "pass/ui/PassReaderDialog.h"

#include "app/DialogStyle.h"
#include "app/Theme.h"
#include "pass/ui/PassScanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PassReaderDialog::PassReaderDialog(Handle handle, QWidget *parent)
    : QDialog(parent)
    , handle(std::move(handle))
{
    setWindowTitle(QStringLiteral("Ler Crachá"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogHeader(QStringLiteral("📷 Ler Crachá"),
                                   QStringLiteral("Mostre o código QR do crachá à câmera.")));
    picture = new QLabel(QStringLiteral("Aguardando\nCâmera..."));
    picture->setObjectName(QStringLiteral("ReaderPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedSize(320, 240);
    picture->setStyleSheet(
        Theme::sheet(QStringLiteral("border: 2px dashed @line; background-color: @inset; "
                                    "border-radius: 8px; color: @muted;")));
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(picture);
    auto *visit = new QVBoxLayout;
    visitPhoto = new QLabel;
    visitPhoto->setObjectName(QStringLiteral("ReaderVisitPhoto"));
    visitPhoto->setFixedSize(160, 120);
    visitPhoto->setAlignment(Qt::AlignCenter);
    visitName = new QLabel;
    visitName->setObjectName(QStringLiteral("ReaderVisitName"));
    visitName->setWordWrap(true);
    visit->addWidget(visitPhoto);
    visit->addWidget(visitName);
    visit->addStretch(1);
    pictures->addLayout(visit);
    layout->addLayout(pictures);
    status = new QLabel;
    status->setObjectName(QStringLiteral("ReaderStatus"));
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    layout->addWidget(status);
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void PassReaderDialog::setCameraAvailable(bool available)
{
    if (!available && picture->pixmap().isNull())
        picture->setText(QStringLiteral("Câmera indisponível"));
}

void PassReaderDialog::showVisit(const QString &name, const QImage &photo)
{
    visitName->setText(name);
    if (photo.isNull())
        visitPhoto->clear();
    else
        visitPhoto->setPixmap(QPixmap::fromImage(photo).scaled(
            visitPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PassReaderDialog::setFrameSource(std::function<QImage()> source)
{
    frameSource = std::move(source);
}

void PassReaderDialog::updateFrame(const QImage &frame)
{
    picture->setPixmap(QPixmap::fromImage(frame).scaled(picture->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    // Frames go on coming while a question about the last pass is open.
    if (handling)
        return;
    const QImage full = frameSource ? frameSource() : QImage();
    const QString read = decodePass(full.isNull() ? frame : full);
    if (read.isEmpty() || read == lastRead)
        return;
    lastRead = read;
    handling = true;
    status->setText(handle(read, this));
    handling = false;
}
