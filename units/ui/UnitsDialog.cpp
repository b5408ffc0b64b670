/*
 * Shows units and residents in two tables and sends each change to UnitStore or UnitImport.
 * reload() puts the whole listing into memory and fills the units' table from it; a change of
 * selection runs showResidents(), which fills the second table for the chosen unit. A selected row
 * is turned back into a record by its position, so listing.units and shownResidents must keep the
 * order of their tables. The forms edit copies, and after a successful save the listing is read
 * again instead of being patched.
 */
#include "units/ui/UnitsDialog.h"

#include "app/DialogStyle.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "units/UnitImport.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString activeText = QStringLiteral("Ativa");
const QString inactiveText = QStringLiteral("Inativa");

} // namespace

UnitsDialog::UnitsDialog(const UserInfo &user, QWidget *parent)
    : QDialog(parent)
    , user(user)
{
    setWindowTitle(QStringLiteral("Unidades"));
    setStyleSheet(dialogStyleSheet());
    resize(760, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(
        QStringLiteral("🏢 Unidades"),
        QStringLiteral("As unidades do condomínio e os seus moradores. Importe a planilha do "
                       "condomínio (UTF-8, \";\"): Bloco;Número;Descrição;Morador;Telefone;"
                       "E-mail;Autoriza.")));
    unitsModel = new QStandardItemModel(0, 4, this);
    unitsModel->setHorizontalHeaderLabels({QStringLiteral("Unidade"), QStringLiteral("Descrição"),
                                           QStringLiteral("Moradores"),
                                           QStringLiteral("Situação")});
    unitsTable = dialogTable(unitsModel);
    // The columns share the width, as the operators' table does: no header left blank.
    unitsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(unitsTable, 3);
    residentsTitle = new QLabel;
    layout->addWidget(residentsTitle);
    residentsModel = new QStandardItemModel(0, 4, this);
    residentsModel->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Telefone"),
                                               QStringLiteral("E-mail"),
                                               QStringLiteral("Autoriza")});
    residentsTable = dialogTable(residentsModel);
    residentsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(residentsTable, 2);
    layout->addWidget(createButtons());
    // Tied to this selection model, which setModel() would replace; reload() therefore has to
    // empty and refill the same model.
    connect(unitsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UnitsDialog::showResidents);
    // Last, since it reaches showResidents(), which uses both tables, the title and activeButton.
    // If reading fails, the window still opens, with empty tables.
    reload();
}

