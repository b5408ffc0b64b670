// Zandrel members: construction, the widget tree, the records table and the details panel.
#include "mainwindow/Zandrel.h"

#include "accounts/ui/AccountButtons.h"
#include "accounts/ui/AdminButton.h"
#include "app/ElidedLines.h"
#include "app/LogOff.h"
#include "app/MessageBox.h"
#include "app/Theme.h"
#include "database/Connection.h"
#include "deliveries/ui/DeliveriesButton.h"
#include "expected/ui/ExpectedButton.h"
#include "mainwindow/ConnectionStatus.h"
#include "mainwindow/DeparturePanel.h"
#include "mainwindow/EmptyTableNote.h"
#include "mainwindow/LiveRecords.h"
#include "mainwindow/PassDeparture.h"
#include "mainwindow/RecordActionsDelegate.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/RecordsFilterModel.h"
#include "mainwindow/RecordsHeader.h"
#include "mainwindow/RecordsTableModel.h"
#include "mainwindow/SearchBar.h"
#include "mainwindow/WindowShortcuts.h"
#include "pass/ui/PassButton.h"
#include "privacy/DeskSettings.h"
#include "privacy/ui/PrivacyButtons.h"
#include "restrictions/ui/RestrictionsDialog.h"
#include "retention/ui/RetentionScheduler.h"
#include "storage/RecordLoader.h"
#include "storage/RecordPhoto.h"
#include "sync/SettingsChanges.h"
#include "units/ui/UnitsDialog.h"
#include "visitors/ui/VisitDetails.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int actionsColumn = RecordsTableModel::actionsColumn;
constexpr int rowHeight = 45;

const char *const windowStyle =
    "QMainWindow { background-color: @canvas; }"
    "QWidget#Sidebar { background-color: @surface; border-right: 1px solid @line; }"
    "QScrollArea#SidebarScroll { background-color: @surface; border: none; }"
    "QScrollArea#SidebarScroll QScrollBar:vertical { background-color: @surface; width: 10px; "
    "margin: 0; border: none; }"
    "QScrollArea#SidebarScroll QScrollBar::handle:vertical { background-color: @line; "
    "border-radius: 4px; min-height: 30px; }"
    "QScrollArea#SidebarScroll QScrollBar::add-line:vertical, "
    "QScrollArea#SidebarScroll QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollArea#SidebarScroll QScrollBar::add-page:vertical, "
    "QScrollArea#SidebarScroll QScrollBar::sub-page:vertical { background: none; }"
    "QWidget#DetailsPanel { background-color: @canvas; border: 1px solid @line; "
    "border-radius: 8px; }"
    "QLabel { color: @text; font-family: 'Segoe UI', sans-serif; }"
    "QLabel#LogoKTZ { color: @brand; font-size: 36px; font-weight: 900; letter-spacing: 2px; }"
    "QPushButton { background-color: @line; color: @text; border: 1px solid @muted;"
    "border-radius: 6px; padding: 10px 15px; font-size: 14px; font-weight: bold; }"
    "QPushButton:hover { background-color: @muted; color: @canvas; }"
    "QPushButton:disabled { background-color: @surface; color: @muted; "
    "border: 1px solid @line; }"
    "QPushButton#BtnNew { background-color: @brand; color: @canvas; border: none; "
    "font-size: 14px; }"
    "QPushButton#BtnNew:hover { background-color: @brandHover; }"
    "QLabel#Title { font-size: 24px; font-weight: bold; color: @bright; }"
    "QLabel#DetailTitle { font-size: 16px; font-weight: bold; color: @accent; "
    "margin-bottom: 5px; }"
    "QTableView { background-color: transparent; color: @text; border: none; "
    "gridline-color: @line; font-size: 13px; }"
    "QTableView::item { padding: 10px; border-bottom: 1px solid @line; }"
    "QTableView::item:selected { background-color: @blue; color: @white; }"
    "QHeaderView::section { background-color: transparent; color: @muted; font-weight: bold; "
    "border: none; border-bottom: 1px solid @line; padding: 10px; text-align: left; }";

