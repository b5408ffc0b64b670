#include "deliveries/ui/DeliveriesDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/ReasonPrompt.h"
#include "app/Theme.h"
#include "database/ServerClock.h"
#include "deliveries/DeliveriesSchema.h"
#include "privacy/DeskSettings.h"
#include "units/UnitDirectory.h"
#include "visitors/VisitorDocument.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString stateText(const DeliveryStore::Parcel &p)
{
    if (p.state == DeliveriesSchema::handedOver)
        return QStringLiteral("Retirada por %1 em %2")
            .arg(p.takenBy, p.handedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    if (p.state == DeliveriesSchema::returned)
        return QStringLiteral("Devolvida: ") + p.returnReason;
    return QStringLiteral("Aguardando");
}

// "Receber Encomenda": stays open for the next parcel, its unit and carrier kept, until closed.
// A USB reader types the code and Enter into the code field, which receives the parcel.
void receiveForm(QWidget *parent, const UserInfo &user)
{
    const UnitStore::Listing listing = UnitStore::list();
    if (!listing.ok) {
        showMessage(parent, listing.title, listing.message, listing.notice);
        return;
    }
    const UnitDirectory units(listing);
    QDialog form(parent);
    form.setWindowTitle(QStringLiteral("Receber Encomenda"));
    form.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&form);
    auto *fields = new QFormLayout;
    auto *unit = new QLineEdit;
    unit->setPlaceholderText(QStringLiteral("Ex.: A101, 101 bloco A"));
    auto *unitList = new QStringListModel(&form);
    auto *unitCompleter = new QCompleter(unitList, &form);
    unitCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    unit->setCompleter(unitCompleter);
    auto *resident = new QComboBox;
    resident->setObjectName(QStringLiteral("ResidentBox"));
    auto *carrier = new QLineEdit;
    auto *carrierCompleter = new QCompleter(DeliveryStore::carriers(), &form);
    carrierCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    carrierCompleter->setFilterMode(Qt::MatchContains);
    carrier->setCompleter(carrierCompleter);
    auto *code = new QLineEdit;
    code->setObjectName(QStringLiteral("CodeEdit"));
    code->setPlaceholderText(QStringLiteral("Digite ou leia o código da etiqueta"));
    auto *description = new QLineEdit;
    auto *done = new QLabel;
    done->setObjectName(QStringLiteral("ReceivedNote"));
    fields->addRow(QStringLiteral("Unidade:"), unit);
    fields->addRow(QStringLiteral("Morador:"), resident);
    fields->addRow(QStringLiteral("Transportadora:"), carrier);
    fields->addRow(QStringLiteral("Código:"), code);
    fields->addRow(QStringLiteral("Descrição:"), description);
    layout->addLayout(fields);
    layout->addWidget(done);
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    close->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Receber"));
    save->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    QObject::connect(unit, &QLineEdit::textEdited, &form, [&units, unitList](const QString &t) {
        unitList->setStringList(units.completions(t));
    });
    QObject::connect(unit, &QLineEdit::textChanged, &form, [&] {
        resident->clear();
        resident->addItem(QStringLiteral("—"), 0);
        if (const auto named = units.unitNamed(unit->text())) {
            for (const UnitStore::Resident &r : listing.residents) {
                if (r.unit == named->id && r.active)
                    resident->addItem(r.name, r.id);
            }
        }
    });
    QObject::connect(close, &QPushButton::clicked, &form, &QDialog::accept);
    const auto receive = [&] {
        const std::optional<UnitStore::Unit> named = units.unitNamed(unit->text());
        if (!named) {
            showMessage(&form, QStringLiteral("Unidade Inválida"),
                        QStringLiteral("Escolha uma das unidades ativas."), QMessageBox::Warning);
            unit->setFocus(Qt::OtherFocusReason);
            return;
        }
        DeliveryStore::Parcel p;
        p.unit = named->id;
        p.unitShown = named->name.display();
        p.resident = resident->currentData().toInt();
        p.carrier = carrier->text().simplified();
        p.code = code->text().trimmed();
        p.description = description->text().simplified();
        const StoreResult result = DeliveryStore::receive(p, user.login);
        if (!result.ok) {
            showMessage(&form, result.title, result.message, result.notice);
            return;
        }
        // The next parcel of the same delivery: the unit and the carrier stay.
        done->setText(
            QStringLiteral("Recebida para %1%2.")
                .arg(p.unitShown, p.code.isEmpty() ? QString() : QStringLiteral(": ") + p.code));
        code->clear();
        description->clear();
        code->setFocus(Qt::OtherFocusReason);
    };
    QObject::connect(save, &QPushButton::clicked, &form, receive);
    form.exec();
}

