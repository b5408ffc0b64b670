/*
 * Shows the parcels in a table and runs the desk's work on those selected. The filter and the
 * search text feed reload(), which replaces `shown` and the table's rows together; the actions
 * then map the selected rows back to parcels through chosen(). A label, from the camera or the
 * search field, goes through selectLabel(), which adds its parcel to the selection and switches to
 * the waiting list when needed. Handing over and returning end with another reload(), because the
 * table is a copy of what the store held at the last read.
 */
#include "deliveries/ui/DeliveriesDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"
#include "app/ReasonPrompt.h"
#include "app/Theme.h"
#include "codes/ui/CodeReaderDialog.h"
#include "database/ServerClock.h"
#include "deliveries/DeliveriesSchema.h"
#include "deliveries/ParcelCode.h"
#include "deliveries/ui/ParcelLabelDialog.h"
#include "deliveries/ui/ReceiveForm.h"
#include "privacy/DeskSettings.h"
#include "units/UnitName.h"
#include "visitors/VisitorDocument.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QSize photoShown(192, 144);

// A state that is neither handed over nor returned reads as waiting. selectLabel() also uses this
// text, to say why a parcel cannot be selected.
QString stateText(const DeliveryStore::Parcel &p)
{
    if (p.state == DeliveriesSchema::handedOver)
        return QStringLiteral("Retirada por %1 em %2")
            .arg(p.takenBy, p.handedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    if (p.state == DeliveriesSchema::returned)
        return QStringLiteral("Devolvida: ") + p.returnReason;
    return QStringLiteral("Aguardando");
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
    // Fills in `save`, so it has to run before the button is renamed and connected below.
    layout->addWidget(cancelSaveButtons(&form, &save));
    save->setText(QStringLiteral("Entregar"));
    // Capturing by reference holds here because exec() below keeps this function's locals alive
    // for as long as the form can be clicked. A failed check returns without closing, so what was
    // typed stays for correction.
    QObject::connect(save, &QPushButton::clicked, &form, [&] {
        // simplified() trims the ends and joins inner runs of blanks, so a name of spaces alone
        // counts as missing.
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

DeliveriesDialog::DeliveriesDialog(const UserInfo &user, const CameraLink &camera, QWidget *parent)
    : QDialog(parent)
    , user(user)
    , camera(camera)
{
    setWindowTitle(QStringLiteral("Encomendas"));
    // Read once for this window, and before the first reload(), which works out the overdue limit
    // from it.
    overdueDays = DeskSettings::load().parcelDays;
    setStyleSheet(dialogStyleSheet());
    resize(1000, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(QStringLiteral("📦 Encomendas"),
                                   QStringLiteral("As encomendas recebidas na portaria: as que "
                                                  "aguardam primeiro, as mais antigas antes.")));
    layout->addWidget(createFilters());
    // The six columns stand in the same order as the cells built in reload(); a change to one
    // needs the other, and the column numbers stretched below.
    model = new QStandardItemModel(0, 6, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Unidade"), QStringLiteral("Morador"),
                                      QStringLiteral("Transportadora"), QStringLiteral("Código"),
                                      QStringLiteral("Recebida em"), QStringLiteral("Situação")});
    table = dialogTable(model);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The resident and the state share the spare width, the state being the longest text since it
    // can hold a name or a reason. The columns must exist by now, which is why the table is given
    // its model first.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    auto *middle = new QHBoxLayout;
    middle->addWidget(table, 1);
    photo = new QLabel;
    photo->setObjectName(QStringLiteral("ParcelPhotoShown"));
    photo->setFixedSize(photoShown);
    photo->setAlignment(Qt::AlignCenter);
    // Hidden until showPhoto() finds a single selected parcel with a photo.
    photo->setVisible(false);
    middle->addWidget(photo, 0, Qt::AlignTop);
    layout->addLayout(middle, 1);
    readNote = new QLabel;
    readNote->setObjectName(QStringLiteral("LabelReadNote"));
    readNote->setWordWrap(true);
    layout->addWidget(readNote);
    layout->addWidget(createButtons());
    // The selection model belongs to the table's current model, so this connection has to come
    // after the table is made; giving the table another model would leave it behind.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DeliveriesDialog::showPhoto);
    // Comes last because it reads the search field and fills the model, both made above.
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
    // Typing restarts the 150 ms wait, so a word typed quickly leads to one query after its last
    // letter instead of one per letter.
    searchPause->setInterval(150);
    connect(searchField, &QLineEdit::textChanged, searchPause, qOverload<>(&QTimer::start));
    connect(searchPause, &QTimer::timeout, this, &DeliveriesDialog::reload);
    // A shelf label read by a USB reader into the search: its parcel selected, the field cleared.
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        // Enter on ordinary text does nothing here; the timer runs that search.
        if (ParcelCode::idOf(searchField->text()) == 0)
            return;
        const QString read = searchField->text();
        searchField->clear();
        // clear() has just started the timer through textChanged. Left running, it would reload
        // the list 150 ms later and drop the selection that selectLabel() makes next.
        searchPause->stop();
        readNote->setText(selectLabel(read));
    });
    // A button group is exclusive by default, so checking one filter unchecks the one before.
    filterButtons = new QButtonGroup(this);
    const QList<QPair<QString, DeliveryStore::Filter>> kinds = {
        {QStringLiteral("Aguardando"), DeliveryStore::Filter::Waiting},
        {QStringLiteral("Retiradas"), DeliveryStore::Filter::HandedOver},
        {QStringLiteral("Todas"), DeliveryStore::Filter::All}};
    for (const auto &[caption, kind] : kinds) {
        auto *button = new QPushButton(caption);
        button->setObjectName(QStringLiteral("BtnNeutral"));
        button->setCheckable(true);
        // As with the buttons below the table, Enter in the search field must not press it.
        button->setAutoDefault(false);
        button->setChecked(kind == filter);
        // Kept on the button so that selectLabel() can find the one that matches a filter it sets
        // itself.
        button->setProperty("filter", int(kind));
        filterButtons->addButton(button);
        filters->addWidget(button);
        // `kind` refers into the local list, so its value is copied for clicks that come after
        // this method has returned.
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
    auto *labelButton = new QPushButton(QStringLiteral("🧾 Imprimir Etiqueta"));
    labelButton->setObjectName(QStringLiteral("BtnNeutral"));
    auto *readButton = new QPushButton(QStringLiteral("📷 Ler Etiqueta"));
    readButton->setObjectName(QStringLiteral("BtnNeutral"));
    readButton->setEnabled(bool(camera));
    auto *close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button :
         {receiveButton, handOverButton, giveBackButton, labelButton, readButton, close}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field
        // would press one. A USB reader that ends its label with Enter would then set off an
        // action.
        button->setAutoDefault(false);
        if (button != close)
            buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(receiveButton, &QPushButton::clicked, this, &DeliveriesDialog::receive);
    connect(handOverButton, &QPushButton::clicked, this, &DeliveriesDialog::handOver);
    connect(giveBackButton, &QPushButton::clicked, this, &DeliveriesDialog::giveBack);
    connect(labelButton, &QPushButton::clicked, this, &DeliveriesDialog::printLabel);
    connect(readButton, &QPushButton::clicked, this, &DeliveriesDialog::readLabels);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return row;
}

// Both failures return before `shown` and the model are touched, so the old list and its selection
// stay on view. On success the rows are rebuilt and the selection is lost; a caller that needs it
// must save it first, as selectLabel() does.
bool DeliveriesDialog::reload()
{
    DeliveryStore::Search search{searchField->text(), 0};
    // A unit named whole narrows the list by its id, also one deactivated since its parcels
    // came; the units are read at the first search.
    if (const std::optional<UnitName> named = UnitName::parse(search.text.trimmed())) {
        // The optional tells "not read yet" from "read, but there are no units". A failed read
        // leaves it unset, so the next search that names a unit tries again.
        if (!units) {
            const UnitStore::Listing read = UnitStore::list();
            if (!read.ok) {
                showMessage(this, read.title, read.message, read.notice);
                return false;
            }
            units.emplace();
            for (const UnitStore::Unit &unit : read.units)
                units->insert(unit.name.key(), unit.id);
        }
        // A well-formed name that no unit has gives 0, which Search takes as no unit.
        search.unit = units->value(named->key());
    }
    const DeliveryStore::Listing listing = DeliveryStore::list(filter, search);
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
        // The limit itself is not overdue: with 7 days and the clock at Monday 10:00, a parcel
        // received the Monday before at 09:59 is yellow and one received at 10:00 is not.
        if (p.state == DeliveriesSchema::waiting && p.receivedAt < overdue) {
            for (QStandardItem *cell : cells)
                cell->setForeground(late);
        }
        // Rows follow the order of `shown`, so row n of the table is shown[n]. chosen(), rowOf()
        // and select() depend on this; sorting or inserting in just one of the two would make them
        // act on the wrong parcel.
        model->appendRow(cells);
    }
    return true;
}

QList<DeliveryStore::Parcel> DeliveriesDialog::chosen() const
{
    QList<DeliveryStore::Parcel> parcels;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        // reload() replaces `shown` before it removes the old rows, so a row number is checked
        // against the new list before use.
        if (row.row() < shown.size())
            parcels << shown.at(row.row());
    }
    return parcels;
}

