#include "units/ui/UnitsDialog.h"

#include "app/DialogStyle.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "units/UnitImport.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString activeText = QStringLiteral("Ativa");
const QString inactiveText = QStringLiteral("Inativa");

QStandardItem *item(const QString &text)
{
    auto *cell = new QStandardItem(text);
    cell->setEditable(false);
    return cell;
}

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
    layout->addWidget(unitsTable, 3);
    residentsTitle = new QLabel;
    layout->addWidget(residentsTitle);
    residentsModel = new QStandardItemModel(0, 4, this);
    residentsModel->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Telefone"),
                                               QStringLiteral("E-mail"),
                                               QStringLiteral("Autoriza visitas")});
    layout->addWidget(dialogTable(residentsModel), 2);
    layout->addWidget(createButtons());
    connect(unitsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UnitsDialog::showResidents);
    reload();
}

QWidget *UnitsDialog::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *import = new QPushButton(QStringLiteral("📥 Importar CSV"));
    activeButton = new QPushButton(QStringLiteral("🚫 Desativar"));
    activeButton->setObjectName(QStringLiteral("BtnNeutral"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {import, activeButton, close})
        button->setAutoDefault(false);
    buttons->addWidget(import);
    buttons->addWidget(activeButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(import, &QPushButton::clicked, this, &UnitsDialog::importFile);
    connect(activeButton, &QPushButton::clicked, this, &UnitsDialog::toggleActive);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

bool UnitsDialog::reload()
{
    const int chosen = chosenUnit();
    UnitStore::Listing fresh = UnitStore::list();
    if (!fresh.ok) {
        showMessage(this, fresh.title, fresh.message, fresh.notice);
        return false;
    }
    listing = std::move(fresh);
    unitsModel->removeRows(0, unitsModel->rowCount());
    int row = 0;
    int again = -1;
    for (const UnitStore::Unit &unit : std::as_const(listing.units)) {
        int residents = 0;
        for (const UnitStore::Resident &resident : std::as_const(listing.residents))
            residents += resident.unit == unit.id && resident.active ? 1 : 0;
        unitsModel->appendRow({item(unit.name.display()), item(unit.description),
                               item(QString::number(residents)),
                               item(unit.active ? activeText : inactiveText)});
        if (unit.id == chosen)
            again = row;
        ++row;
    }
    if (unitsModel->rowCount() > 0)
        unitsTable->selectRow(again >= 0 ? again : 0);
    showResidents();
    return true;
}

int UnitsDialog::chosenUnit() const
{
    const QModelIndexList rows =
        unitsTable ? unitsTable->selectionModel()->selectedRows() : QModelIndexList();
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
    for (const UnitStore::Resident &resident : std::as_const(listing.residents)) {
        if (resident.unit != chosen || !resident.active)
            continue;
        residentsModel->appendRow(
            {item(resident.name), item(resident.phone), item(resident.email),
             item(resident.authorises ? QStringLiteral("Sim") : QStringLiteral("Não"))});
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
        const StoreResult result = UnitStore::setActive(unit, !unit.active, user.login);
        if (!result.ok)
            showMessage(this, result.title, result.message, result.notice);
        reload();
        return;
    }
}