// Whether the list begins with these records, as they are.
bool beginsWith(const QList<AccessRecord> &list, const QList<AccessRecord> &start)
{
    if (list.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i) {
        if (list.at(i).id != start.at(i).id || !RecordFormat::sameTexts(list.at(i), start.at(i)))
            return false;
    }
    return true;
}

} // namespace

Zandrel::Zandrel(const UserInfo &user, QWidget *parent)
    : QMainWindow(parent)
    , currentUser(user)
{
    // The first read starts before the widgets are built: at a million records it takes longer
    // than they do, and what it sends waits for the window's event loop.
    recordsLoad = new RecordsLoad(this);
    recordsLoad->start(RecordsLoad::firstScreenRows);
    setWindowTitle(QStringLiteral("KTZ - Portaria Eletrônica"));
    resize(1280, 800);
    setupUi();
    startCamera();
    liveRecords = new LiveRecords(
        recordList.get(), recordsTable->selectionModel(), [this] { loadRecords(); }, this,
        [this] { showNewest(); });
    connect(recordsLoad, &RecordsLoad::firstRows, this, &Zandrel::showFirstRows);
    connect(recordsLoad, &RecordsLoad::finished, this, &Zandrel::showLoaded);
    connect(recordsLoad, &RecordsLoad::progress, this, &Zandrel::loadProgress);
    connect(recordsLoad, &RecordsLoad::progress, this, [this](qint64 reached, qint64 total) {
        if (listPartial)
            searchBar->setWaiting(RecordLoader::progressText(reached, total));
    });
    holdWrites(true);
    // Applies the retention periods once the window's first load ended, then every hour.
    auto *retention = new RetentionScheduler(currentUser.login, this);
    connect(retention, &RetentionScheduler::recordsChanged, this, &Zandrel::loadRecords);
    connect(this, &Zandrel::loadEnded, retention, &RetentionScheduler::start,
            Qt::SingleShotConnection);
}

// The camera controller, a child, waits for an opening still under way.
Zandrel::~Zandrel() = default;

void Zandrel::setupUi()
{
    // Set before any widget exists, so that it cascades to every widget built below.
    setStyleSheet(Theme::sheet(windowStyle));

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *mainLayout = new QHBoxLayout(central);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    // The content first: the details panel's departure acts on the records table.
    QWidget *content = createContent();
    // On a laptop's screen the sidebar scrolls rather than push its last controls off the screen.
    auto *sidebarScroll = new QScrollArea;
    sidebarScroll->setObjectName(QStringLiteral("SidebarScroll"));
    sidebarScroll->setWidget(createSidebar());
    sidebarScroll->setWidgetResizable(true);
    sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebarScroll->setFrameShape(QFrame::NoFrame);
    // As wide as the sidebar: a scroll bar, when one is needed, covers its right margin.
    sidebarScroll->setFixedWidth(sidebarScroll->widget()->width());
    mainLayout->addWidget(sidebarScroll);
    mainLayout->addWidget(content, 1);

    createConnections();
}

