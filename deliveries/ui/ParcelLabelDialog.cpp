/*
 * Shows one parcel's label as a picture and sends the same drawing to the printer or to a PDF. The
 * constructor renders the preview once; the buttons lead to print and savePdf, which give
 * PrintedPage the page size and a function that paints the label. Preview, print and PDF share
 * ParcelLabel::paint, so a change of layout belongs there and not here.
 */
#include "deliveries/ui/ParcelLabelDialog.h"

#include "app/DialogStyle.h"
#include "app/PrintedPage.h"
#include "deliveries/ui/ParcelLabel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The function returned holds a reference, not a copy, so the parcel must outlive it; the callers
// pass the dialog's own member.
PrintedPage::Paint painterOf(const DeliveryStore::Parcel &parcel)
{
    return [&parcel](QPainter &painter, const QRectF &page) {
        ParcelLabel::paint(painter, page, parcel);
    };
}

QString titleOf(const DeliveryStore::Parcel &parcel)
{
    return QStringLiteral("Etiqueta da encomenda %1").arg(parcel.id);
}

} // namespace

ParcelLabelDialog::ParcelLabelDialog(const DeliveryStore::Parcel &parcel, QWidget *parent)
    : QDialog(parent)
    , parcel(parcel)
{
    setWindowTitle(QStringLiteral("Etiqueta da Encomenda"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    auto *preview = new QLabel;
    preview->setObjectName(QStringLiteral("LabelPreview"));
    preview->setAlignment(Qt::AlignCenter);
    // At 150 dpi the 60 mm width is about 354 pixels, so the preview is enlarged a little to reach
    // 420.
    preview->setPixmap(QPixmap::fromImage(ParcelLabel::render(parcel, 150))
                           .scaledToWidth(420, Qt::SmoothTransformation));
    layout->addWidget(preview, 1);
    layout->addLayout(PrintedPage::createButtons(
        this, [this] { savePdf(); }, [this] { print(); }));
}

void ParcelLabelDialog::print()
{
    PrintedPage::print(this, ParcelLabel::pageMillimetres(), painterOf(parcel));
}

void ParcelLabelDialog::savePdf()
{
    PrintedPage::savePdf(this,
                         QDir::home().filePath(QStringLiteral("etiqueta-%1.pdf").arg(parcel.id)),
                         ParcelLabel::pageMillimetres(), titleOf(parcel), painterOf(parcel),
                         {QStringLiteral("Salvar Etiqueta"), QStringLiteral("Etiqueta Salva"),
                          QStringLiteral("A etiqueta foi salva em %1."),
                          QStringLiteral("Falha ao gravar a etiqueta em %1:\n%2")});
}
