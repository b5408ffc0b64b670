/*
 * Builds the fields for one new authorisation and checks them when it is saved. The unit's text
 * drives the resident box: each change looks the unit up again and refills the box with that
 * unit's residents who may authorise. Saving stops at the first field refused, with a message and
 * the focus on it. The result is stored only after the last check, just before the dialog is
 * accepted, so a refusal leaves the form open with what was typed.
 */
#include "expected/ui/ExpectedForm.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "visitors/VisitorDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTimeEdit>
#include <QVBoxLayout>

// The directory is kept by reference and must outlive the form; the time is copied.
ExpectedForm::ExpectedForm(const UnitDirectory &units, const QDateTime &now, QWidget *parent)
    : QDialog(parent)
    , units(units)
    , now(now)
{
    setWindowTitle(QStringLiteral("Nova Autorização"));
    setStyleSheet(dialogStyleSheet());
    createFields();
}

void ExpectedForm::createFields()
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    unitEdit = new QLineEdit;
    unitEdit->setObjectName(QStringLiteral("UnitEdit"));
    unitEdit->setPlaceholderText(QStringLiteral("Ex.: A101, 101 bloco A"));
    auto *unitList = new QStringListModel(this);
    auto *completer = new QCompleter(unitList, this);
    // The directory has already picked the suggestions for the text. The completer's usual prefix
    // filter would drop those that do not begin with what was typed, as "A101" need not begin a
    // unit's name as shown.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    unitEdit->setCompleter(completer);
    // textEdited comes only from typing, so picking a suggestion does not rebuild the list;
    // textChanged below comes from both, so the residents follow either way.
    connect(unitEdit, &QLineEdit::textEdited, this, [this, unitList](const QString &text) {
        unitList->setStringList(this->units.completions(text));
    });
    connect(unitEdit, &QLineEdit::textChanged, this, &ExpectedForm::unitChanged);
    residentBox = new QComboBox;
    residentBox->setObjectName(QStringLiteral("ResidentBox"));
    nameEdit = new QLineEdit;
    documentEdit = new QLineEdit;
    plateEdit = new QLineEdit;
    // From now to the day's end, as an announcement at the intercom is for today.
    fromEdit = new QDateTimeEdit(now);
    untilEdit = new QDateTimeEdit(QDateTime(now.date(), QTime(23, 59)));
    auto *days = new QHBoxLayout;
    // A box's position becomes its bit in the weekday mask, so Monday must stay first and Sunday
    // last.
    for (const char *day : {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"}) {
        auto *box = new QCheckBox(QString::fromUtf8(day));
        dayBoxes << box;
        days->addWidget(box);
    }
    hoursBox = new QCheckBox(QStringLiteral("Somente das"));
    hoursFromEdit = new QTimeEdit(QTime(8, 0));
    hoursUntilEdit = new QTimeEdit(QTime(17, 0));
    auto *hours = new QHBoxLayout;
    hours->addWidget(hoursBox);
    hours->addWidget(hoursFromEdit);
    hours->addWidget(new QLabel(QStringLiteral("às")));
    hours->addWidget(hoursUntilEdit);
    hours->addStretch(1);
    singleUseBox = new QCheckBox(QStringLiteral("Uso único"));
    singleUseBox->setChecked(true);
    noteEdit = new QLineEdit;
    fields->addRow(QStringLiteral("Unidade:"), unitEdit);
    fields->addRow(QStringLiteral("Morador:"), residentBox);
    fields->addRow(QStringLiteral("Nome do visitante:"), nameEdit);
    fields->addRow(QStringLiteral("Documento:"), documentEdit);
    fields->addRow(QStringLiteral("Placa:"), plateEdit);
    fields->addRow(QStringLiteral("Válida de:"), fromEdit);
    fields->addRow(QStringLiteral("Válida até:"), untilEdit);
    fields->addRow(QStringLiteral("Dias (nenhum: todos):"), days);
    fields->addRow(QString(), hours);
    fields->addRow(QString(), singleUseBox);
    fields->addRow(QStringLiteral("Observação:"), noteEdit);
    layout->addLayout(fields);
    QPushButton *saveButton = nullptr;
    layout->addWidget(cancelSaveButtons(this, &saveButton));
    connect(saveButton, &QPushButton::clicked, this, &ExpectedForm::save);
    unitChanged();
}

