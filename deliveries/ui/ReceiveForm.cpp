/*
 * Takes in parcels one after another: the fields and the photo are gathered into a
 * DeliveryStore::Parcel, stored, and the form is made ready for the next one. The text of the unit
 * field drives both the completions and the list of residents. Camera frames arrive by
 * subscription and go to the photo label as long as taken is null; a photo taken freezes the
 * picture until it is discarded or its parcel is stored. When a store fails, nothing is cleared,
 * and received is emitted only after a success.
 */
#include "deliveries/ui/ReceiveForm.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/Theme.h"
#include "codes/ui/CodeReaderDialog.h"
#include "deliveries/DeliveryStore.h"

#include <QBuffer>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

const QSize photoShown(192, 144);

// The photo as stored: at most 640 × 480, as JPEG.
QByteArray jpegOf(const QImage &photo)
{
    // No photo gives no bytes, so a parcel can be stored without one.
    if (photo.isNull())
        return {};
    // Only a picture too large is scaled, keeping its proportions: 1280 × 720 becomes 640 × 360,
    // while 320 × 240 stays as it is.
    const QImage fitted =
        photo.width() > 640 || photo.height() > 480
            ? photo.scaled(640, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : photo;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fitted.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace

// Members are initialised in the order the header declares them, so listing must stay declared
// before units, which is built from the form's own copy and not from the argument.
ReceiveForm::ReceiveForm(const UserInfo &user, const UnitStore::Listing &units,
                         const CameraLink &camera, QWidget *parent)
    : QDialog(parent)
    , user(user)
    , listing(units)
    , units(listing)
    , camera(camera)
{
    setWindowTitle(QStringLiteral("Receber Encomenda"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(createFields(), 1);
    row->addWidget(createPhoto());
    layout->addLayout(row);
    receivedNote = new QLabel;
    receivedNote->setObjectName(QStringLiteral("ReceivedNote"));
    layout->addWidget(receivedNote);
    layout->addWidget(createButtons());
    // Subscribed last, because both callbacks use the photo label and the two camera buttons,
    // which createFields and createPhoto have to make first.
    if (camera) {
        camera.subscribe(
            this, [this](const QImage &frame) { showLive(frame); },
            [this](bool available) { setCameraAvailable(available); });
    } else {
        // Without a link no callback will come, so the form puts itself in the state of a camera
        // that is away.
        setCameraAvailable(false);
    }
}

QWidget *ReceiveForm::createFields()
{
    auto *box = new QWidget;
    auto *fields = new QFormLayout(box);
    fields->setContentsMargins(0, 0, 0, 0);
    unitEdit = new QLineEdit;
    unitEdit->setPlaceholderText(QStringLiteral("Ex.: A101, 101 bloco A"));
    unitList = new QStringListModel(this);
    auto *unitCompleter = new QCompleter(unitList, this);
    // The directory has already chosen what fits the text typed. The completer's own prefix filter
    // would drop an entry that is written differently from what was typed.
    unitCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    unitEdit->setCompleter(unitCompleter);
    residentBox = new QComboBox;
    residentBox->setObjectName(QStringLiteral("ResidentBox"));
    carrierEdit = new QLineEdit;
    auto *carrierCompleter = new QCompleter(DeliveryStore::carriers(), this);
    carrierCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    carrierCompleter->setFilterMode(Qt::MatchContains);
    carrierEdit->setCompleter(carrierCompleter);
    codeEdit = new QLineEdit;
    codeEdit->setObjectName(QStringLiteral("CodeEdit"));
    codeEdit->setPlaceholderText(QStringLiteral("Digite ou leia o código da etiqueta"));
    readButton = new QPushButton(QStringLiteral("📷 Ler Código"));
    readButton->setObjectName(QStringLiteral("BtnNeutral"));
    // In a dialog a push button is auto-default unless told otherwise, and could take the Enter
    // meant for "Receber". The other buttons beside the default one are set likewise.
    readButton->setAutoDefault(false);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(codeEdit, 1);
    codeRow->addWidget(readButton);
    descriptionEdit = new QLineEdit;
    fields->addRow(QStringLiteral("Unidade:"), unitEdit);
    fields->addRow(QStringLiteral("Morador:"), residentBox);
    fields->addRow(QStringLiteral("Transportadora:"), carrierEdit);
    fields->addRow(QStringLiteral("Código:"), codeRow);
    fields->addRow(QStringLiteral("Descrição:"), descriptionEdit);
    // The completions follow typing alone (textEdited), while the residents follow every change of
    // the text (textChanged), so that a unit picked from the popup, which sets the text by
    // program, also brings its residents.
    connect(unitEdit, &QLineEdit::textEdited, this,
            [this](const QString &typed) { unitList->setStringList(units.completions(typed)); });
    connect(unitEdit, &QLineEdit::textChanged, this, &ReceiveForm::showResidents);
    connect(readButton, &QPushButton::clicked, this, &ReceiveForm::readCode);
    // Called once by hand, as no text has changed yet: it puts the "—" entry in the empty box.
    showResidents();
    return box;
}

QWidget *ReceiveForm::createPhoto()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    photoLabel = new QLabel(QStringLiteral("Aguardando\nCâmera..."));
    photoLabel->setObjectName(QStringLiteral("ParcelPhoto"));
    photoLabel->setAlignment(Qt::AlignCenter);
    photoLabel->setFixedSize(photoShown);
    photoLabel->setStyleSheet(
        Theme::sheet(QStringLiteral("border: 2px dashed @line; background-color: @inset; "
                                    "border-radius: 8px; color: @muted;")));
    photoButton = new QPushButton(QStringLiteral("📷 Fotografar"));
    photoButton->setObjectName(QStringLiteral("BtnNeutral"));
    photoButton->setAutoDefault(false);
    layout->addWidget(photoLabel);
    layout->addWidget(photoButton);
    layout->addStretch(1);
    connect(photoButton, &QPushButton::clicked, this, &ReceiveForm::takePhoto);
    return box;
}

QWidget *ReceiveForm::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    close->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Receber"));
    // Enter in a field presses this button, which is how a USB reader that ends its code with
    // Enter receives the parcel.
    save->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(save);
    // Closing undoes nothing: each parcel was stored when "Receber" was pressed.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(save, &QPushButton::clicked, this, &ReceiveForm::receive);
    return row;
}

// Rebuilds the box from nothing at each change, so a resident chosen for one unit can't remain for
// another. A text that names no unit leaves just "—", whose id 0 stands for no resident chosen.
void ReceiveForm::showResidents()
{
    residentBox->clear();
    residentBox->addItem(QStringLiteral("—"), 0);
    if (const auto named = units.unitNamed(unitEdit->text())) {
        for (const UnitStore::Resident &r : listing.residents) {
            if (r.unit == named->id && r.active)
                residentBox->addItem(r.name, r.id);
        }
    }
}

void ReceiveForm::receive()
{
    // The text is looked up again here, since it may be half typed or name no unit; the parcel
    // takes the id found and not the text.
    const std::optional<UnitStore::Unit> named = units.unitNamed(unitEdit->text());
    if (!named) {
        showMessage(this, QStringLiteral("Unidade Inválida"),
                    QStringLiteral("Escolha uma das unidades ativas."), QMessageBox::Warning);
        unitEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    DeliveryStore::Parcel p;
    p.unit = named->id;
    p.unitShown = named->name.display();
    // 0 when "—" is selected.
    p.resident = residentBox->currentData().toInt();
    p.carrier = carrierEdit->text().simplified();
    p.code = codeEdit->text().trimmed();
    p.description = descriptionEdit->text().simplified();
    p.photo = jpegOf(taken);
    const StoreResult result = DeliveryStore::receive(p, user.login);
    if (!result.ok) {
        // Everything typed stays for another try.
        showMessage(this, result.title, result.message, result.notice);
        return;
    }
    emit received();
    // The next parcel of the same delivery: the unit and the carrier stay.
    receivedNote->setText(
        QStringLiteral("Recebida para %1%2.")
            .arg(p.unitShown, p.code.isEmpty() ? QString() : QStringLiteral(": ") + p.code));
    // The unit's text is left alone, so showResidents doesn't run and the resident chosen stays
    // selected too.
    codeEdit->clear();
    descriptionEdit->clear();
    // A null photo lets showLive draw again; otherwise this picture would also be stored with the
    // next parcel.
    taken = QImage();
    photoButton->setText(QStringLiteral("📷 Fotografar"));
    codeEdit->setFocus(Qt::OtherFocusReason);
}

void ReceiveForm::readCode()
{
    CodeReaderDialog reader({QStringLiteral("Ler Código"), QStringLiteral("📷 Ler Código"),
                             QStringLiteral("Mostre à câmera o código de barras ou o QR code da "
                                            "etiqueta.")},
                            Codes::Kind::Label, {}, this);
    // The lambda holds the local reader by reference, which is valid because exec returns before
    // the reader goes out of scope. The handler and the camera are set first, as exec blocks until
    // the dialog closes.
    const auto fill = [this, &reader](const QString &content) {
        codeEdit->setText(content.trimmed());
        reader.accept();
        return QString();
    };
    reader.setHandle(fill);
    reader.useCamera(camera);
    reader.exec();
    descriptionEdit->setFocus(Qt::OtherFocusReason);
}

void ReceiveForm::takePhoto()
{
    // A second press goes back to the live picture.
    if (!taken.isNull()) {
        taken = QImage();
        photoButton->setText(QStringLiteral("📷 Fotografar"));
        return;
    }
    // With no camera or no picture, taken stays null, so the label goes on showing live frames and
    // the button keeps its text.
    taken = camera ? camera.photo() : QImage();
    if (taken.isNull())
        return;
    // Only the copy on view is reduced; taken keeps its size for jpegOf.
    photoLabel->setPixmap(QPixmap::fromImage(taken).scaled(photoShown, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
    photoButton->setText(QStringLiteral("🔄 Descartar Foto"));
}

void ReceiveForm::showLive(const QImage &frame)
{
    // Frames keep coming while a photo is held and are dropped here, or the next one would cover
    // it.
    if (!taken.isNull())
        return;
    photoLabel->setPixmap(QPixmap::fromImage(frame).scaled(photoShown, Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

void ReceiveForm::setCameraAvailable(bool available)
{
    photoButton->setEnabled(available);
    readButton->setEnabled(available);
    // A photo already taken stays on view and is still stored with the parcel. The text replaces
    // the last live frame, and the first frame after the camera returns replaces the text.
    if (!available && taken.isNull())
        photoLabel->setText(QStringLiteral("Câmera indisponível"));
}
