/*
 * Shows camera frames and searches them for a code, passing what it reads to a handler whose
 * answer becomes the status line. useCamera subscribes the window to the link, and from then on
 * updateFrame does the work for each frame. Two members, lastRead and handling, keep one code from
 * being handled repeatedly.
 */
#include "codes/ui/CodeReaderDialog.h"

#include "app/DialogStyle.h"
#include "app/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CodeReaderDialog::CodeReaderDialog(const Texts &texts, Codes::Kind kind, Handle handle,
                                   QWidget *parent)
    : QDialog(parent)
    , kind(kind)
    , handle(std::move(handle))
{
    setWindowTitle(texts.title);
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogHeader(texts.heading, texts.hint));
    picture = new QLabel(QStringLiteral("Aguardando\nCâmera..."));
    picture->setObjectName(QStringLiteral("ReaderPicture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedSize(320, 240);
    picture->setStyleSheet(
        Theme::sheet(QStringLiteral("border: 2px dashed @line; background-color: @inset; "
                                    "border-radius: 8px; color: @muted;")));
    pictures = new QHBoxLayout;
    pictures->addWidget(picture);
    layout->addLayout(pictures);
    status = new QLabel;
    status->setObjectName(QStringLiteral("ReaderStatus"));
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    layout->addWidget(status);
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    // Otherwise Enter pressed elsewhere in the dialog could trigger this button and close the
    // window.
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void CodeReaderDialog::setCameraAvailable(bool available)
{
    // Setting text would wipe the pixmap, so once a frame has been shown the last one stays on
    // view.
    if (!available && picture->pixmap().isNull())
        picture->setText(QStringLiteral("Câmera indisponível"));
}

void CodeReaderDialog::useCamera(const CameraLink &camera)
{
    if (!camera) {
        setCameraAvailable(false);
        return;
    }
    camera.subscribe(
        this, [this](const QImage &frame) { updateFrame(frame); },
        [this](bool available) { setCameraAvailable(available); });
    frameSource = camera.photo;
}

void CodeReaderDialog::updateFrame(const QImage &frame)
{
    picture->setPixmap(QPixmap::fromImage(frame).scaled(picture->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    // Frames go on coming while a question about the last code is open.
    if (handling || !handle)
        return;
    // Fine bars can vanish in the shrunk frame, so the full picture is preferred and the preview
    // serves when there is none.
    const QImage full = frameSource ? frameSource() : QImage();
    const QString read = Codes::read(full.isNull() ? frame : full, kind);
    // An empty read leaves lastRead alone: A, nothing, A calls the handler once, while A, B, A
    // calls it three times.
    if (read.isEmpty() || read == lastRead)
        return;
    lastRead = read;
    // A handler that opens a dialog runs a nested event loop, through which updateFrame is entered
    // again; the flag makes those calls refresh the picture and stop there.
    handling = true;
    const QString outcome = handle(read);
    handling = false;
    status->setText(outcome);
}
