/*
 * Shows the shared desk settings in a form and saves them, warning first when new retention
 * periods would alter visits at once. The fields start from the values passed in, which are kept
 * in current as the baseline for comparison. Saving runs in a fixed order: compare, take the
 * server's time, preview the effect, ask, write, report. A failure or a refusal on the way returns
 * with the dialog still open and the typed values in place. Only a successful write updates the
 * baseline and the flag that the opener reads after the dialog closes.
 */
#include "privacy/ui/SettingsDialog.h"

#include "pass/ui/PassLayout.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/Theme.h"
#include "retention/RetentionJob.h"
#include "retention/SettingsUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The dialog sheet has no rule for number fields.
const char *const spinBoxRules =
    "QSpinBox { background-color: @canvas; color: @text; border: 1px solid @line; "
    "border-radius: 4px; padding: 6px; }";

// Both retention periods use this field, so 0 reads the same in each. The caller places the field
// in a layout, which gives it its parent.
QSpinBox *daysField(int days)
{
    auto *field = new QSpinBox;
    // The range has to come before the value: a new spin box stops at 99, so a stored 365 set
    // first would become 99.
    field->setRange(0, DeskSettings::maxDays);
    // 0 keeps for ever, and says so.
    field->setSpecialValueText(QStringLiteral("Para sempre"));
    // The suffix follows ordinary numbers only: 30 reads "30 dias", while 0 is replaced whole by
    // the special text.
    field->setSuffix(QStringLiteral(" dias"));
    field->setValue(days);
    field->setMinimumWidth(160);
    return field;
}

// Writes one line for each count above zero, with separate wording for one and for several. With 1
// photo and 3 anonymised records it gives "1 registro perde a foto." and, below it, "3 registros
// são anonimizados" followed by the list of erased data. Two zero counts give an empty text, which
// save() avoids by asking only when the preview has any change.
QString changesNow(const RetentionJob::Counts &counts)
{
    QStringList lines;
    if (counts.photosRemoved == 1)
        lines << QStringLiteral("1 registro perde a foto.");
    else if (counts.photosRemoved > 1)
        lines << QStringLiteral("%1 registros perdem a foto.").arg(counts.photosRemoved);
    const QString erased =
        QStringLiteral(": nome, telefone, e-mail, placa, modelo e foto são apagados.");
    if (counts.recordsAnonymised == 1)
        lines << QStringLiteral("1 registro é anonimizado") + erased;
    else if (counts.recordsAnonymised > 1)
        lines << QStringLiteral("%1 registros são anonimizados").arg(counts.recordsAnonymised) +
                     erased;
    return lines.join(u'\n');
}

} // namespace

SettingsDialog::SettingsDialog(const UserInfo &user, const DeskSettings::Values &current,
                               QWidget *parent)
    : QDialog(parent)
    , user(user)
    , current(current)
{
    setWindowTitle(QStringLiteral("Configurações"));
    setStyleSheet(dialogStyleSheet() + Theme::sheet(spinBoxRules));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(15);
    layout->addWidget(createHeader());
    layout->addLayout(createFields());
    layout->addWidget(createButtons());
    // Has to come last: the button pointers are null until createButtons() has run.
    createConnections();
}

SettingsDialog::~SettingsDialog() = default;

QWidget *SettingsDialog::createHeader()
{
    return dialogHeader(
        QStringLiteral("⚙️ Configurações"),
        QStringLiteral("Valem para todas as estações. Fotos e dados pessoais de visitas mais "
                       "antigas que o período são apagados de hora em hora; a visita fica, com "
                       "código, datas e status. Com 0, guarda para sempre."));
}

