/*
 * Turns a stored visit into a pass and puts it on view. passOf gathers the signing secret, the
 * settings and the photo; the dialog then keeps its own copy of the result and redraws it in the
 * size chosen in the box. Preview, print and PDF all end in PassLayout::paint, so they share one
 * layout.
 */
#include "pass/ui/PassDialog.h"

#include "app/DialogStyle.h"
#include "app/PrintedPage.h"
#include "database/ServerClock.h"
#include "pass/PassCode.h"
#include "privacy/DeskSettings.h"
#include "storage/RecordPhoto.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// In the order of the enum, so that an index in the box equals the stored passSize; the
// constructor's setCurrentIndex relies on it.
constexpr PassLayout::Size sizes[] = {PassLayout::Size::Thermal80, PassLayout::Size::Card,
                                      PassLayout::Size::A6};

// The end of the visit's day, or the hours after the entry that the settings give.
QDateTime validUntil(const QString &entry, int hours)
{
    QDateTime at = QDateTime::fromString(entry, RecordFormat::dateTimeFormat);
    if (!at.isValid())
        at = ServerClock::now();
    // An entry of 2025-03-10 14:20:00 with 6 hours is valid until 20:20 that day; with 0 hours,
    // until 23:59.
    return hours > 0 ? at.addSecs(qint64(hours) * 3600) : QDateTime(at.date(), QTime(23, 59));
}

PrintedPage::Paint painterOf(const PassLayout::Pass &pass, PassLayout::Size size)
{
    // The pass is held by reference, so the callable must not outlive it; the size is copied.
    return [&pass, size](QPainter &painter, const QRectF &page) {
        PassLayout::paint(painter, page, size, pass);
    };
}

} // namespace

bool PassDialog::passOf(const AccessRecord &record, PassLayout::Pass *pass, QString *error)
{
    // All three reads come before the first write to *pass, so a false return leaves it as it was.
    QByteArray secret;
    if (!PassCode::loadSecret(&secret, error))
        return false;
    bool read = false;
    const DeskSettings::Values settings = DeskSettings::load(&read, error);
    // load hands back defaults even after a failed read, so the flag decides; otherwise a pass
    // could carry a validity that nobody set.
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
    return PrintedPage::writePdf(path, PassLayout::pageMillimetres(size),
                                 QStringLiteral("Crachá ") + pass.code, painterOf(pass, size),
                                 error);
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
    layout->addLayout(PrintedPage::createButtons(
        this, [this] { savePdf(); }, [this] { print(); }));
    // Connected once the box is filled and the label exists: adding the first item changes the
    // index, which would call showPreview with preview still null. The first picture is therefore
    // asked for by hand.
    connect(sizeBox, &QComboBox::currentIndexChanged, this, &PassDialog::showPreview);
    showPreview();
}

PassLayout::Size PassDialog::size() const
{
    return PassLayout::Size(sizeBox->currentData().toInt());
}

void PassDialog::showPreview()
{
    // Scaled to the label's minimum size and not its current one, so the picture stays the same
    // when the dialog grows. An A6 page fills the 420 pixels of height and about 298 of the width.
    const QImage image = PassLayout::render(size(), pass, 150);
    preview->setPixmap(QPixmap::fromImage(image).scaled(preview->minimumSize(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void PassDialog::print()
{
    PrintedPage::print(this, PassLayout::pageMillimetres(size()), painterOf(pass, size()));
}

void PassDialog::savePdf()
{
    // The suggested name drops the id's "#": "#TX-123" gives cracha-TX-123.pdf. The removal works
    // on a copy, as the pass is const.
    PrintedPage::savePdf(
        this,
        QDir::home().filePath(QStringLiteral("cracha-%1.pdf").arg(QString(pass.code).remove(u'#'))),
        PassLayout::pageMillimetres(size()), QStringLiteral("Crachá ") + pass.code,
        painterOf(pass, size()),
        {QStringLiteral("Salvar Crachá"), QStringLiteral("Crachá Salvo"),
         QStringLiteral("O crachá foi salvo em %1."),
         QStringLiteral("Falha ao gravar o crachá em %1:\n%2")});
}
