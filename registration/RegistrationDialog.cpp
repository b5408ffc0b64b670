#include "registration/RegistrationDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/Theme.h"
#include "database/ServerClock.h"
#include "expected/ui/ExpectedBand.h"
#include "registration/VisitorRecall.h"
#include "restrictions/ui/RestrictionBand.h"
#include "storage/RecordId.h"
#include "storage/VisitStatus.h"
#include "visitors/ui/VisitFields.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
namespace {

const char *const dialogStyle =
    "QDialog { background-color: @surface; }"
    "QLabel { color: @text; font-weight: bold; font-family: 'Segoe UI'; }"
    "QLineEdit, QDateTimeEdit { background-color: @canvas; color: @text; "
    "border: 1px solid @line; border-radius: 4px; padding: 6px; }"
    "QPushButton { background-color: @green; color: @white; border: none; border-radius: 6px; "
    "padding: 10px; font-weight: bold; }"
    "QPushButton:hover { background-color: @greenHover; }"
    "QPushButton#BtnCapture { background-color: @blue; }"
    "QPushButton#BtnCapture:hover { background-color: @blueHover; }"
    "QPushButton#BtnCaptureRetake { background-color: @red; }"
    "QPushButton#BtnCaptureRetake:hover { background-color: @redHover; }"
    "QPushButton#BtnCancel { background-color: @line; color: @text; "
    "border: 1px solid @muted; }"
    "QPushButton#BtnCancel:hover { background-color: @muted; color: @canvas; }";

const QString redBorder = Theme::sheet(QStringLiteral("border: 1px solid @invalid;"));
const QString waitingText = QStringLiteral("Aguardando\nCâmera...");
const QString noExitText = QStringLiteral("—");

// A time typed in shows no seconds, and keeps none: 10:00 is 10:00:00. The values set by the
// form itself (a stored visit's) keep theirs.
void dropUnseenSeconds(QDateTimeEdit *edit, const QDateTime &value)
{
    const QTime time = value.time();
    if (!edit->hasFocus() || (time.second() == 0 && time.msec() == 0))
        return;
    edit->setTime(QTime(time.hour(), time.minute()));
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// An empty masked phone is no phone; ten digits are a landline's, shown as such; anything else
// stays as typed.
QString phoneToStore(const QString &shown)
{
    QString digits;
    for (const QChar c : shown) {
        if (c.isDigit())
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    if (digits.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(digits.left(2), digits.mid(2, 4), digits.mid(6));
    return shown;
}
const QString unavailableText = QStringLiteral("Câmera indisponível");

// The lengths of the columns the fields are stored in, so that no text is refused by the store.
constexpr int nameLength = 100;
constexpr int emailLength = 100;
constexpr int plateLength = 20;
constexpr int modelLength = 50;

// A stored text longer than its field's limit is shown whole: the limit makes room for it.
void fill(QLineEdit *edit, const QString &text)
{
    if (edit->inputMask().isEmpty() && text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

} // namespace

RegistrationDialog::RegistrationDialog(QWidget *parent, const AccessRecord *record,
                                       VisitContext context)
    : QDialog(parent)
{
    setWindowTitle(record ? QStringLiteral("Atualizar Cadastro de Visitante")
                          : QStringLiteral("Novo Cadastro de Visitante"));
    setupUi(std::move(context));
    if (!record) {
        new VisitorRecall(this, phoneEdit, plateEdit, visitFields->documentField(),
                          [this](const AccessRecord &visit) { fillFromVisit(visit); });
        openingState = formState();
        return;
    }

    editMode = true;
    editRecordId = record->id;
    storedStatus = record->status;
    // What each widget shows after taking the value is what "unchanged" is compared with
    // later: a text the mask reshaped or a date the editor moved into its range counts as
    // unchanged, and then the stored value goes back as it was.
    const auto prefillText = [](QLineEdit *edit, const QString &stored) {
        fill(edit, stored);
        return Prefilled<QString>{stored, edit->text()};
    };
    nome = prefillText(nameEdit, record->nome);
    telefone = prefillText(phoneEdit, record->telefone);
    email = prefillText(emailEdit, record->email);
    placa = prefillText(plateEdit, record->placa);
    modelo = prefillText(modelEdit, record->modelo);
    // An unparseable date is invalid and ignored, so the editor keeps its opening value.
    const auto prefillDate = [](QDateTimeEdit *edit, const QString &stored) {
        edit->setDateTime(QDateTime::fromString(stored, RecordFormat::dateTimeFormat));
        return Prefilled<QDateTime>{stored, edit->dateTime()};
    };
    visitFields->showStored(*record);
    entrada = prefillDate(entryEdit, record->data_entrada);
    saida = prefillDate(exitEdit, record->data_saida);
    keptStoredPhoto = true;
    if (!record->imagem.isNull())
        holdRecordPhoto(record->imagem);
    openingState = formState();
}

RegistrationDialog::~RegistrationDialog() = default;

void RegistrationDialog::setupUi(VisitContext context)
{
    setStyleSheet(Theme::sheet(dialogStyle) + stepArrowsSheet());

    auto *mainLayout = new QHBoxLayout(this);

    auto *leftColumn = new QVBoxLayout;
    previewLabel = new QLabel(waitingText);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setFixedSize(previewSize);
    previewLabel->setStyleSheet(
        Theme::sheet(QStringLiteral("border: 2px dashed @line; background-color: "
                                    "@inset; border-radius: 8px; color: @muted;")));
    captureButton = new QPushButton(QStringLiteral("📸 Capturar Foto"));
    captureButton->setObjectName(QStringLiteral("BtnCapture"));
    leftColumn->addWidget(previewLabel);
    leftColumn->addWidget(captureButton);
    mainLayout->addLayout(leftColumn);
    mainLayout->addSpacing(20);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(10);
    int row = 0;
    const auto addRow = [form](int row, const QString &label, QWidget *field) {
        form->addWidget(new QLabel(label), row, 0);
        form->addWidget(field, row, 1);
    };

    nameEdit = new QLineEdit;
    nameEdit->setMaxLength(nameLength);
    // Letters of every script with their combining marks, and what names join them with.
    nameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[\\p{L}\\p{M}\\s'\u2019.\\-]+$")), this));
    addRow(row++, QStringLiteral("Nome Completo:"), nameEdit);
    // Under the name, what is wrong with it: missing, or a character it does not take.
    nameHint = new QLabel;
    nameHint->setObjectName(QStringLiteral("NameHint"));
    nameHint->setStyleSheet(Theme::sheet(QStringLiteral("color: @invalid; font-size: 12px;")));
    nameHint->hide();
    form->addWidget(nameHint, row++, 1);
    nameHintTimer = new QTimer(this);
    nameHintTimer->setSingleShot(true);
    nameHintTimer->setInterval(2000);
    connect(nameHintTimer, &QTimer::timeout, this, [this] { showNameHint(QString()); });
    nameEdit->installEventFilter(this);
    connect(nameEdit, &QLineEdit::inputRejected, this, [this] {
        if (!typing)
            return;
        showNameHint(
            refusedKey.isEmpty()
                ? QStringLiteral("Caractere não aceito no nome.")
                : QStringLiteral("O caractere “%1” não é aceito no nome.").arg(refusedKey));
        nameHintTimer->start();
    });
    visitFields = new VisitFields(this, std::move(context));
    row = visitFields->addRows(form, row);
    phoneEdit = new QLineEdit;
    phoneEdit->setInputMask(QStringLiteral("(99) 99999-9999;_"));
    phoneEdit->installEventFilter(this);
    addRow(row++, QStringLiteral("Telefone:"), phoneEdit);
    emailEdit = new QLineEdit;
    emailEdit->setMaxLength(emailLength);
    addRow(row++, QStringLiteral("E-mail:"), emailEdit);
    plateEdit = new QLineEdit;
    plateEdit->setMaxLength(plateLength);
    addRow(row++, QStringLiteral("Placa do Veículo:"), plateEdit);
    modelEdit = new QLineEdit;
    modelEdit->setMaxLength(modelLength);
    addRow(row++, QStringLiteral("Modelo:"), modelEdit);
    // The server's clock: a desk whose own clock is wrong proposes the right times. The editors
    // show no seconds, so the time proposed has none either.
    QDateTime now = ServerClock::now();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    entryEdit = new QDateTimeEdit(now);
    addRow(row++, QStringLiteral("Data/Hora Entrada:"), entryEdit);
    // A visit has no exit until one happens: the editor's lowest value stands for none.
    exitEdit = new QDateTimeEdit;
    exitEdit->setSpecialValueText(noExitText);
    exitEdit->setDateTime(exitEdit->minimumDateTime());
    exitEdit->installEventFilter(this);
    entryEdit->installEventFilter(this);
    // A click lands on the editor's line, inside it.
    if (auto *line = exitEdit->findChild<QLineEdit *>())
        line->installEventFilter(this);
    addRow(row++, QStringLiteral("Data/Hora Saída:"), exitEdit);
    for (QDateTimeEdit *edit : {entryEdit, exitEdit})
        connect(edit, &QDateTimeEdit::dateTimeChanged, this,
                [edit](const QDateTime &value) { dropUnseenSeconds(edit, value); });

    visitFields->watchVisitor(nameEdit, plateEdit);
    // The attempt is stored as it is: no photo, destination or host asked for.
    connect(visitFields, &VisitFields::denyChosen, this, [this] {
        denied = true;
        accept();
    });
    form->addWidget(visitFields->band(), row++, 0, 1, 2);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancelar"));
    // Enter on Cancel cancels; on the capture button, as in a field, it saves.
    cancelButton->setAutoDefault(true);
    captureButton->setAutoDefault(false);
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    cancelButton->setFixedSize(120, 40);
    auto *saveButton = new QPushButton(QStringLiteral("💾 Salvar Cadastro"));
    // At least this size, and as wide as its caption needs: nothing of it is cut off.
    saveButton->setMinimumSize(160, 40);
    saveButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Enter in a field saves through the checks; on a focused button, Enter presses that button.
    saveButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addSpacing(15);
    buttons->addWidget(saveButton);
    form->addLayout(buttons, row, 0, 1, 2);

    // Wide enough for a whole e-mail address of the usual length, and a full name.
    for (QLineEdit *edit : {nameEdit, emailEdit})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(
                                  QStringLiteral("visitante.sobrenome@exemplo.com.br")) +
                              24);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addLayout(form);
    mainLayout->addLayout(rightColumn);
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);

    connect(captureButton, &QPushButton::clicked, this, &RegistrationDialog::toggleCapture);
    // The photo is taken without leaving the field being typed in.
    captureButton->setToolTip(QStringLiteral("Atalhos: F3 ou Alt+C"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F3), QKeySequence(Qt::ALT | Qt::Key_C)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (captureButton->isEnabled())
                toggleCapture();
        });
    // The order in which the form is filled, the buttons last.
    QWidget *previous = nameEdit;
    QList<QWidget *> order = visitFields->fields();
    order << phoneEdit << emailEdit << plateEdit << modelEdit << entryEdit << exitEdit
          << captureButton << cancelButton << saveButton;
    for (QWidget *next : order) {
        setTabOrder(previous, next);
        previous = next;
    }
    nameEdit->setFocus(Qt::OtherFocusReason);
    connect(cancelButton, &QPushButton::clicked, this, &RegistrationDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &RegistrationDialog::validateAndAccept);
}

// A photo taken over from a record, held as if captured; the operator may take another.
void RegistrationDialog::holdRecordPhoto(const QImage &photo)
{
    capturedPhoto = photo;
    photoCaptured = true;
    showPhoto(capturedPhoto);
    captureButton->setText(QStringLiteral("🔄 Refazer Foto"));
    captureButton->setObjectName(QStringLiteral("BtnCaptureRetake"));
    setStyleSheet(styleSheet());
    showCameraState();
}

// The returning visitor's data from the last visit; the dates stay those of now.
void RegistrationDialog::fillFromVisit(const AccessRecord &visit)
{
    fill(nameEdit, visit.nome);
    fill(phoneEdit, visit.telefone);
    fill(emailEdit, visit.email);
    fill(plateEdit, visit.placa);
    fill(modelEdit, visit.modelo);
    visitFields->takeDocument(visit.documento);
    if (!visit.imagem.isNull())
        holdRecordPhoto(visit.imagem);
}

void RegistrationDialog::showPhoto(const QImage &photo)
{
    previewLabel->setPixmap(QPixmap::fromImage(photo).scaled(
        previewLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void RegistrationDialog::setPhotoSource(std::function<QImage()> source)
{
    photoSource = std::move(source);
}

void RegistrationDialog::setCameraAvailable(bool available)
{
    cameraAvailable = available;
    showCameraState();
}

// The preview's text while it shows no picture.
void RegistrationDialog::showCameraState()
{
    if (previewLabel->pixmap().isNull())
        previewLabel->setText(cameraAvailable ? waitingText : unavailableText);
    // No photo can be taken without a camera; one held may still be dropped.
    captureButton->setEnabled(cameraAvailable || photoCaptured);
    captureButton->setToolTip(cameraAvailable || photoCaptured
                                  ? QStringLiteral("Atalhos: F3 ou Alt+C")
                                  : QStringLiteral("A câmera não está disponível: verifique se "
                                                   "ela está conectada."));
}

// Everything the operator can change, to tell whether closing would lose any of it.
QVariantList RegistrationDialog::formState() const
{
    return QVariantList{nameEdit->text(),     phoneEdit->text(), emailEdit->text(),
                        plateEdit->text(),    modelEdit->text(), entryEdit->dateTime(),
                        exitEdit->dateTime(), photoCaptured,     capturedPhoto.cacheKey()} +
           visitFields->state();
}

void RegistrationDialog::reject()
{
    if (formState() != openingState &&
        !askQuestion(
            this, QStringLiteral("Descartar Cadastro"),
            QStringLiteral("Os dados digitados serão perdidos. Deseja descartar o cadastro?"),
            {QStringLiteral("Descartar"), ButtonColour::Red},
            {QStringLiteral("Continuar Editando"), ButtonColour::Neutral}))
        return;
    QDialog::reject();
}

void RegistrationDialog::updateLiveFeed(const QImage &img)
{
    if (photoCaptured)
        return;
    lastFrame = img;
    showPhoto(img);
}

void RegistrationDialog::toggleCapture()
{
    keptStoredPhoto = false;
    if (photoCaptured) {
        photoCaptured = false;
        capturedPhoto = QImage();
        captureButton->setText(QStringLiteral("📸 Capturar Foto"));
        captureButton->setObjectName(QStringLiteral("BtnCapture"));
        setStyleSheet(styleSheet());
        // No frame has come, and none may, to replace the dropped photo on view.
        if (!cameraAvailable || lastFrame.isNull()) {
            previewLabel->clear();
            showCameraState();
        }
        return;
    }
    if (lastFrame.isNull())
        return;

    if (photoSource)
        capturedPhoto = photoSource();
    if (capturedPhoto.isNull())
        capturedPhoto = lastFrame.copy();
    photoCaptured = true;
    captureButton->setText(QStringLiteral("🔄 Desfazer Captura"));
    captureButton->setObjectName(QStringLiteral("BtnCaptureRetake"));
    setStyleSheet(styleSheet());

    // The frozen frame fades in, so the operator sees that the photo was taken.
    auto *effect = new QGraphicsOpacityEffect(previewLabel);
    previewLabel->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity");
    animation->setDuration(200);
    animation->setStartValue(0.1);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RegistrationDialog::validateAndAccept()
{
    // Blanks alone, or a name of no letter at all, are no name.
    if (!hasLetter(nameEdit->text())) {
        nameEdit->setStyleSheet(redBorder);
        nameRequired = true;
        showNameHint(QString());
        nameEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A restricted visitor is let in only by an administrator's release.
    if (visitFields->blocked()) {
        visitFields->restrictionBand()->denyButton()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!visitFields->check())
        return;
    const QString email = emailEdit->text();
    if (!email.isEmpty() && (!email.contains(u'@') || !email.contains(u'.'))) {
        showMessage(this, QStringLiteral("E-mail Inválido"),
                    QStringLiteral("Por favor, digite um endereço de e-mail válido."),
                    QMessageBox::Warning);
        emailEdit->setStyleSheet(redBorder);
        return;
    }
    emailEdit->setStyleSheet(QString());
    // Dates an edit leaves as they were go back as stored, whatever the editors could show of
    // them: only a date the operator set is checked.
    const bool datesSet =
        !editMode || entryEdit->dateTime() != entrada.shown || exitEdit->dateTime() != saida.shown;
    if (datesSet && hasExit() && exitEdit->dateTime() < entryEdit->dateTime()) {
        showMessage(this, QStringLiteral("Data Inválida"),
                    QStringLiteral("A saída não pode ser anterior à entrada."),
                    QMessageBox::Warning);
        exitEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A typing slip in the date is asked about; the server's clock is the one that counts.
    if (entryEdit->dateTime() != entrada.shown &&
        entryEdit->dateTime() > ServerClock::now().addSecs(5 * 60) &&
        !askQuestion(this, QStringLiteral("Entrada no Futuro"),
                     QStringLiteral("A entrada está marcada para %1. Salvar assim mesmo?")
                         .arg(entryEdit->dateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                     {QStringLiteral("Salvar Assim Mesmo"), ButtonColour::Green},
                     {QStringLiteral("Cancelar"), ButtonColour::Neutral})) {
        entryEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (photoCaptured) {
        accept();
        return;
    }
    // Without a camera no photo can be taken: the desk goes on without one if the operator agrees.
    if (!cameraAvailable) {
        if (askQuestion(this, QStringLiteral("Sem Foto"),
                        QStringLiteral("A câmera não está disponível. Salvar o cadastro sem foto?"),
                        {QStringLiteral("Salvar sem Foto"), ButtonColour::Green},
                        {QStringLiteral("Cancelar"), ButtonColour::Neutral})) {
            // The record is stored without a photo, also when an edit opened with one whose
            // bytes could not be shown.
            keptStoredPhoto = false;
            accept();
        }
        return;
    }
    captureButton->setStyleSheet(Theme::sheet(QStringLiteral("border: 2px solid @invalid;")));
}

AccessRecord RegistrationDialog::getRecord()
{
    const auto text = [this](const QLineEdit *edit, const Prefilled<QString> &field) {
        return editMode && edit->text() == field.shown ? field.stored : edit->text();
    };
    const auto dateTime = [this](const QDateTimeEdit *edit, const Prefilled<QDateTime> &field) {
        if (editMode && edit->dateTime() == field.shown)
            return field.stored;
        // The lowest value is the exit's "none".
        if (edit == exitEdit && !hasExit())
            return QString();
        return edit->dateTime().toString(RecordFormat::dateTimeFormat);
    };

    AccessRecord rec;
    rec.id = editMode ? editRecordId : RecordId::draw(QDateTime::currentMSecsSinceEpoch());
    // What the operator typed, without the blanks around and between words; the plate in capitals.
    rec.nome =
        editMode && nameEdit->text() == nome.shown ? nome.stored : nameEdit->text().simplified();
    rec.telefone = editMode && phoneEdit->text() == telefone.shown
                       ? telefone.stored
                       : phoneToStore(phoneEdit->text());
    rec.email = text(emailEdit, email);
    rec.placa = editMode && plateEdit->text() == placa.shown
                    ? placa.stored
                    : plateEdit->text().trimmed().toUpper();
    rec.modelo = text(modelEdit, modelo);
    rec.data_entrada = dateTime(entryEdit, entrada);
    rec.data_saida = dateTime(exitEdit, saida);
    // The form has no status field: an edit keeps whatever the record had.
    rec.status = editMode ? storedStatus : QStringLiteral("AUTHORIZED");
    rec.imagem = capturedPhoto;
    visitFields->fillRecord(&rec);
    // A denied attempt ends as it begins.
    if (denied && !editMode) {
        rec.status = VisitStatus::denied;
        rec.data_saida = rec.data_entrada;
        rec.autorizacao = 0;
    }
    return rec;
}

// The hint under the name: this text, or, when empty, "Nome obrigatório" while the name was
// found missing and nothing otherwise.
void RegistrationDialog::showNameHint(const QString &text)
{
    if (nameRequired && hasLetter(nameEdit->text()))
        nameRequired = false;
    const QString shown = !text.isEmpty() ? text
                          : nameRequired  ? QStringLiteral("Nome obrigatório")
                                          : QString();
    nameHint->setText(shown);
    nameHint->setVisible(!shown.isEmpty());
}

bool RegistrationDialog::hasExit() const
{
    return exitEdit->dateTime() != exitEdit->minimumDateTime();
}

// An exit editor that shows "none" starts at the entry's time as soon as it is clicked or a digit
// is typed in it.
bool RegistrationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Tab leaves a date editor for the next field, as in the rest of the form; the editor's
    // sections are reached by typing on or with the arrows.
    // A click past the digits typed puts the cursor at the first one still free, where typing
    // goes on.
    if (watched == phoneEdit && event->type() == QEvent::MouseButtonRelease) {
        const qsizetype free = phoneEdit->displayText().indexOf(u'_');
        if (free >= 0 && phoneEdit->cursorPosition() > free && !phoneEdit->hasSelectedText())
            phoneEdit->setCursorPosition(int(free));
    }
    // The character a refusal names is the one just typed; a text the form itself puts in the
    // field (an edited or recalled visit's) is no refusal of anyone's.
    if (watched == nameEdit && event->type() == QEvent::KeyPress) {
        refusedKey = static_cast<QKeyEvent *>(event)->text();
        typing = true;
    }
    if (watched == nameEdit && event->type() == QEvent::KeyRelease)
        typing = false;
    if ((watched == entryEdit || watched == exitEdit) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab &&
                               !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if ((watched == exitEdit || watched->parent() == exitEdit) && !hasExit()) {
        bool starts = event->type() == QEvent::MouseButtonPress;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            starts = (!key->text().isEmpty() && key->text().at(0).isDigit()) ||
                     key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        }
        if (starts) {
            exitEdit->setDateTime(entryEdit->dateTime());
            // The click or the digit has started it; the digit is not typed over the date.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

RecordStore::Release RegistrationDialog::release() const
{
    return denied ? RecordStore::Release() : visitFields->release();
}

void RegistrationDialog::setRestrictions(const QList<RestrictionStore::Restriction> &restrictions)
{
    denied = false;
    visitFields->setRestrictions(restrictions);
}

void RegistrationDialog::useAuthorisation(const ExpectedStore::Authorisation &authorisation)
{
    visitFields->useAuthorisation(authorisation);
}

bool RegistrationDialog::photoChanged() const
{
    return !keptStoredPhoto;
}