// Brand, operator, log-off and the visitor details.
QWidget *Zandrel::createSidebar()
{
    auto *sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("Sidebar"));
    sidebar->setFixedWidth(340);
    auto *sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(20, 30, 20, 30);

    auto *logo = new QLabel(QStringLiteral("KTZ"));
    logo->setObjectName(QStringLiteral("LogoKTZ"));
    sidebarLayout->addWidget(logo);
    sidebarLayout->addSpacing(5);

    auto *userBox = new QWidget;
    auto *userLayout = new QHBoxLayout(userBox);
    userLayout->setContentsMargins(0, 0, 0, 0);
    userLayout->setSpacing(10);
    auto *userLabel = new QLabel;
    // A long name ends in "…" beside the log-off button; the tooltip has it whole.
    new ElidedLines(userLabel, QStringLiteral("👤 Usuário: %1\n🛡️ Perfil: %2")
                                   .arg(currentUser.name, currentUser.profile));
    userLabel->setStyleSheet(Theme::sheet(
        QStringLiteral("color: @accent; font-weight: bold; font-size: 14px; padding: 10px; "
                       "background-color: @canvas; border-radius: 6px; border: 1px solid @line;")));
    userLayout->addWidget(userLabel, 1);
    auto *logoffButton = new QPushButton(QStringLiteral("🚪 Logoff"));
    logoffButton->setCursor(Qt::PointingHandCursor);
    logoffButton->setStyleSheet(
        Theme::sheet(QStringLiteral("background-color: @red; color: @white; border: none; "
                                    "border-radius: 6px; padding: 10px; font-weight: bold;")));
    userLayout->addWidget(logoffButton);
    connect(logoffButton, &QPushButton::clicked, this, [this] { logoff(this); });
    sidebarLayout->addWidget(userBox);
    sidebarLayout->addWidget(new ConnectionStatus(Connection::instance()));
    sidebarLayout->addSpacing(10);
    sidebarLayout->addWidget(new AccountButtons(currentUser));
    auto *privacyButtons = new PrivacyButtons(currentUser);
    connect(privacyButtons, &PrivacyButtons::recordsChanged, this, &Zandrel::loadRecords);
    sidebarLayout->addWidget(privacyButtons);
    // The residents' data, and who may not come in: administrators' windows.
    sidebarLayout->addWidget(new AdminButton(currentUser, QStringLiteral("🏢 Unidades"),
                                             QStringLiteral("BtnUnits"),
                                             [](const UserInfo &user, QWidget *window) {
                                                 UnitsDialog dialog(user, window);
                                                 dialog.exec();
                                             }));
    sidebarLayout->addWidget(new AdminButton(currentUser, QStringLiteral("⛔ Restrições"),
                                             QStringLiteral("BtnRestrictions"),
                                             [](const UserInfo &user, QWidget *window) {
                                                 RestrictionsDialog dialog(user, window);
                                                 dialog.exec();
                                             }));
    sidebarLayout->addWidget(new DeliveriesButton(currentUser, cameraLink()));
    sidebarLayout->addWidget(
        new ExpectedButton(currentUser, [this](const ExpectedStore::Authorisation &entry) {
            openNewRecordDialog(entry);
        }));
    sidebarLayout->addSpacing(15);

    sidebarLayout->addWidget(createDetailsPanel());
    sidebarLayout->addStretch(0);
    return sidebar;
}

// The photo and data of the selected visitor, filled by updateDetails.
QWidget *Zandrel::createDetailsPanel()
{
    auto *detailsPanel = new QWidget;
    detailsPanel->setObjectName(QStringLiteral("DetailsPanel"));
    detailsPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *detailsLayout = new QVBoxLayout(detailsPanel);
    detailsLayout->setContentsMargins(15, 20, 15, 20);
    auto *detailTitle = new QLabel(QStringLiteral("Detalhes do Visitante"));
    detailTitle->setObjectName(QStringLiteral("DetailTitle"));
    detailsLayout->addWidget(detailTitle, 0, Qt::AlignHCenter);
    detailsLayout->addSpacing(10);

    photoLabel = new QLabel(QStringLiteral("Nenhum Selecionado"));
    photoLabel->setFixedSize(280, 210);
    photoLabel->setAlignment(Qt::AlignCenter);
    photoLabel->setStyleSheet(
        Theme::sheet(QStringLiteral("background-color: @inset; border: 1px solid "
                                    "@line; border-radius: 8px; color: @muted;")));
    detailsLayout->addWidget(photoLabel, 0, Qt::AlignHCenter);
    detailsLayout->addSpacing(20);

    nameLabel = new QLabel(QStringLiteral("Nome: -"));
    nameLabel->setWordWrap(true);
    nameLabel->setStyleSheet(QStringLiteral("font-size: 14px; margin-bottom: 5px;"));
    detailsLayout->addWidget(nameLabel);
    vehicleLabel = new QLabel(QStringLiteral("Placa/Modelo: -"));
    vehicleLabel->setWordWrap(true);
    vehicleLabel->setStyleSheet(QStringLiteral("font-size: 14px; margin-bottom: 5px;"));
    detailsLayout->addWidget(vehicleLabel);
    entryLabel = new QLabel(QStringLiteral("Entrada: -"));
    entryLabel->setWordWrap(true);
    // The same box as the lines above, so that the captions line up.
    entryLabel->setStyleSheet(QStringLiteral("font-size: 14px; margin-bottom: 5px;"));
    detailsLayout->addWidget(entryLabel);
    visitDetails = new VisitDetails;
    detailsLayout->addWidget(visitDetails);
    departurePanel = new DeparturePanel(this, recordList.get(), recordsTable);
    detailsLayout->addWidget(departurePanel);
    passButton = new PassButton;
    detailsLayout->addWidget(passButton);
    detailsLayout->addStretch(0);
    return detailsPanel;
}