void DeliveriesDialog::receive()
{
    // The form chooses among these units, so it is not opened when they cannot be read.
    const UnitStore::Listing listing = UnitStore::list();
    if (!listing.ok) {
        showMessage(this, listing.title, listing.message, listing.notice);
        return;
    }
    ReceiveForm form(user, listing, camera, this);
    // The list follows the form's signal, not its closing.
    connect(&form, &ReceiveForm::received, this, &DeliveriesDialog::reload);
    form.exec();
}

void DeliveriesDialog::printLabel()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    // A label is for one parcel; with none or several selected the click does nothing.
    if (parcels.size() != 1)
        return;
    ParcelLabelDialog dialog(parcels.first(), this);
    dialog.exec();
}

void DeliveriesDialog::readLabels()
{
    CodeReaderDialog reader(
        {QStringLiteral("Ler Etiqueta"), QStringLiteral("📷 Ler Etiqueta"),
         QStringLiteral("Mostre à câmera o QR code da etiqueta de cada "
                        "encomenda que será entregue.")},
        Codes::Kind::Qr, [this](const QString &content) { return selectLabel(content); }, this);
    reader.useCamera(camera);
    reader.exec();
}

// Leaves the selection alone when the text is no label, the parcel cannot be read or found, or it
// no longer waits. Otherwise it selects the parcel in the list on view, or reloads the waiting
// list without a search when the parcel is not in it.
QString DeliveriesDialog::selectLabel(const QString &content)
{
    const int id = ParcelCode::idOf(content);
    if (id == 0)
        return QStringLiteral("Este código não é de uma etiqueta de encomenda.");
    // As the server holds it now: another desk may have handed it over meanwhile.
    QString error;
    const std::optional<DeliveryStore::Parcel> parcel = DeliveryStore::find(id, &error);
    // Checked before the empty result, because find() returns none in both cases and a failed read
    // must not be reported as an unknown parcel.
    if (!error.isEmpty())
        return QStringLiteral("Falha ao ler a encomenda no PostgreSQL:\n") + error;
    if (!parcel)
        return QStringLiteral("Encomenda nº %1 não encontrada.").arg(id);
    if (parcel->state != DeliveriesSchema::waiting)
        return QStringLiteral("Encomenda nº %1: %2.").arg(id).arg(stateText(*parcel));
    // Read into the waiting list it belongs to, added to those selected before.
    int row = rowOf(id);
    if (row < 0) {
        // Saved as parcels, not row numbers, because reload() clears the selection and the new
        // list can place them elsewhere.
        const QList<DeliveryStore::Parcel> before = chosen();
        filter = DeliveryStore::Filter::Waiting;
        for (QAbstractButton *button : filterButtons->buttons())
            button->setChecked(button->property("filter").toInt() == int(filter));
        // Keeps clear() from starting the search timer, whose later reload would drop the
        // selection rebuilt below.
        const QSignalBlocker quiet(searchField);
        searchField->clear();
        if (!reload())
            return QString();
        for (const DeliveryStore::Parcel &p : before) {
            // A parcel selected earlier that is not in the waiting list, such as one already
            // handed over, gives -1 and drops out of the selection.
            if (const int kept = rowOf(p.id); kept >= 0)
                select(kept);
        }
        row = rowOf(id);
        // Reached when the parcel left the waiting list between find() and the reload, for
        // example.
        if (row < 0)
            return QStringLiteral("Encomenda nº %1 não encontrada.").arg(id);
    }
    select(row);
    return QStringLiteral("Encomenda selecionada: %1%2 (%3 selecionada(s)).")
        .arg(parcel->unitShown,
             parcel->code.isEmpty() ? QString() : QStringLiteral(" — ") + parcel->code)
        .arg(chosen().size());
}