// Who takes the parcels: a name, and a document checked as the visits' are.
bool askTaker(QWidget *parent, int count, QString *name, QString *document)
{
    QDialog form(parent);
    form.setWindowTitle(QStringLiteral("Entregar Encomendas"));
    form.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(
        new QLabel(count == 1 ? QStringLiteral("1 encomenda será entregue.")
                              : QStringLiteral("%1 encomendas serão entregues.").arg(count)));
    auto *fields = new QFormLayout;
    auto *nameEdit = new QLineEdit;
    auto *documentEdit = new QLineEdit;
    fields->addRow(QStringLiteral("Retirada por:"), nameEdit);
    fields->addRow(QStringLiteral("Documento:"), documentEdit);
    layout->addLayout(fields);
    QPushButton *save = nullptr;
    layout->addWidget(cancelSaveButtons(&form, &save));
    save->setText(QStringLiteral("Entregar"));
    QObject::connect(save, &QPushButton::clicked, &form, [&] {
        if (nameEdit->text().simplified().isEmpty()) {
            showMessage(&form, QStringLiteral("Nome Obrigatório"),
                        QStringLiteral("Informe quem retira as encomendas."), QMessageBox::Warning);
            return;
        }
        const VisitorDocument::Stored typed = VisitorDocument::fromTyped(documentEdit->text());
        if (!typed.problem.isEmpty()) {
            showMessage(&form, QStringLiteral("Documento Inválido"), typed.problem,
                        QMessageBox::Warning);
            return;
        }
        *name = nameEdit->text().simplified();
        *document = typed.text;
        form.accept();
    });
    return form.exec() == QDialog::Accepted;
}

} // namespace

DeliveriesDialog::DeliveriesDialog(const UserInfo &user, QWidget *parent)
    : QDialog(parent)
    , user(user)
{
    setWindowTitle(QStringLiteral("Encomendas"));
    overdueDays = DeskSettings::load().parcelDays;
    setStyleSheet(dialogStyleSheet());
    resize(1000, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(QStringLiteral("📦 Encomendas"),
                                   QStringLiteral("As encomendas recebidas na portaria: as que "
                                                  "aguardam primeiro, as mais antigas antes.")));
    layout->addWidget(createFilters());
    model = new QStandardItemModel(0, 6, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Unidade"), QStringLiteral("Morador"),
                                      QStringLiteral("Transportadora"), QStringLiteral("Código"),
                                      QStringLiteral("Recebida em"), QStringLiteral("Situação")});
    table = dialogTable(model);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    layout->addWidget(table, 1);
    layout->addWidget(createButtons());
    reload();
}

QWidget *DeliveriesDialog::createFilters()
{
    auto *row = new QWidget;
    auto *filters = new QHBoxLayout(row);
    filters->setContentsMargins(0, 0, 0, 0);
    searchField = new QLineEdit;
    searchField->setObjectName(QStringLiteral("DeliverySearch"));
    searchField->setPlaceholderText(
        QStringLiteral("🔍 Buscar por unidade, morador, transportadora ou código"));
    filters->addWidget(searchField, 1);
    searchPause = new QTimer(this);
    searchPause->setSingleShot(true);
    searchPause->setInterval(150);
    connect(searchField, &QLineEdit::textChanged, searchPause, qOverload<>(&QTimer::start));
    connect(searchPause, &QTimer::timeout, this, &DeliveriesDialog::reload);
    auto *choice = new QButtonGroup(this);
    const QList<QPair<QString, DeliveryStore::Filter>> kinds = {
        {QStringLiteral("Aguardando"), DeliveryStore::Filter::Waiting},
        {QStringLiteral("Retiradas"), DeliveryStore::Filter::HandedOver},
        {QStringLiteral("Todas"), DeliveryStore::Filter::All}};
    for (const auto &[caption, kind] : kinds) {
        auto *button = new QPushButton(caption);
        button->setObjectName(QStringLiteral("BtnNeutral"));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setChecked(kind == filter);
        choice->addButton(button);
        filters->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, k = kind] {
            filter = k;
            reload();
        });
    }
    return row;
}

