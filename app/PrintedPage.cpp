/*
 * Runs one paint callback on an image, a PDF writer or a printer. render(), writePdf() and print()
 * each set up their device from a size in millimetres and pass it to paintOn() with the page's
 * rectangle in device pixels, so the callback has to place everything relative to that rectangle.
 * savePdf() puts the file dialog and the message boxes around writePdf(), while createButtons()
 * only wires up the functions it is given.
 */
#include "app/PrintedPage.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

constexpr double mmPerInch = 25.4;

// The painter lives only for this call: its destructor ends the painting, so the image can be
// returned and the PDF closed afterwards.
void paintOn(QPaintDevice *device, const QRectF &page, const PrintedPage::Paint &paint)
{
    QPainter painter(device);
    paint(painter, page);
}

} // namespace

namespace PrintedPage {

QPageLayout pageLayout(const QSizeF &millimetres)
{
    // Portrait keeps width and height as given, even for a page wider than tall, and the empty
    // margins let the painting reach the edges.
    return QPageLayout(QPageSize(millimetres, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF());
}

double paintLine(QPainter &painter, const QRectF &box, double top, const QString &text,
                 double pointSize, bool bold)
{
    QFont font = painter.font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    painter.setFont(font);
    // Measured for the painter's own device: the same point size takes more pixels at 300 dpi than
    // on a screen, and the cut must fit the box there.
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(QRectF(box.left(), top, box.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The gap between lines is 15% of the font's height: a line at 100 with height 40 puts the
    // next one at 146.
    return top + metrics.height() * 1.15;
}

QImage render(const QSizeF &millimetres, int dpi, const Paint &paint)
{
    // 50.8 mm at 300 dpi gives 600 pixels. A new QImage's pixels are uninitialised, so the
    // callback must fill the background itself.
    QImage image(qRound(millimetres.width() / mmPerInch * dpi),
                 qRound(millimetres.height() / mmPerInch * dpi), QImage::Format_RGB32);
    // Qt turns point sizes into pixels through this density, so without it text would not scale
    // with dpi; 300 dpi is 11811 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / mmPerInch * 1000));
    image.setDotsPerMeterY(qRound(dpi / mmPerInch * 1000));
    paintOn(&image, QRectF(QPointF(0, 0), QSizeF(image.size())), paint);
    return image;
}

bool writePdf(const QString &path, const QSizeF &millimetres, const QString &title,
              const Paint &paint, QString *error)
{
    {
        QPdfWriter writer(path);
        // Set before width() and height() are read below, as both count pixels at this resolution.
        writer.setResolution(300);
        writer.setPageLayout(pageLayout(millimetres));
        writer.setTitle(title);
        paintOn(&writer, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), paint);
    }
    if (!QFile::exists(path)) {
        *error = QStringLiteral("o arquivo não pôde ser gravado");
        return false;
    }
    return true;
}

void print(QWidget *parent, const QSizeF &millimetres, const Paint &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(millimetres));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read after the dialog, because the printer and paper chosen there decide the resolution and
    // the printable area.
    paintOn(&printer, printer.pageRect(QPrinter::DevicePixel).translated(0, 0), paint);
}

QHBoxLayout *createButtons(QDialog *dialog, const std::function<void()> &savePdf,
                           const std::function<void()> &print)
{
    auto *buttons = new QHBoxLayout;
    auto *pdf = new QPushButton(QStringLiteral("Salvar PDF"));
    pdf->setObjectName(QStringLiteral("BtnNeutral"));
    auto *printButton = new QPushButton(QStringLiteral("🖨️ Imprimir"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus;
    // with that off it goes to the print button.
    for (QPushButton *button : {pdf, printButton, close})
        button->setAutoDefault(false);
    printButton->setDefault(true);
    buttons->addWidget(pdf);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(printButton);
    QObject::connect(pdf, &QPushButton::clicked, dialog, savePdf);
    QObject::connect(printButton, &QPushButton::clicked, dialog, print);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return buttons;
}

void savePdf(QWidget *parent, const QString &proposed, const QSizeF &millimetres,
             const QString &title, const Paint &paint, const PdfTexts &texts)
{
    const QString path =
        FileDialog::choose(parent, FileDialog::Mode::Save, texts.chooseTitle, proposed,
                           QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    QString error;
    const QString shown = QDir::toNativeSeparators(path);
    if (!writePdf(path, millimetres, title, paint, &error)) {
        // Both values go through one arg() call, so a "%2" inside the file's name is not taken for
        // the reason's place.
        showMessage(parent, QStringLiteral("Erro ao Salvar"), texts.failedText.arg(shown, error),
                    QMessageBox::Critical);
        return;
    }
    showMessage(parent, texts.savedTitle, texts.savedText.arg(shown), QMessageBox::Information);
}

} // namespace PrintedPage