// Title row, explanation, the search bar and the records table.
QWidget *Zandrel::createContent()
{
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(40, 40, 40, 40);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Controle de Acessos"));
    title->setObjectName(QStringLiteral("Title"));
    header->addWidget(title);
    header->addStretch(0);
    newRecordButton = new QPushButton(QStringLiteral("➕ Novo Cadastro"));
    newRecordButton->setObjectName(QStringLiteral("BtnNew"));
    newRecordButton->setCursor(Qt::PointingHandCursor);
    auto *readPassButton = new QPushButton(QStringLiteral("📷 Ler Crachá"));
    readPassButton->setObjectName(QStringLiteral("BtnReadPass"));
    readPassButton->setCursor(Qt::PointingHandCursor);
    readPassButton->setToolTip(QStringLiteral("Atalho: F6"));
    header->addWidget(readPassButton);
    header->addSpacing(10);
    header->addWidget(newRecordButton);
    contentLayout->addLayout(header);

    auto *subtitle = new QLabel(QStringLiteral(
        "Gerencie os registros de entrada e saída. Clique nas linhas para ver detalhes."));
    subtitle->setStyleSheet(Theme::sheet(QStringLiteral("color: @muted; margin-bottom: 20px;")));
    contentLayout->addWidget(subtitle);

    QTableView *table = createRecordsTable();
    searchBar = new SearchBar(recordsFilter, currentUser.login,
                              currentUser.profile == QLatin1String("admin"));
    contentLayout->addWidget(searchBar);
    contentLayout->addWidget(table);
    return content;
}

// The table with its columns over the model of accessRecords, which holds the rows, seen through
// the search bar's filter.
QTableView *Zandrel::createRecordsTable()
{
    recordsTable = new QTableView;
    recordsTable->setVerticalHeader(new RecordsHeader(recordsTable));
    // The threshold every desk shares; the settings file's is only its first value.
    recordsModel = new RecordsTableModel(DeskSettings::overstayHours(), this);
    recordList = std::make_unique<RecordListEditor>(recordsModel);
    recordsFilter = new RecordsFilterModel(this);
    recordsFilter->setSourceModel(recordsModel);
    recordsTable->setModel(recordsFilter);
    QHeaderView *horizontal = recordsTable->horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::Stretch);
    horizontal->setSectionResizeMode(actionsColumn, QHeaderView::Fixed);
    recordsTable->setColumnWidth(actionsColumn, 160);
    recordsTable->setColumnHidden(actionsColumn, currentUser.profile != QLatin1String("admin"));
    // The header sections are transparent in the sheet, but the base style fills them with the
    // palette's light button colour first; the dark window must show through instead.
    QPalette headerPalette = horizontal->palette();
    headerPalette.setColor(QPalette::Button, Qt::transparent);
    horizontal->setPalette(headerPalette);
    recordsTable->verticalHeader()->setVisible(false);
    // Every row is 45 pixels high without touching each row.
    recordsTable->verticalHeader()->setMinimumSectionSize(rowHeight);
    recordsTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    recordsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordsTable->setShowGrid(false);

    actionsDelegate = new RecordActionsDelegate(recordsTable, actionsColumn);
    new EmptyTableNote(recordsTable, recordsFilter);
    return recordsTable;
}