QWidget *UnitsDialog::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *import = new QPushButton(QStringLiteral("📥 Importar CSV"));
    auto *addUnit = new QPushButton(QStringLiteral("➕ Unidade"));
    auto *changeUnit = new QPushButton(QStringLiteral("✏️ Unidade"));
    activeButton = new QPushButton(QStringLiteral("🚫 Desativar"));
    auto *addResident = new QPushButton(QStringLiteral("➕ Morador"));
    auto *changeResident = new QPushButton(QStringLiteral("✏️ Morador"));
    for (QPushButton *button : {changeUnit, activeButton, changeResident})
        button->setObjectName(QStringLiteral("BtnNeutral"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button :
         {import, addUnit, changeUnit, activeButton, addResident, changeResident, close}) {
        // In a QDialog a push button is an auto default, and Enter would press one of them.
        button->setAutoDefault(false);
        if (button != close)
            buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(import, &QPushButton::clicked, this, &UnitsDialog::importFile);
    // The lambdas fix the argument. Connected directly, clicked(bool) would pass its checked
    // state, false for these buttons, as adding.
    connect(addUnit, &QPushButton::clicked, this, [this] { editUnit(true); });
    connect(changeUnit, &QPushButton::clicked, this, [this] { editUnit(false); });
    connect(addResident, &QPushButton::clicked, this, [this] { editResident(true); });
    connect(changeResident, &QPushButton::clicked, this, [this] { editResident(false); });
    connect(activeButton, &QPushButton::clicked, this, &UnitsDialog::toggleActive);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

bool UnitsDialog::reload()
{
    // Taken before the listing is replaced, because chosenUnit() looks the row up in it.
    const int chosen = chosenUnit();
    UnitStore::Listing fresh = UnitStore::list();
    // A failed read leaves the old listing and its table as they were, still matching each other.
    if (!fresh.ok) {
        showMessage(this, fresh.title, fresh.message, fresh.notice);
        return false;
    }
    listing = std::move(fresh);
    // removeRows() keeps the headers, which clear() would drop.
    unitsModel->removeRows(0, unitsModel->rowCount());
    int row = 0;
    int again = -1;
    // Counted in one pass: a large condominium has thousands of each.
    QHash<int, int> residents;
    for (const UnitStore::Resident &resident : std::as_const(listing.residents)) {
        // Only active residents count, as only they are listed below: a unit with two active and
        // one deactivated shows 2.
        if (resident.active)
            ++residents[resident.unit];
    }
    for (const UnitStore::Unit &unit : std::as_const(listing.units)) {
        unitsModel->appendRow({dialogItem(unit.name.display()), dialogItem(unit.description),
                               dialogItem(QString::number(residents.value(unit.id))),
                               dialogItem(unit.active ? activeText : inactiveText)});
        // The id finds the unit again where its row has moved: of 9, 10 and 11 without a block, 9
        // changed to 12 goes from row 0 to row 2.
        if (unit.id == chosen)
            again = row;
        ++row;
    }
    if (unitsModel->rowCount() > 0)
        unitsTable->selectRow(again >= 0 ? again : 0);
    // With no units there is no selection to change and so no signal; the title, the button and
    // the residents must still be set.
    showResidents();
    return true;
}

// 0 stands for no choice, which no stored unit has: SERIAL ids start at 1.
int UnitsDialog::chosenUnit() const
{
    const QModelIndexList rows =
        unitsTable ? unitsTable->selectionModel()->selectedRows() : QModelIndexList();
    // reload() swaps the listing before it empties the table, so a selected row may for a moment
    // lie past the end of a shorter one.
    if (rows.isEmpty() || rows.first().row() >= listing.units.size())
        return 0;
    return listing.units.at(rows.first().row()).id;
}

void UnitsDialog::showResidents()
{
    residentsModel->removeRows(0, residentsModel->rowCount());
    const int chosen = chosenUnit();
    const UnitStore::Unit *unit = nullptr;
    for (const UnitStore::Unit &each : std::as_const(listing.units)) {
        if (each.id == chosen)
            unit = &each;
    }
    activeButton->setEnabled(unit != nullptr);
    activeButton->setText(unit && !unit->active ? QStringLiteral("✅ Reativar")
                                                : QStringLiteral("🚫 Desativar"));
    residentsTitle->setText(unit ? QStringLiteral("Moradores de ") + unit->name.display()
                                 : QStringLiteral("Moradores"));
    // Filled in step with the table below, row for row: editResident() finds the chosen resident
    // by that row.
    shownResidents.clear();
    for (const UnitStore::Resident &resident : std::as_const(listing.residents)) {
        if (resident.unit != chosen || !resident.active)
            continue;
        shownResidents.append(resident);
        residentsModel->appendRow(
            {dialogItem(resident.name), dialogItem(resident.phone), dialogItem(resident.email),
             dialogItem(resident.authorises ? QStringLiteral("Sim") : QStringLiteral("Não"))});
    }
}

void UnitsDialog::importFile()
{
    const QString path =
        FileDialog::choose(this, FileDialog::Mode::Open, QStringLiteral("Importar Unidades"),
                           QString(), QStringLiteral("Planilha CSV (*.csv)"), QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    // Opened without QIODevice::Text, so the bytes reach UnitImport unchanged, line endings
    // included.
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(
            this, QStringLiteral("Erro ao Importar"),
            QStringLiteral("Não foi possível ler o arquivo %1:\n%2").arg(path, file.errorString()),
            QMessageBox::Critical);
        return;
    }
    const UnitImport::Outcome outcome = UnitImport::importFile(file.readAll(), user.login);
    showMessage(this, outcome.title, outcome.message, outcome.notice);
    if (outcome.ok)
        reload();
}

void UnitsDialog::toggleActive()
{
    const int chosen = chosenUnit();
    for (const UnitStore::Unit &unit : std::as_const(listing.units)) {
        if (unit.id != chosen)
            continue;
        // The new state is the opposite of what the listing shows. If another operator was faster,
        // setActive() refuses, and the reload after either outcome brings the present state.
        const StoreResult result = UnitStore::setActive(unit, !unit.active, user.login);
        if (!result.ok)
            showMessage(this, result.title, result.message, result.notice);
        reload();
        // Needed right after reload(), which has replaced the list this loop walks and unit refers
        // to.
        return;
    }
}

bool UnitsDialog::told(const StoreResult &result)
{
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    return result.ok;
}

bool UnitsDialog::unitForm(UnitStore::Unit *unit)
{
    QDialog form(this);
    form.setWindowTitle(unit->id ? QStringLiteral("Alterar Unidade")
                                 : QStringLiteral("Nova Unidade"));
    form.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&form);
    auto *fields = new QFormLayout;
    auto *block = new QLineEdit(unit->name.block);
    block->setPlaceholderText(QStringLiteral("nenhum"));
    auto *number = new QLineEdit(unit->name.number);
    auto *description = new QLineEdit(unit->description);
    fields->addRow(QStringLiteral("Bloco ou torre:"), block);
    fields->addRow(QStringLiteral("Número:"), number);
    fields->addRow(QStringLiteral("Descrição:"), description);
    layout->addLayout(fields);
    QPushButton *save = nullptr;
    layout->addWidget(cancelSaveButtons(&form, &save));
    // Capturing by reference holds because exec() below returns before the widgets and locals go.
    connect(save, &QPushButton::clicked, &form, [&] {
        // Typed text is brought to the stored form here: "b" and "007" become B and 7. With the
        // block left empty the number field is read whole, so "a101" gives block A and number 101.
        const std::optional<UnitName> name = UnitName::fromParts(block->text(), number->text());
        if (!name) {
            showMessage(&form, QStringLiteral("Unidade Inválida"),
                        QStringLiteral("Informe o número da unidade e, se houver, o bloco ou a "
                                       "torre, com letras ou números."),
                        QMessageBox::Warning);
            // The form stays open with what was typed, and unit is untouched until a name is
            // valid.
            return;
        }
        unit->name = *name;
        unit->description = description->text().simplified();
        form.accept();
    });
    return form.exec() == QDialog::Accepted;
}

bool UnitsDialog::residentForm(UnitStore::Resident *resident, bool adding)
{
    QDialog form(this);
    form.setWindowTitle(adding ? QStringLiteral("Novo Morador")
                               : QStringLiteral("Alterar Morador"));
    form.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&form);
    auto *fields = new QFormLayout;
    auto *name = new QLineEdit(resident->name);
    auto *phone = new QLineEdit(resident->phone);
    auto *email = new QLineEdit(resident->email);
    auto *authorises = new QCheckBox(QStringLiteral("Pode autorizar visitantes"));
    authorises->setChecked(resident->authorises);
    auto *active = new QCheckBox(QStringLiteral("Ativo"));
    active->setChecked(resident->active);
    // Hidden for a new resident but still read on saving, so it passes on the default, true.
    active->setVisible(!adding);
    fields->addRow(QStringLiteral("Nome:"), name);
    fields->addRow(QStringLiteral("Telefone:"), phone);
    fields->addRow(QStringLiteral("E-mail:"), email);
    fields->addRow(QString(), authorises);
    fields->addRow(QString(), active);
    layout->addLayout(fields);
    QPushButton *save = nullptr;
    layout->addWidget(cancelSaveButtons(&form, &save));
    connect(save, &QPushButton::clicked, &form, [&] {
        if (name->text().simplified().isEmpty()) {
            showMessage(&form, QStringLiteral("Nome Obrigatório"),
                        QStringLiteral("Informe o nome do morador."), QMessageBox::Warning);
            return;
        }
        // Runs of spaces become one, so the same name typed with a double space meets the unique
        // (unidade, nome) rather than making a second resident.
        resident->name = name->text().simplified();
        resident->phone = phone->text().simplified();
        resident->email = email->text().trimmed();
        resident->authorises = authorises->isChecked();
        resident->active = active->isChecked();
        form.accept();
    });
    return form.exec() == QDialog::Accepted;
}

