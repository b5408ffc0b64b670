/*
 * Adds a column with the visitor's photo and name beside the base dialog's camera picture. A
 * code's content goes to the handler together with this dialog, so that the handler can call
 * showVisit before it returns its line.
 */
#include "pass/ui/PassReaderDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PassReaderDialog::PassReaderDialog(const Handle &handle, QWidget *parent)
    : CodeReaderDialog(
          {QStringLiteral("Ler Crachá"), QStringLiteral("📷 Ler Crachá"),
           QStringLiteral("Mostre o código QR do crachá à câmera.")},
          Codes::Kind::Qr, [this, handle](const QString &content) { return handle(content, this); },
          parent)
{
    auto *visit = new QVBoxLayout;
    visitPhoto = new QLabel;
    visitPhoto->setObjectName(QStringLiteral("ReaderVisitPhoto"));
    // A fixed size keeps the column still as photos come and go.
    visitPhoto->setFixedSize(160, 120);
    visitPhoto->setAlignment(Qt::AlignCenter);
    visitName = new QLabel;
    visitName->setObjectName(QStringLiteral("ReaderVisitName"));
    visitName->setWordWrap(true);
    visit->addWidget(visitPhoto);
    visit->addWidget(visitName);
    visit->addStretch(1);
    pictureRow()->addLayout(visit);
}

void PassReaderDialog::showVisit(const QString &name, const QImage &photo)
{
    visitName->setText(name);
    // Without the clearing, the previous visitor's photo would stand beside the new name.
    if (photo.isNull())
        visitPhoto->clear();
    else
        visitPhoto->setPixmap(QPixmap::fromImage(photo).scaled(
            visitPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