void Zandrel::createConnections()
{
    // The row buttons act on their own row's record, whatever row is selected; the keys on the
    // selected row's.
    const auto onRow = [this](int row, bool edit) {
        if (isLoading())
            return;
        const int source = recordsFilter->sourceRow(row);
        if (source < 0 || source >= recordList->records().size())
            return;
        const QString id = recordList->records().at(source).id;
        const QString entry = recordList->records().at(source).data_entrada;
        if (edit)
            openEditRecordDialog(id, entry);
        else
            deleteRecord(id, entry);
    };
    connect(actionsDelegate, &RecordActionsDelegate::editClicked, this,
            [onRow](int row) { onRow(row, true); });
    connect(actionsDelegate, &RecordActionsDelegate::deleteClicked, this,
            [onRow](int row) { onRow(row, false); });
    const auto onSelected = [this, onRow](bool edit) {
        const QModelIndexList rows = recordsTable->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            onRow(rows.first().row(), edit);
    };
    WindowShortcuts::Actions keys;
    keys.newRecord = newRecordButton;
    keys.searchField = findChild<QLineEdit *>(QStringLiteral("SearchField"));
    keys.departure = departurePanel->button();
    if (currentUser.profile == QLatin1String("admin")) {
        keys.editSelected = [onSelected] { onSelected(true); };
        keys.deleteSelected = [onSelected] { onSelected(false); };
    }
    keys.departSelected = [this] { departurePanel->registerAfterAsking(); };
    keys.reload = [this] { loadRecords(); };
    // A pass read at the exit, by the camera or by a barcode reader typing into the search.
    auto *passDeparture = new PassDeparture(this, recordList.get(), recordsFilter, searchBar,
                                            recordsTable, departurePanel);
    keys.readPass = [this, passDeparture] { readPasses(passDeparture); };
    connect(findChild<QPushButton *>(QStringLiteral("BtnReadPass")), &QPushButton::clicked, this,
            keys.readPass);
    connect(searchBar, &SearchBar::passTyped, passDeparture,
            [this, passDeparture](const QString &content) {
                const QString outcome = passDeparture->handle(content);
                // The camera's reader shows what became of the pass; here a box tells it, unless
                // the departure was asked about and done.
                if (!outcome.startsWith(QStringLiteral("Saída")))
                    showMessage(this, QStringLiteral("Crachá"), outcome, QMessageBox::Warning);
            });
    new WindowShortcuts(this, recordsTable, keys);
    // A new search keeps the selected record while it is still shown.
    connect(recordsFilter, &RecordsFilterModel::filterChanged, this, [this] {
        if (recordsTable->selectionModel()->selection().isEmpty())
            showNewest();
    });

    connect(newRecordButton, &QPushButton::clicked, this, [this] { openNewRecordDialog(); });
    // A limit saved at any desk shows here at once.
    connect(new SettingsChanges(this), &SettingsChanges::changed, this,
            [this] { recordsModel->setOverstayHours(DeskSettings::overstayHours()); });
    // Whatever changed while the server was out of reach shows once it is back.
    if (Connection *connection = Connection::instance())
        connect(connection, &Connection::restored, this, &Zandrel::loadRecords);
    connect(recordsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Zandrel::updateDetails);
}

void Zandrel::showFirstRows(const QList<AccessRecord> &newest)
{
    recordList->replaceAll(newest);
    showNewest();
    listPartial = true;
    // Nothing can be searched in a part of the list.
    searchBar->setWaiting(QStringLiteral("Carregando registros…"));
    firstLoad = false;
    emit listShown();
}

void Zandrel::showLoaded(RecordsLoad::Loaded *loaded)
{
    const bool first = std::exchange(firstLoad, false);
    if (!loaded->ok) {
        // No rows and no database must not look alike; the last good load stays on view.
        showMessage(this, QStringLiteral("Erro ao Carregar"),
                    QStringLiteral("Falha ao carregar os registros do PostgreSQL:\n") +
                        loaded->error,
                    QMessageBox::Critical);
    } else if (listPartial && beginsWith(loaded->records, recordList->records())) {
        // The rest of the first load comes behind the rows on view, which stay as they are.
        if (loaded->records.size() > recordList->records().size()) {
            recordsFilter->adoptKeys(std::move(loaded->keys));
            recordList->growTo(std::move(loaded->records));
        }
    } else {
        recordsFilter->adoptKeys(std::move(loaded->keys));
        recordList->replaceAll(std::move(loaded->records));
        showNewest();
    }
    listPartial = false;
    searchBar->setWaiting(QString());
    // A load asked for meanwhile runs now; until it ends the holds stay.
    if (!isLoading())
        holdWrites(false);
    if (first)
        emit listShown();
    emit loadEnded(loaded->ok);
}

void Zandrel::holdWrites(bool held)
{
    newRecordButton->setEnabled(!held);
    departurePanel->setHeld(held);
    liveRecords->setHeld(held);
}