void UnitsDialog::editUnit(bool adding)
{
    UnitStore::Unit unit;
    if (!adding) {
        const int chosen = chosenUnit();
        for (const UnitStore::Unit &each : std::as_const(listing.units)) {
            if (each.id == chosen)
                unit = each;
        }
        // Id 0 would make saveUnit() insert: without this return, changing with nothing chosen
        // would add a unit.
        if (unit.id == 0)
            return;
    }
    // Each step runs only if the one before succeeded. A refused save is told after the form has
    // closed, and the listing stays as it is.
    if (unitForm(&unit) && told(UnitStore::saveUnit(unit, user.login)))
        reload();
}

void UnitsDialog::editResident(bool adding)
{
    UnitStore::Resident resident;
    resident.unit = chosenUnit();
    // A resident needs a unit: unidade refers to Unidades, and no unit has id 0.
    if (resident.unit == 0)
        return;
    if (!adding) {
        const QModelIndexList rows = residentsTable->selectionModel()->selectedRows();
        if (rows.isEmpty() || rows.first().row() >= shownResidents.size())
            return;
        // Replaces the blank one whole, its id included, which turns the save into an UPDATE.
        resident = shownResidents.at(rows.first().row());
    }
    if (residentForm(&resident, adding) && told(UnitStore::saveResident(resident, user.login)))
        reload();
}