int DeliveriesDialog::rowOf(int id) const
{
    for (qsizetype row = 0; row < shown.size(); ++row) {
        if (shown.at(row).id == id)
            return int(row);
    }
    return -1;
}

void DeliveriesDialog::select(int row)
{
    // Select without Clear adds to what is already selected. Rows extends it across the columns,
    // which selectedRows() in chosen() requires before it reports a row.
    table->selectionModel()->select(model->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->scrollTo(model->index(row, 0));
}

// Runs on a change of selection. Lists carry no photo bytes, so the image is fetched here, for a
// single parcel known to have one.
void DeliveriesDialog::showPhoto()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    const bool one = parcels.size() == 1 && parcels.first().hasPhoto;
    photo->setVisible(one);
    if (!one)
        return;
    QImage image;
    image.loadFromData(DeliveryStore::photoOf(parcels.first().id));
    // Covers both an empty answer from the store and bytes that do not decode. Setting a text or a
    // pixmap on the label replaces whatever it showed before.
    if (image.isNull())
        photo->setText(QStringLiteral("Foto indisponível"));
    else
        photo->setPixmap(QPixmap::fromImage(image).scaled(photoShown, Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

void DeliveriesDialog::handOver()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    if (parcels.isEmpty())
        return;
    for (const DeliveryStore::Parcel &p : parcels) {
        // Comparing with the first parcel's unit is enough to show that they share one. The states
        // are those of the last reload; a parcel taken since then is refused by the store.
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
    // Also after a refusal, so that the table shows what another desk changed meanwhile.
    reload();
}

void DeliveriesDialog::giveBack()
{
    const QList<DeliveryStore::Parcel> parcels = chosen();
    // One reason is recorded for one parcel, so a wider selection does nothing.
    if (parcels.size() != 1)
        return;
    const QString reason =
        askReason(this, {QStringLiteral("Devolver Encomenda"), QStringLiteral("Motivo:"),
                         QStringLiteral("Informe o motivo da devolução."), QString()});
    // Without a reason nothing is sent to the store and the list stays as it was.
    if (reason.isEmpty())
        return;
    const StoreResult result = DeliveryStore::giveBack(parcels.first(), reason, user.login);
    if (!result.ok)
        showMessage(this, result.title, result.message, result.notice);
    reload();
}