QWidget *DeliveriesDialog::createButtons()
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *receiveButton = new QPushButton(QStringLiteral("➕ Receber"));
    auto *handOverButton = new QPushButton(QStringLiteral("✅ Entregar"));
    auto *giveBackButton = new QPushButton(QStringLiteral("↩️ Devolver"));
    giveBackButton->setObjectName(QStringLiteral("BtnNeutral"));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button : {receiveButton, handOverButton, giveBackButton, close}) {
        button->setAutoDefault(false);
        if (button != close)
            buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(receiveButton, &QPushButton::clicked, this, &DeliveriesDialog::receive);
    connect(handOverButton, &QPushButton::clicked, this, &DeliveriesDialog::handOver);
    connect(giveBackButton, &QPushButton::clicked, this, &DeliveriesDialog::giveBack);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return row;
}

bool DeliveriesDialog::reload()
{
    const DeliveryStore::Listing listing = DeliveryStore::list(filter, searchField->text());
    if (!listing.ok) {
        showMessage(this, listing.title, listing.message, listing.notice);
        return false;
    }
    shown = listing.parcels;
    model->removeRows(0, model->rowCount());
    // Waiting longer than the settings' days (a week unless set), by the server's clock: yellow.
    const QDateTime overdue = ServerClock::now().addDays(-overdueDays);
    const QBrush late(Theme::colour(Theme::brand));
    for (const DeliveryStore::Parcel &p : std::as_const(shown)) {
        QList<QStandardItem *> cells = {
            dialogItem(p.unitShown),
            dialogItem(p.residentName),
            dialogItem(p.carrier),
            dialogItem(p.code),
            dialogItem(p.receivedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
            dialogItem(stateText(p))};
        if (p.state == DeliveriesSchema::waiting && p.receivedAt < overdue) {
            for (QStandardItem *cell : cells)
                cell->setForeground(late);
        }
        model->appendRow(cells);
    }
    return true;
}

QList<DeliveryStore::Parcel> DeliveriesDialog::chosen() const
{
    QList<DeliveryStore::Parcel> parcels;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        if (row.row() < shown.size())
            parcels << shown.at(row.row());
    }
    return parcels;
}

void DeliveriesDialog::receive()
{
    receiveForm(this, user);
    reload();
}

void DeliveriesDialog::handOver()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    if (parcels.isEmpty())
        return;
    for (const DeliveryStore::Parcel &p : parcels) {
        if (p.state != DeliveriesSchema::waiting || p.unit != parcels.first().unit) {
            showMessage(this, QStringLiteral("Entregar Encomendas"),
                        QStringLiteral("Escolha encomendas que aguardam, todas da mesma unidade."),
                        QMessageBox::Warning);
            return;
        }
    }
    QString name;
    QString document;
    if (!askTaker(this, int(parcels.size()), &name, &document))
        return;
    const StoreResult result = DeliveryStore::handOver(parcels, name, document, user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    reload();
}

void DeliveriesDialog::giveBack()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    if (parcels.size() != 1)
        return;
    const QString reason =
        askReason(this, {QStringLiteral("Devolver Encomenda"), QStringLiteral("Motivo:"),
                         QStringLiteral("Informe o motivo da devolução."), QString()});
    if (reason.isEmpty())
        return;
    const StoreResult result = DeliveryStore::giveBack(parcels.first(), reason, user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    reload();
}