QGridLayout *SettingsDialog::createFields()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(15);
    photoDays = daysField(current.photoDays);
    dataDays = daysField(current.dataDays);
    overstayHours = new QSpinBox;
    // Starts at 1, unlike the retention fields, so here 0 cannot be chosen and needs no special
    // text.
    overstayHours->setRange(1, DeskSettings::maxOverstayHours);
    overstayHours->setSuffix(QStringLiteral(" horas"));
    overstayHours->setValue(current.overstayHours);
    int row = 0;
    // Captures row by reference and advances it only with the field, so the caption and its field
    // share a row and the next call starts below them.
    const auto addRow = [&](const QString &caption, QWidget *field) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("Guardar fotos por (dias)"), photoDays);
    addRow(QStringLiteral("Guardar dados pessoais por (dias)"), dataDays);
    addRow(QStringLiteral("Permanência longa a partir de (horas)"), overstayHours);
    destinationRequired = new QCheckBox(QStringLiteral("Destino obrigatório"));
    destinationRequired->setChecked(current.destinationRequired);
    // The check box carries its own caption, so it bypasses addRow, sits in the field column and
    // has to advance row itself.
    grid->addWidget(destinationRequired, row++, 1);
    condominium = new QLineEdit(current.condominium);
    condominium->setMaxLength(80);
    addRow(QStringLiteral("Nome do condomínio"), condominium);
    passSize = new QComboBox;
    // The position in this list is what typedValues() hands back as passSize and what selects the
    // entry below. Reordering the sizes would give numbers already stored another meaning.
    for (const auto size :
         {PassLayout::Size::Thermal80, PassLayout::Size::Card, PassLayout::Size::A6})
        passSize->addItem(PassLayout::sizeName(size));
    passSize->setCurrentIndex(current.passSize);
    addRow(QStringLiteral("Tamanho do crachá"), passSize);
    passHours = new QSpinBox;
    passHours->setRange(0, DeskSettings::maxPassHours);
    passHours->setSuffix(QStringLiteral(" horas"));
    // Shown in place of "0 horas", because 0 is the lowest value of the range.
    passHours->setSpecialValueText(QStringLiteral("até o fim do dia"));
    passHours->setValue(current.passHours);
    addRow(QStringLiteral("Crachá válido por"), passHours);
    parcelDays = new QSpinBox;
    parcelDays->setRange(1, DeskSettings::maxDays);
    parcelDays->setSuffix(QStringLiteral(" dias"));
    parcelDays->setValue(current.parcelDays);
    addRow(QStringLiteral("Encomenda em atraso após"), parcelDays);
    return grid;
}

QWidget *SettingsDialog::createButtons()
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addStretch(1);
    cancelButton = new QPushButton(QStringLiteral("Cancelar"));
    cancelButton->setObjectName(QStringLiteral("BtnCancel"));
    // A focused auto-default button would take Enter for itself; without it, Enter stays with the
    // default button, Salvar.
    cancelButton->setAutoDefault(false);
    saveButton = new QPushButton(QStringLiteral("Salvar"));
    saveButton->setDefault(true);
    for (QPushButton *button : {cancelButton, saveButton}) {
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
    }
    return buttons;
}

void SettingsDialog::createConnections()
{
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &SettingsDialog::save);
}

// The condominium's name is tidied before it is compared or saved: outer blanks go and inner runs
// shrink to one, so "  Solar   Sul " becomes "Solar Sul".
DeskSettings::Values SettingsDialog::typedValues() const
{
    return {photoDays->value(),
            dataDays->value(),
            overstayHours->value(),
            destinationRequired->isChecked(),
            condominium->text().simplified(),
            passSize->currentIndex(),
            passHours->value()};
}

void SettingsDialog::save()
{
    const DeskSettings::Values typed = typedValues();
    // Equal values close the dialog without asking the server for anything, and recordsChanged
    // stays false, so the opener reloads nothing.
    if (typed == current) {
        accept();
        return;
    }
    // The periods count back from the server's clock, never the desk's.
    QDateTime now;
    QString clockError;
    if (!RetentionJob::serverNow(&now, &clockError)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao contar os registros no PostgreSQL:\n") + clockError,
                    QMessageBox::Critical);
        return;
    }
    // When the periods are the same as before, as after a change to the name alone, both the
    // preview and the question are skipped.
    if (!typed.samePeriods(current)) {
        RetentionJob::Counts preview;
        QString error;
        // The same now goes to the preview and to the save, so the cut-off does not move while the
        // question waits. If the operator answers after ten minutes, the periods still count back
        // from the moment previewed.
        if (!RetentionJob::preview(typed, now, &preview, &error)) {
            showMessage(this, QStringLiteral("Erro ao Salvar"),
                        QStringLiteral("Falha ao contar os registros no PostgreSQL:\n") + error,
                        QMessageBox::Critical);
            return;
        }
        // Only what changes records at once needs the question; the dialog stays as typed.
        if (preview.any() && !askQuestion(this, QStringLiteral("Aplicar Períodos"),
                                          QStringLiteral("Com os novos períodos, agora mesmo:\n") +
                                              changesNow(preview) +
                                              QStringLiteral("\nEssa ação não pode ser desfeita."),
                                          {QStringLiteral("Aplicar"), ButtonColour::Red},
                                          {QStringLiteral("Cancelar"), ButtonColour::Neutral}))
            return;
    }
    RetentionJob::Counts applied;
    QString error;
    if (!SettingsUpdate::save(user.login, typed, now, &applied, &error)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao salvar as configurações no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    current = typed;
    // Set before accept(), from what the save reports and not from the preview, because the opener
    // reads it as soon as exec() returns.
    recordsChanged = applied.any();
    QString done = QStringLiteral("Configurações salvas.");
    // The counts are added to the message only when something was erased; otherwise it just
    // confirms the save.
    if (applied.any())
        done += QStringLiteral("\nFotos apagadas: %1. Registros anonimizados: %2.")
                    .arg(applied.photosRemoved)
                    .arg(applied.recordsAnonymised);
    showMessage(this, QStringLiteral("Sucesso"), done, QMessageBox::Information);
    accept();
}
