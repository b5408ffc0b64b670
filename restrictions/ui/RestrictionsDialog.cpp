/*
 * Lists the restrictions in force and lets the user enter or lift one through RestrictionStore.
 * Each reload fills the member shown and the table's rows from the same listing, so a row number
 * leads from the selection back to its restriction. A new one is typed in a modal form that checks
 * the fields before it closes, and a lift first asks for a reason. After either has gone to the
 * store, refused or not, the list is read again, so the table follows the database and not what
 * was typed here.
 */
#include "restrictions/ui/RestrictionsDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/ReasonPrompt.h"
#include "database/ServerClock.h"
#include "units/UnitDirectory.h"
#include "visitors/VisitorDocument.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Joins what is filled in and skips the rest, so no stray separator appears: document 123 and
// plate ABC1D23 without a name give "123 · ABC1D23".
QString whoText(const RestrictionStore::Restriction &r)
{
    QStringList parts;
    for (const QString &part : {r.name, r.document, r.plate}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

// "Nova Restrição": whom, why, optionally the unit that asked and the end. False when given up.
bool restrictionForm(QWidget *parent, const UnitDirectory &units,
                     RestrictionStore::Restriction *typed)
{
    // The form lives on the stack and the save handler captures the locals by reference; that
    // holds because exec() does not return until the form is closed.
    QDialog form(parent);
    form.setWindowTitle(QStringLiteral("Nova Restrição"));
    form.setStyleSheet(dialogStyleSheet() + stepArrowsSheet());
    auto *layout = new QVBoxLayout(&form);
    auto *fields = new QFormLayout;
    auto *name = new QLineEdit;
    auto *document = new QLineEdit;
    auto *plate = new QLineEdit;
    auto *reason = new QLineEdit;
    reason->setMaxLength(300);
    auto *unit = new QLineEdit;
    unit->setPlaceholderText(QStringLiteral("nenhuma"));
    auto *unitList = new QStringListModel(&form);
    auto *completer = new QCompleter(unitList, &form);
    // The directory has already chosen the matches for the text, so the completer shows them as
    // they come; its own filtering by prefix could drop some of them.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    unit->setCompleter(completer);
    // textEdited comes only from typing, so taking a suggestion, which sets the text by code, does
    // not rebuild the list.
    QObject::connect(unit, &QLineEdit::textEdited, &form, [&units, unitList](const QString &text) {
        unitList->setStringList(units.completions(text));
    });
    auto *noEnd = new QCheckBox(QStringLiteral("Para sempre"));
    noEnd->setChecked(true);
    auto *until = new QDateTimeEdit(ServerClock::now().addDays(30));
    // The box was checked before the connection below exists, so the matching disabled state has
    // to be set by hand.
    until->setEnabled(false);
    QObject::connect(noEnd, &QCheckBox::toggled, until, &QWidget::setDisabled);
    fields->addRow(QStringLiteral("Nome completo:"), name);
    fields->addRow(QStringLiteral("Documento:"), document);
    fields->addRow(QStringLiteral("Placa:"), plate);
    fields->addRow(QStringLiteral("Motivo:"), reason);
    fields->addRow(QStringLiteral("Unidade que pediu:"), unit);
    fields->addRow(QStringLiteral("Válida até:"), until);
    fields->addRow(QString(), noEnd);
    layout->addLayout(fields);
    QPushButton *save = nullptr;
    layout->addWidget(cancelSaveButtons(&form, &save));
    QObject::connect(save, &QPushButton::clicked, &form, [&] {
        // Returns nothing, so "return refuse(...)" leaves the handler before accept(): the form
        // stays open with what was typed, and the cursor goes to the field at fault.
        const auto refuse = [&form](const QString &title, const QString &text, QWidget *field) {
            showMessage(&form, title, text, QMessageBox::Warning);
            field->setFocus(Qt::OtherFocusReason);
        };
        RestrictionStore::Restriction r;
        r.name = name->text().simplified();
        // The document is kept in the form VisitorDocument gives it, not as typed; a problem it
        // reports stops the save.
        const VisitorDocument::Stored stored = VisitorDocument::fromTyped(document->text());
        if (!stored.problem.isEmpty())
            return refuse(QStringLiteral("Documento Inválido"), stored.problem, document);
        r.document = stored.text;
        // Separators inside the plate stay: " abc-1d23 " becomes "ABC-1D23", which the server's
        // zandrel_codigo compares as ABC1D23.
        r.plate = plate->text().trimmed().toUpper();
        // Tested after the clean-up, so a field of blanks counts as empty. The table's CHECK
        // demands one of the three as well; here the user is told before anything is sent.
        if (r.name.isEmpty() && r.document.isEmpty() && r.plate.isEmpty())
            return refuse(QStringLiteral("Pessoa Obrigatória"),
                          QStringLiteral("Informe o nome completo, o documento ou a placa."), name);
        r.reason = reason->text().simplified();
        if (r.reason.isEmpty())
            return refuse(QStringLiteral("Motivo Obrigatório"),
                          QStringLiteral("Informe o motivo da restrição."), reason);
        // Left blank, the unit stays 0, for none. Any other text must name a unit the directory
        // knows, so a half-typed name is refused and not silently dropped.
        if (!unit->text().trimmed().isEmpty()) {
            const std::optional<UnitStore::Unit> named = units.unitNamed(unit->text());
            if (!named)
                return refuse(QStringLiteral("Unidade Inválida"),
                              QStringLiteral("Escolha uma das unidades ativas, ou nenhuma."), unit);
            r.unit = named->id;
            r.unitShown = named->name.display();
        }
        // While "Para sempre" is checked, the date in the disabled field is ignored and until
        // stays null, which means no end.
        if (!noEnd->isChecked())
            r.until = until->dateTime();
        *typed = r;
        // Reached only when every check has passed, so the caller's restriction is written just in
        // the case where the function returns true.
        form.accept();
    });
    return form.exec() == QDialog::Accepted;
}

} // namespace

RestrictionsDialog::RestrictionsDialog(const UserInfo &user, QWidget *parent)
    : QDialog(parent)
    , user(user)
{
    setWindowTitle(QStringLiteral("Restrições"));
    setStyleSheet(dialogStyleSheet());
    resize(980, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(
        QStringLiteral("⛔ Restrições"),
        QStringLiteral(
            "Quem não pode entrar: o cadastro de cada visita é conferido com esta lista, "
            "nesta estação e no servidor.")));
    model = new QStandardItemModel(0, 5, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Pessoa"), QStringLiteral("Motivo"),
                                      QStringLiteral("Unidade"), QStringLiteral("Válida até"),
                                      QStringLiteral("Registrada por")});
    table = dialogTable(model);
    QHeaderView *header = table->horizontalHeader();
    // The mode for all columns comes first, as it would overwrite the two set singly after it:
    // person and reason share the spare width, the others fit their contents.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(table, 1);
    emptyNote = new QLabel(QStringLiteral("Nenhuma restrição em vigor."));
    emptyNote->setAlignment(Qt::AlignCenter);
    layout->addWidget(emptyNote);
    // Creates liftButton, which the selection handler below and reload() both use, so it has to
    // come before them.
    layout->addWidget(createButtons());
    // The connection is to the selection model the table has now; giving the table another model
    // would bring a new one and leave this handler behind.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { liftButton->setEnabled(chosen() != nullptr); });
    reload();
}

