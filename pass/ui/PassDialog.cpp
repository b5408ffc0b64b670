#include "pass/ui/PassDialog.h"

#include "app/DialogStyle.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "database/ServerClock.h"
#include "pass/PassCode.h"
#include "privacy/DeskSettings.h"
#include "storage/RecordPhoto.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr PassLayout::Size sizes[] = {PassLayout::Size::Thermal80, PassLayout::Size::Card,
                                      PassLayout::Size::A6};

QPageLayout pageOf(PassLayout::Size size)
{
    return QPageLayout(QPageSize(PassLayout::pageMillimetres(size), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF());
}

// The end of the visit's day, or the hours after the entry that the settings give.
QDateTime validUntil(const QString &entry, int hours)
{
    QDateTime at = QDateTime::fromString(entry, RecordFormat::dateTimeFormat);
    if (!at.isValid())
        at = ServerClock::now();
    return hours > 0 ? at.addSecs(qint64(hours) * 3600) : QDateTime(at.date(), QTime(23, 59));
}

void paintOn(QPaintDevice *device, const QRectF &page, PassLayout::Size size,
             const PassLayout::Pass &pass)
{
    QPainter painter(device);
    PassLayout::paint(painter, page, size, pass);
}

} // namespace

bool PassDialog::passOf(const AccessRecord &record, PassLayout::Pass *pass, QString *error)
{
    QByteArray secret;
    if (!PassCode::loadSecret(&secret, error))
        return false;
    bool read = false;
    const DeskSettings::Values settings = DeskSettings::load(&read, error);
    if (!read)
        return false;
    QImage photo;
    if (!readRecordPhoto(record.id, &photo, error, QSize(640, 480)))
        return false;
    pass->photo = photo;
    pass->name = record.nome;
    pass->destination = record.destino;
    pass->host = record.autorizado_por;
    pass->entry = record.data_entrada;
    pass->validUntil = validUntil(record.data_entrada, settings.passHours);
    pass->code = record.id;
    pass->condominium =
        settings.condominium.isEmpty() ? QStringLiteral("Condomínio") : settings.condominium;
    pass->size = settings.passSize;
    pass->qrContent = PassCode::content(record.id, secret);
    return true;
}

bool PassDialog::writePdf(const PassLayout::Pass &pass, PassLayout::Size size, const QString &path,
                          QString *error)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(pageOf(size));
    writer.setTitle(QStringLiteral("Crachá ") + pass.code);
    paintOn(&writer, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), size, pass);
    if (!QFile::exists(path)) {
        *error = QStringLiteral("o arquivo não pôde ser gravado");
        return false;
    }
    return true;
}

PassDialog::PassDialog(const PassLayout::Pass &pass, QWidget *parent)
    : QDialog(parent)
    , pass(pass)
{
    setWindowTitle(QStringLiteral("Crachá do Visitante"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    sizeBox = new QComboBox;
    for (const PassLayout::Size each : sizes)
        sizeBox->addItem(PassLayout::sizeName(each), int(each));
    // The settings' size first; another may be chosen for this print.
    sizeBox->setCurrentIndex(qBound(0, pass.size, 2));
    layout->addWidget(sizeBox);
    preview = new QLabel;
    preview->setObjectName(QStringLiteral("PassPreview"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(360, 420);
    layout->addWidget(preview, 1);
    auto *buttons = new QHBoxLayout;
    auto *pdf = new QPushButton(QStringLiteral("Salvar PDF"));
    pdf->setObjectName(QStringLiteral("BtnNeutral"));
    auto *printButton = new QPushButton(QStringLiteral("🖨️ Imprimir"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {pdf, printButton, close})
        button->setAutoDefault(false);
    printButton->setDefault(true);
    buttons->addWidget(pdf);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(printButton);
    layout->addLayout(buttons);
    connect(sizeBox, &QComboBox::currentIndexChanged, this, &PassDialog::showPreview);
    connect(pdf, &QPushButton::clicked, this, &PassDialog::savePdf);
    connect(printButton, &QPushButton::clicked, this, &PassDialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showPreview();
}

PassLayout::Size PassDialog::size() const
{
    return PassLayout::Size(sizeBox->currentData().toInt());
}

void PassDialog::showPreview()
{
    const QImage image = PassLayout::render(size(), pass, 150);
    preview->setPixmap(QPixmap::fromImage(image).scaled(preview->minimumSize(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void PassDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageOf(size()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    paintOn(&printer, printer.pageRect(QPrinter::DevicePixel).translated(0, 0), size(), pass);
}

void PassDialog::savePdf()
{
    const QString proposed =
        QDir::home().filePath(QStringLiteral("cracha-%1.pdf").arg(QString(pass.code).remove(u'#')));
    const QString path =
        FileDialog::choose(this, FileDialog::Mode::Save, QStringLiteral("Salvar Crachá"), proposed,
                           QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writePdf(pass, size(), path, &error)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao gravar o crachá em %1:\n%2")
                        .arg(QDir::toNativeSeparators(path), error),
                    QMessageBox::Critical);
        return;
    }
    showMessage(this, QStringLiteral("Crachá Salvo"),
                QStringLiteral("O crachá foi salvo em %1.").arg(QDir::toNativeSeparators(path)),
                QMessageBox::Information);
}
