#pragma once

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QPainter;
class QWidget;

// A page the desk prints (a visitor's pass, a parcel's shelf label): painted once for the
// preview, the printer and a PDF alike, in millimetres of its own size.
namespace PrintedPage {

// Paints the page on a painter whose device covers `page`.
using Paint = std::function<void(QPainter &painter, const QRectF &page)>;

// What the operator is told around a PDF: the file dialog's title, the box after saving
// ("%1" the path) and the failure's text ("%1" the path, "%2" the reason).
struct PdfTexts {
    QString chooseTitle;
    QString savedTitle;
    QString savedText;
    QString failedText;
};

QPageLayout pageLayout(const QSizeF &millimetres);
// A line of text in the box's width, cut short with "…" when it does not fit; the next line's
// top.
double paintLine(QPainter &painter, const QRectF &box, double top, const QString &text,
                 double pointSize, bool bold);
// The page as a picture at dpi, for the preview and the tests.
QImage render(const QSizeF &millimetres, int dpi, const Paint &paint);
// The page's PDF; false, with the reason, when it cannot be written.
bool writePdf(const QString &path, const QSizeF &millimetres, const QString &title,
              const Paint &paint, QString *error);
// Through the system's printing dialog.
void print(QWidget *parent, const QSizeF &millimetres, const Paint &paint);
// A print window's row: "Salvar PDF", then "Fechar" and "🖨️ Imprimir" (the default).
QHBoxLayout *createButtons(QDialog *dialog, const std::function<void()> &savePdf,
                           const std::function<void()> &print);
// Asks where, starting from proposed, writes the PDF and tells the outcome.
void savePdf(QWidget *parent, const QString &proposed, const QSizeF &millimetres,
             const QString &title, const Paint &paint, const PdfTexts &texts);

} // namespace PrintedPage