// Besides returning the row, it sets liftButton. The row has no parent until the caller adds it to
// the layout.
QWidget *RestrictionsDialog::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *add = new QPushButton(QStringLiteral("➕ Nova Restrição"));
    liftButton = new QPushButton(QStringLiteral("✅ Levantar"));
    liftButton->setObjectName(QStringLiteral("BtnNeutral"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {add, liftButton, close})
        button->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(liftButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(add, &QPushButton::clicked, this, &RestrictionsDialog::addRestriction);
    connect(liftButton, &QPushButton::clicked, this, &RestrictionsDialog::liftChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// When the listing fails, the message is shown and both shown and the table keep their previous
// contents, still matching each other.
bool RestrictionsDialog::reload()
{
    const RestrictionStore::Listing listing = RestrictionStore::inForce();
    if (!listing.ok) {
        showMessage(this, listing.title, listing.message, listing.notice);
        return false;
    }
    // From here until the rows are refilled, shown and the table can disagree, and selection
    // changes may call chosen() meanwhile; its range check covers that.
    shown = listing.restrictions;
    model->removeRows(0, model->rowCount());
    for (const RestrictionStore::Restriction &r : std::as_const(shown))
        model->appendRow(
            {dialogItem(whoText(r)), dialogItem(r.reason), dialogItem(r.unitShown),
             dialogItem(r.until.isValid() ? r.until.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                          : QStringLiteral("Para sempre")),
             dialogItem(
                 QStringLiteral("%1 em %2")
                     .arg(r.createdBy, r.createdAt.toString(QStringLiteral("dd/MM/yyyy"))))});
    emptyNote->setVisible(shown.isEmpty());
    // Selects the newest, as the listing comes newest first.
    if (!shown.isEmpty())
        table->selectRow(0);
    // Set directly too, because a list that was empty and stays empty changes no selection, and
    // the button would keep its enabled state.
    liftButton->setEnabled(chosen() != nullptr);
    return true;
}

// The pointer leads into shown and holds only until the next reload(); copy the restriction to
// keep it longer. Null when no row is selected or the row is past the end, such as row 4 when
// shown has 3 entries.
const RestrictionStore::Restriction *RestrictionsDialog::chosen() const
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= shown.size())
        return nullptr;
    return &shown.at(rows.first().row());
}

void RestrictionsDialog::addRestriction()
{
    // The units are read anew for each form, so the choice is among the present ones; if that
    // fails, the form does not open.
    const UnitStore::Listing listing = UnitStore::list();
    if (!listing.ok) {
        showMessage(this, listing.title, listing.message, listing.notice);
        return;
    }
    // The form's completion handler holds a reference to this directory, so it has to outlive the
    // restrictionForm call.
    const UnitDirectory units(listing);
    RestrictionStore::Restriction typed;
    if (!restrictionForm(this, units, &typed))
        return;
    const StoreResult result = RestrictionStore::add(typed, user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    // Runs after a failure as well, to show what the database holds now.
    reload();
}

void RestrictionsDialog::liftChosen()
{
    const RestrictionStore::Restriction *r = chosen();
    if (!r)
        return;
    // A copy, since the prompt below waits for the user and a pointer into shown would not survive
    // the list being replaced.
    const RestrictionStore::Restriction lifted = *r;
    const QString reason =
        askReason(this, {QStringLiteral("Levantar Restrição"), QStringLiteral("Motivo:"),
                         QStringLiteral("Informe o motivo para levantar a restrição."), QString()});
    // An empty reason ends it here, with nothing sent to the store; the server's trigger would
    // refuse a blank one with ZE012.
    if (reason.isEmpty())
        return;
    const StoreResult result = RestrictionStore::lift(lifted, reason, user.login);
    // One refusal to expect is a restriction another desk lifted while this list was open; the
    // reload below then takes it off the table.
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    reload();
}
