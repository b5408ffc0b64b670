/*
 * Keeps a list of today's authorisations and a table whose row n shows element n of it, so a
 * selected row leads back to its authorisation by index. A successful reload replaces the list and
 * the rows together, and the selection then decides which buttons are enabled. Adding and revoking
 * go through the store and reload afterwards whether or not it agreed. Registering writes nothing:
 * it copies the choice and accepts the dialog, and the caller reads the copy.
 */
#include "expected/ui/ExpectedDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/ReasonPrompt.h"
#include "database/ServerClock.h"
#include "expected/ui/ExpectedForm.h"
#include "units/UnitDirectory.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Empty parts are skipped together with their separator: a name and a plate without a document
// give "Ana · ABC1D23".
QString visitorText(const ExpectedStore::Authorisation &a)
{
    QStringList parts;
    for (const QString &part : {a.name, a.document, a.plate}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

} // namespace

ExpectedDialog::ExpectedDialog(const UserInfo &user, QWidget *parent)
    : QDialog(parent)
    , user(user)
{
    setWindowTitle(QStringLiteral("Visitantes Esperados"));
    setStyleSheet(dialogStyleSheet());
    resize(980, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(
        QStringLiteral("📋 Esperados"),
        QStringLiteral("As autorizações dos moradores para hoje: as válidas agora primeiro, depois "
                       "as que valem mais tarde.")));
    model = new QStandardItemModel(0, 5, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Unidade"), QStringLiteral("Morador"),
                                      QStringLiteral("Visitante"), QStringLiteral("Período"),
                                      QStringLiteral("Situação")});
    table = dialogTable(model);
    // The unit, the resident and the status keep their width; the visitor and the period, the
    // longest texts, share the rest.
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(table, 1);
    emptyNote = new QLabel(QStringLiteral("Nenhum visitante esperado para hoje."));
    emptyNote->setAlignment(Qt::AlignCenter);
    layout->addWidget(emptyNote);
    layout->addWidget(createButtons());
    // A view gets a new selection model whenever its model is set, so giving the table another
    // model later would lose this connection.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ExpectedDialog::showChoice);
    connect(table, &QTableView::doubleClicked, this, &ExpectedDialog::registerChosen);
    // Comes last because it uses the table, the empty note and the buttons created above.
    reload();
}

QWidget *ExpectedDialog::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *add = new QPushButton(QStringLiteral("➕ Nova Autorização"));
    revokeButton = new QPushButton(QStringLiteral("🚫 Revogar"));
    revokeButton->setObjectName(QStringLiteral("BtnDanger"));
    registerButton = new QPushButton(QStringLiteral("Registrar Entrada"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    // Buttons in a dialog are auto-default and would take Enter when focused; with that off, Enter
    // stays with the default button set below.
    for (QPushButton *button : {add, revokeButton, registerButton, close})
        button->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(revokeButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(registerButton);
    registerButton->setDefault(true);
    connect(add, &QPushButton::clicked, this, &ExpectedDialog::addAuthorisation);
    connect(revokeButton, &QPushButton::clicked, this, &ExpectedDialog::revokeChosen);
    connect(registerButton, &QPushButton::clicked, this, &ExpectedDialog::registerChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QString ExpectedDialog::situationText(const ExpectedStore::Authorisation &a)
{
    const QString hour = QStringLiteral("HH:mm");
    return a.validNow ? QStringLiteral("Válida até ") + a.endsToday.toString(hour)
                      : QStringLiteral("A partir de ") + a.startsToday.toString(hour);
}

// A failed read returns before anything changes, so the previous list and rows stay and still
// match each other.
bool ExpectedDialog::reload()
{
    const ExpectedStore::Listing today = ExpectedStore::today();
    if (!today.ok) {
        showMessage(this, today.title, today.message, today.notice);
        return false;
    }
    // The list changes before the rows do. Removing a selected row can fire showChoice in between,
    // when its number may lie past the end of the new list; chosen() checks for that.
    shown = today.authorisations;
    model->removeRows(0, model->rowCount());
    for (const ExpectedStore::Authorisation &a : std::as_const(shown))
        model->appendRow({dialogItem(a.unitShown), dialogItem(a.residentName),
                          dialogItem(visitorText(a)), dialogItem(ExpectedStore::periodText(a)),
                          dialogItem(situationText(a))});
    emptyNote->setVisible(shown.isEmpty());
    if (!shown.isEmpty())
        table->selectRow(0);
    // An empty list selects nothing and need not fire a selection change, so the buttons are set
    // here explicitly.
    showChoice();
    return true;
}

// Null without a selection. The pointer goes into the list itself and holds only until the next
// reload replaces it; copy the authorisation to keep it longer. The row serves as the index, so
// the table must show the rows in list order.
const ExpectedStore::Authorisation *ExpectedDialog::chosen() const
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= shown.size())
        return nullptr;
    return &shown.at(rows.first().row());
}

void ExpectedDialog::showChoice()
{
    const ExpectedStore::Authorisation *a = chosen();
    revokeButton->setEnabled(a != nullptr);
    // Only one that holds now lets the visitor in.
    registerButton->setEnabled(a && a->validNow);
}

void ExpectedDialog::addAuthorisation()
{
    const UnitStore::Listing listing = UnitStore::list();
    if (!listing.ok) {
        showMessage(this, listing.title, listing.message, listing.notice);
        return;
    }
    // Declared before the form, which refers to it, so that it is destroyed after the form.
    const UnitDirectory units(listing);
    if (units.isEmpty()) {
        showMessage(this, QStringLiteral("Sem Unidades"),
                    QStringLiteral("Nenhuma unidade ativa está cadastrada. Um administrador as "
                                   "cadastra em \"🏢 Unidades\"."),
                    QMessageBox::Warning);
        return;
    }
    // The proposed period starts from the server's time, not the desk computer's.
    ExpectedForm form(units, ServerClock::now(), this);
    if (form.exec() != QDialog::Accepted)
        return;
    const StoreResult result = ExpectedStore::add(form.authorisation(), user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    reload();
}

void ExpectedDialog::revokeChosen()
{
    const ExpectedStore::Authorisation *a = chosen();
    if (!a)
        return;
    // Copied so that the revocation does not depend on the list staying unchanged while the prompt
    // is open.
    const ExpectedStore::Authorisation revoked = *a;
    const QString reason =
        askReason(this, {QStringLiteral("Revogar Autorização"), QStringLiteral("Motivo:"),
                         QStringLiteral("Informe o motivo da revogação."), QString()});
    // An empty reason ends it here, before the store is called.
    if (reason.isEmpty())
        return;
    const StoreResult result = ExpectedStore::revoke(revoked, reason, user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    // Also after a refusal: one that was revoked already is refused, and the fresh list leaves it
    // out.
    reload();
}

// A double click arrives here even while the button is disabled, so the validity is checked again.
void ExpectedDialog::registerChosen()
{
    const ExpectedStore::Authorisation *a = chosen();
    if (!a || !a->validNow)
        return;
    chosenEntry = *a;
    accept();
}