void Zandrel::showNewest()
{
    const bool noneShown = recordsFilter->rowCount() == 0;
    if (noneShown) {
        nameLabel->setText(QStringLiteral("Nome: -"));
        vehicleLabel->setText(QStringLiteral("Placa/Modelo: -"));
        entryLabel->setText(QStringLiteral("Entrada: -"));
        visitDetails->clear();
        passButton->clear();
        photoLabel->clear();
        photoLabel->setText(QStringLiteral("Nenhum Selecionado"));
        departurePanel->clear();
    }
    // As after a reload, which starts from no selection: the panel is filled anew even when
    // row 0 was selected before and its record changed.
    recordsTable->selectionModel()->clear();
    if (!noneShown)
        recordsTable->selectRow(0);
}

void Zandrel::showNewestAfter(const QString &writtenId, const std::function<void()> &change)
{
    // A load under way may have read before this write: one more follows it.
    if (isLoading())
        recordsLoad->start();
    // While the list changes the panel is not filled: a selection that moves with its row would
    // read and decode that record's photo just before the newest one's.
    const int newest = selectedNewest();
    const AccessRecord shown = newest >= 0 ? recordList->records().at(newest) : AccessRecord();
    panelHeld = true;
    change();
    panelHeld = false;
    // The newest record, shown and selected before, is still the newest and left as it was by
    // this write: the panel shows what a reload would fill it with again.
    const int after = selectedNewest();
    if (newest >= 0 && shown.id != writtenId && after >= 0 &&
        RecordFormat::sameTexts(recordList->records().at(after), shown))
        return;
    showNewest();
}

int Zandrel::selectedNewest() const
{
    const QItemSelection selected = recordsTable->selectionModel()->selection();
    if (selected.size() != 1 || selected.first().top() != 0 || selected.first().bottom() != 0)
        return -1;
    const int row = recordsFilter->sourceRow(0);
    return row >= 0 && row < recordList->records().size() ? row : -1;
}

void Zandrel::updateDetails()
{
    if (panelHeld)
        return;
    // The ranges, not every selected cell: selecting all of a large table stays cheap.
    const QItemSelection selected = recordsTable->selectionModel()->selection();
    const int row = selected.isEmpty() ? -1 : recordsFilter->sourceRow(selected.first().top());
    if (row < 0 || row >= recordList->records().size()) {
        // The panel keeps what it shows, but no visitor is selected to leave.
        departurePanel->noSelection();
        return;
    }
    const AccessRecord &rec = recordList->records().at(row);

    // Visitor data is plain text, never markup: only the captions are bold.
    // A phone number never breaks inside itself: its blanks do not end a line.
    nameLabel->setText(QStringLiteral("<b>Nome:</b> ") + rec.nome.toHtmlEscaped() +
                       QStringLiteral("  |  <b>Tel:</b> ") +
                       rec.telefone.toHtmlEscaped().replace(u' ', QChar(0x00A0)));
    // Model and plate as far as the visit has them; a visit on foot has none.
    const QString model = rec.modelo.trimmed().toHtmlEscaped();
    const QString plate = rec.placa.trimmed().toHtmlEscaped();
    const QString vehicle = model.isEmpty() && plate.isEmpty() ? QStringLiteral("—")
                            : plate.isEmpty()                  ? model
                            : model.isEmpty()                  ? plate
                                              : model + QStringLiteral(" (") + plate + u')';
    vehicleLabel->setText(QStringLiteral("<b>Veículo:</b> ") + vehicle);
    entryLabel->setText(QStringLiteral("<b>Entrada:</b> ") + rec.data_entrada.toHtmlEscaped());
    visitDetails->showRecord(rec);
    departurePanel->showRecord(rec);
    passButton->showRecord(rec);

    const StoredPhoto stored = loadStoredPhoto(rec.id, photoLabel->size());
    const QImage &photo = stored.image;
    if (stored.expired || photo.isNull()) {
        photoLabel->clear();
        photoLabel->setText(stored.expired ? QStringLiteral("Foto expirada")
                                           : QStringLiteral("Sem Foto"));
        return;
    }
    photoLabel->setPixmap(QPixmap::fromImage(photo).scaled(photoLabel->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}