void ExpectedForm::unitChanged()
{
    // Cleared before the lookup, so a text that names no unit leaves no resident of the previous
    // one. Refilling also drops an earlier choice: the first resident added becomes the current
    // one.
    residentBox->clear();
    const std::optional<UnitStore::Unit> unit = units.unitNamed(unitEdit->text());
    if (!unit)
        return;
    for (const UnitStore::Resident &resident : units.authorisingResidents(unit->id))
        residentBox->addItem(resident.name, resident.id);
}

void ExpectedForm::save()
{
    // Returns nothing, so a failed check can report and leave save() in one return statement.
    const auto refuse = [this](const QString &title, const QString &text, QWidget *field) {
        showMessage(this, title, text, QMessageBox::Warning);
        field->setFocus(Qt::OtherFocusReason);
    };
    const std::optional<UnitStore::Unit> unit = units.unitNamed(unitEdit->text());
    if (!unit)
        return refuse(QStringLiteral("Unidade Inválida"),
                      QStringLiteral("Escolha uma das unidades ativas."), unitEdit);
    // The first item added to an empty box is selected by itself, so a negative index means that
    // the unit has no resident to offer.
    if (residentBox->currentIndex() < 0)
        return refuse(QStringLiteral("Morador Obrigatório"),
                      QStringLiteral("Esta unidade não tem morador que possa autorizar "
                                     "visitantes."),
                      residentBox);
    const VisitorDocument::Stored document = VisitorDocument::fromTyped(documentEdit->text());
    if (!document.problem.isEmpty())
        return refuse(QStringLiteral("Documento Inválido"), document.problem, documentEdit);
    ExpectedStore::Authorisation a;
    a.unit = unit->id;
    a.unitShown = unit->name.display();
    // The id travels as the item's data, so two residents of the same name stay distinct.
    a.resident = residentBox->currentData().toInt();
    a.residentName = residentBox->currentText();
    a.name = nameEdit->text().simplified();
    a.document = document.text;
    a.plate = plateEdit->text().trimmed().toUpper();
    // Tested after the spaces are stripped, so a name or plate of blanks alone counts as empty.
    if (a.name.isEmpty() && a.document.isEmpty() && a.plate.isEmpty())
        return refuse(QStringLiteral("Visitante Obrigatório"),
                      QStringLiteral("Informe o nome, o documento ou a placa do visitante."),
                      nameEdit);
    a.from = fromEdit->dateTime();
    a.until = untilEdit->dateTime();
    // Equal start and end pass; only an end before the start is refused.
    if (a.until < a.from)
        return refuse(QStringLiteral("Período Inválido"),
                      QStringLiteral("O fim do período não pode ser anterior ao início."),
                      untilEdit);
    // Monday and Thursday give 1 + 8 = 9; with no box ticked the mask stays 0, which stands for
    // every day.
    for (int day = 0; day < dayBoxes.size(); ++day) {
        if (dayBoxes.at(day)->isChecked())
            a.weekdays |= 1 << day;
    }
    // Left unticked, both times stay null, which means the whole day whatever the two fields show.
    if (hoursBox->isChecked()) {
        a.hoursFrom = hoursFromEdit->time();
        a.hoursUntil = hoursUntilEdit->time();
        // Hours cannot run past midnight: 22:00 to 06:00 is refused, while equal times pass.
        if (a.hoursUntil < a.hoursFrom)
            return refuse(QStringLiteral("Horário Inválido"),
                          QStringLiteral("O horário final não pode ser anterior ao inicial."),
                          hoursUntilEdit);
    }
    a.singleUse = singleUseBox->isChecked();
    a.note = noteEdit->text().simplified();
    typed = a;
    accept();
}
