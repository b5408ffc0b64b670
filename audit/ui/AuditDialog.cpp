/*
 * Shows the audit trail as a filtered table with the selected event's values below it, and checks
 * the trail's hash chain on request. Changes of the search fields lead to showFilter(), which
 * loads the model and selects a row; the selection then makes showSelected() read that event's
 * values. The check buttons build a ChainCheckTask, waitFor() follows it to a verdict or a stop,
 * and showVerdict() turns the verdict into a message. Exporting an anchor goes through the same
 * check first.
 */
#include "audit/ui/AuditDialog.h"

#include "app/DialogStyle.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/ProgressWait.h"
#include "audit/AuditLog.h"
#include "audit/ChainCheckTask.h"
#include "audit/ui/AuditLogModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each change of the text restarts this pause, so typing a word quickly leads to one search 300 ms
// after its last key, not one per letter.
constexpr int searchPauseMs = 300;
constexpr int defaultPeriodDays = 30;
const QString dateFormat = QStringLiteral("dd/MM/yyyy");
const QString noValue = QStringLiteral("—");
const QString anchorFilter = QStringLiteral("Âncora da auditoria (*.json)");

QString anchorFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A null value gives the dash. Text that does not parse as a JSON object or array is shown as it
// is stored, so nothing is hidden; {"a":1} is spread over three lines.
QString indented(const QVariant &json)
{
    if (json.isNull())
        return noValue;
    const QJsonDocument document = QJsonDocument::fromJson(json.toString().toUtf8());
    return document.isNull() ? json.toString()
                             : QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

QPlainTextEdit *valuesView()
{
    auto *view = new QPlainTextEdit;
    view->setReadOnly(true);
    view->setMinimumHeight(140);
    view->setPlainText(noValue);
    return view;
}

} // namespace

AuditDialog::AuditDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Auditoria"));
    setStyleSheet(dialogStyleSheet());
    resize(1100, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(12);
    layout->addWidget(createHeader());
    layout->addWidget(createFilters());
    layout->addWidget(createTable(), 1);
    layout->addWidget(createDetails());
    layout->addWidget(createButtons());
    // Comes after the create functions because it connects the widgets, the model and the table's
    // selection model, which they make.
    createConnections();
    // The first load follows the connections, so its failure reaches showLoadFailure() and its
    // first row reaches showSelected().
    applyFilter();
    AuditLog::advanceAnchor();
}

AuditDialog::~AuditDialog() = default;

QWidget *AuditDialog::createHeader()
{
    return dialogHeader(
        QStringLiteral("📜 Auditoria"),
        QStringLiteral("Quem fez o quê, em qual estação e quando, do mais recente ao mais antigo. "
                       "Selecione um evento para ver os valores antes e depois."));
}

QWidget *AuditDialog::createFilters()
{
    auto *filters = new QWidget;
    auto *layout = new QHBoxLayout(filters);
    layout->setContentsMargins(0, 0, 0, 0);
    searchEdit = new QLineEdit;
    searchEdit->setPlaceholderText(QStringLiteral("Buscar por login, ação, registro ou texto..."));
    searchEdit->setClearButtonEnabled(true);
    layout->addWidget(searchEdit, 1);

    periodBox = new QCheckBox(QStringLiteral("Período:"));
    layout->addWidget(periodBox);
    const QDate today = QDate::currentDate();
    // Only a proposal: the period box starts unchecked, so the first list has no date limit. With
    // 30 days, a window opened on 31 March proposes 1 March.
    fromEdit = new QDateEdit(today.addDays(-defaultPeriodDays));
    toEdit = new QDateEdit(today);
    for (QDateEdit *edit : {fromEdit, toEdit}) {
        edit->setDisplayFormat(dateFormat);
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    layout->addWidget(fromEdit);
    layout->addWidget(new QLabel(QStringLiteral("até")));
    layout->addWidget(toEdit);

    searchButton = new QPushButton(QStringLiteral("🔍 Buscar"));
    searchButton->setCursor(Qt::PointingHandCursor);
    // In a QDialog, Return can press an auto-default button. The search field already handles
    // Return itself, and this button would read the list a second time.
    searchButton->setAutoDefault(false);
    layout->addWidget(searchButton);
    return filters;
}

QTableView *AuditDialog::createTable()
{
    model = new AuditLogModel(this);
    table = dialogTable(model);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    // Fixed heights and widths: nothing is measured row by row, whatever has been fetched.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(32);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(AuditLogModel::TimeColumn, 170);
    header->resizeSection(AuditLogModel::OperatorColumn, 160);
    header->resizeSection(AuditLogModel::DeskColumn, 180);
    header->resizeSection(AuditLogModel::ActionColumn, 200);
    // The four widths above add up to 710 of the 1040 pixels between the margins at the opening
    // size; the last column takes up what is left over and follows the window.
    header->setStretchLastSection(true);
    return table;
}

// The selected event's values, before on the left and after on the right.
QWidget *AuditDialog::createDetails()
{
    auto *details = new QWidget;
    auto *grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    eventLabel = new QLabel(QStringLiteral("Nenhum evento selecionado"));
    eventLabel->setObjectName(QStringLiteral("DialogHint"));
    eventLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(eventLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Antes")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Depois")), 1, 1);
    beforeView = valuesView();
    afterView = valuesView();
    grid->addWidget(beforeView, 2, 0);
    grid->addWidget(afterView, 2, 1);
    return details;
}

QWidget *AuditDialog::createButtons()
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    verifyButton = new QPushButton(QStringLiteral("🔒 Verificar Integridade"));
    verifyButton->setObjectName(QStringLiteral("BtnNeutral"));
    wholeCheckButton = new QPushButton(QStringLiteral("Verificar Tudo"));
    wholeCheckButton->setObjectName(QStringLiteral("BtnNeutral"));
    exportAnchorButton = new QPushButton(QStringLiteral("Exportar Âncora"));
    exportAnchorButton->setObjectName(QStringLiteral("BtnNeutral"));
    anchorCheckButton = new QPushButton(QStringLiteral("Verificar com Âncora…"));
    anchorCheckButton->setObjectName(QStringLiteral("BtnNeutral"));
    closeButton = new QPushButton(QStringLiteral("Fechar"));
    closeButton->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton *button :
         {verifyButton, wholeCheckButton, exportAnchorButton, anchorCheckButton, closeButton}) {
        button->setCursor(Qt::PointingHandCursor);
        // Without this, Return in the search field could also start a check or close the window.
        button->setAutoDefault(false);
    }
    layout->addWidget(verifyButton);
    layout->addWidget(wholeCheckButton);
    layout->addWidget(exportAnchorButton);
    layout->addWidget(anchorCheckButton);
    layout->addStretch(1);
    layout->addWidget(closeButton);
    return buttons;
}

void AuditDialog::createConnections()
{
    searchDelay.setSingleShot(true);
    searchDelay.setInterval(searchPauseMs);
    connect(&searchDelay, &QTimer::timeout, this, &AuditDialog::applyFilter);
    // qOverload<>() picks the start() without arguments, which restarts a running timer with its
    // interval; textChanged's string is dropped.
    connect(searchEdit, &QLineEdit::textChanged, &searchDelay, qOverload<>(&QTimer::start));
    // Return does not wait for the pause; showFilter() stops the timer, so the same search does
    // not follow again.
    connect(searchEdit, &QLineEdit::returnPressed, this, &AuditDialog::applyFilter);
    connect(searchButton, &QPushButton::clicked, this, [this] { showFilter(true); });
    connect(periodBox, &QCheckBox::toggled, fromEdit, &QWidget::setEnabled);
    connect(periodBox, &QCheckBox::toggled, toEdit, &QWidget::setEnabled);
    connect(periodBox, &QCheckBox::toggled, this, &AuditDialog::applyFilter);
    connect(fromEdit, &QDateEdit::dateChanged, this, &AuditDialog::applyFilter);
    connect(toEdit, &QDateEdit::dateChanged, this, &AuditDialog::applyFilter);
    connect(model, &AuditLogModel::loadFailed, this, &AuditDialog::showLoadFailure);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AuditDialog::showSelected);
    // The check buttons use slots without arguments: connected straight to runCheck(), clicked
    // would pass the button's checked state as whole.
    connect(verifyButton, &QPushButton::clicked, this, &AuditDialog::verifyChain);
    connect(wholeCheckButton, &QPushButton::clicked, this, &AuditDialog::verifyWholeChain);
    connect(exportAnchorButton, &QPushButton::clicked, this, &AuditDialog::exportAnchor);
    connect(anchorCheckButton, &QPushButton::clicked, this, &AuditDialog::verifyWithAnchor);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The slot for signals with arguments of their own. Connected straight to showFilter(), the period
// box's toggled(bool) would arrive as again and force a reading.
void AuditDialog::applyFilter()
{
    showFilter(false);
}

// Builds the filter from the fields and loads it unless it equals the one shown; again skips that
// comparison.
void AuditDialog::showFilter(bool again)
{
    searchDelay.stop();
    AuditLogModel::Filter filter;
    // Trimmed before the comparison, so a space typed after the last word does not read the list
    // again.
    filter.text = searchEdit->text().trimmed();
    // Unchecked, both dates stay at their default. Ticking the box therefore changes the filter
    // even when the dates in the fields were not touched.
    if (periodBox->isChecked()) {
        filter.from = fromEdit->date();
        filter.to = toEdit->date();
    }
    // Return after the pause asks for the list shown already; "Buscar" reads it again.
    if (!again && filtered && filter.text == shownFilter.text && filter.from == shownFilter.from &&
        filter.to == shownFilter.to)
        return;
    // The first filter is usually empty and equals the untouched shownFilter; without this flag
    // the comparison above would return and the window would open without a list.
    filtered = true;
    // Recorded before the load and kept if it fails: the same filter is then read again only
    // through "Buscar".
    shownFilter = filter;
    model->setFilter(filter);
    // With rows, selecting the first one runs showSelected() through selectionChanged. An empty
    // list has nothing to select, so the details are cleared by a direct call.
    if (model->rowCount() > 0)
        table->selectRow(0);
    else
        showSelected();
}

// Reads the values of the one selected event from the server at each change of selection; the
// table's model supplies only its id.
void AuditDialog::showSelected()
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    // 0 stands for no selection, and the test below treats any id that is not positive the same
    // way.
    const qint64 id = rows.isEmpty() ? 0 : model->eventId(rows.first().row());
    // Cleared before the read, so the values of the event selected before do not stay on screen if
    // it fails.
    beforeView->setPlainText(noValue);
    afterView->setPlainText(noValue);
    if (id <= 0) {
        eventLabel->setText(QStringLiteral("Nenhum evento selecionado"));
        return;
    }
    AuditLog::Values values;
    QString error;
    if (!AuditLog::readValues(id, &values, &error)) {
        showMessage(this, QStringLiteral("Erro ao Consultar"),
                    QStringLiteral("Falha ao ler o evento no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    eventLabel->setText(QStringLiteral("Evento nº %1 · hash %2").arg(id).arg(values.hash));
    beforeView->setPlainText(indented(values.before));
    afterView->setPlainText(indented(values.after));
}

void AuditDialog::showLoadFailure(const QString &errorText)
{
    showMessage(this, QStringLiteral("Erro ao Consultar"),
                QStringLiteral("Falha ao ler a auditoria no PostgreSQL:\n") + errorText,
                QMessageBox::Critical);
}

void AuditDialog::verifyChain()
{
    runCheck(false);
}

void AuditDialog::verifyWholeChain()
{
    runCheck(true);
}

// The task lives on this stack frame while waitFor() runs. A stopped check gives no verdict, and
// then no message appears.
void AuditDialog::runCheck(bool whole)
{
    ChainCheckTask task(whole);
    if (const std::optional<AuditLog::Verdict> verdict = waitFor(task))
        showVerdict(*verdict, false);
}

// The check reads on a thread of its own; a long one shows how far it got and can be stopped,
// which gives no verdict.
std::optional<AuditLog::Verdict> AuditDialog::waitFor(ChainCheckTask &task)
{
    // The lambdas hold the task by reference, so it must outlive the wait. %L1 and %L2 group the
    // digits by the default locale: 12345 reads 12.345 in Brazilian Portuguese.
    const ProgressWait::Steps steps{
        QStringLiteral("Integridade da Auditoria"), [&task] { return task.reached(); },
        [&task] { return task.total(); },
        [](qint64 reached, qint64 total) {
            return QStringLiteral("Verificando a trilha de auditoria… %L1 de %L2")
                .arg(reached)
                .arg(total);
        }};
    if (!ProgressWait::wait(this, QFuture<void>(task.future()), steps)) {
        // Only sets the stop flag and returns at once; the thread may still be reading when the
        // window answers again.
        task.cancel();
        return std::nullopt;
    }
    // The wait got a QFuture<void>, which carries no result, so the verdict is taken from the
    // task's own future.
    return task.future().result();
}

// The file is read before any thread starts, so an unreadable one ends here with its own message
// and no check is run.
void AuditDialog::verifyWithAnchor()
{
    const QString path =
        FileDialog::choose(this, FileDialog::Mode::Open, QStringLiteral("Verificar com Âncora"),
                           anchorFolder(), anchorFilter, QStringLiteral("json"));
    // An empty path means that no file was chosen, and the method ends without a message.
    if (path.isEmpty())
        return;
    AuditAnchor::Anchor anchor;
    QString error;
    if (!AuditAnchor::readFile(path, &anchor, &error)) {
        showMessage(this, QStringLiteral("Erro ao Ler Âncora"),
                    QStringLiteral("Falha ao ler o arquivo ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(":\n") + error,
                    QMessageBox::Critical);
        return;
    }
    ChainCheckTask task(anchor);
    if (const std::optional<AuditLog::Verdict> verdict = waitFor(task))
        showVerdict(*verdict, true);
}

// Checks first, then asks for a path, then writes. A stopped check ends the export silently, and
// one that is not intact shows its verdict in place of the file dialog.
void AuditDialog::exportAnchor()
{
    // An anchor of a trail that is already broken would vouch for the break; the newest event
    // that the check verified is the anchor.
    ChainCheckTask task(false);
    const std::optional<AuditLog::Verdict> verdict = waitFor(task);
    if (!verdict)
        return;
    if (!verdict->intact()) {
        showVerdict(*verdict, false);
        return;
    }
    // The id and hash come from the verdict and not from a new query, so an event stored since the
    // check cannot slip in unverified. The time is this computer's clock.
    const AuditAnchor::Anchor anchor{verdict->chain.lastId, verdict->chain.lastHash,
                                     QDateTime::currentDateTime()};
    QString error;
    // An intact verdict on an empty trail has no last event, which leaves nothing to export.
    if (anchor.isNull()) {
        showMessage(this, QStringLiteral("Exportar Âncora"),
                    QStringLiteral("A trilha de auditoria ainda não tem eventos."),
                    QMessageBox::Information);
        return;
    }
    // The day is written year first, so the exported files sort by date in a folder.
    const QString proposed = anchorFolder() + QStringLiteral("/ancora-auditoria-") +
                             anchor.seen.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(".json");
    const QString path =
        FileDialog::choose(this, FileDialog::Mode::Save, QStringLiteral("Exportar Âncora"),
                           proposed, anchorFilter, QStringLiteral("json"));
    if (path.isEmpty())
        return;
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!AuditAnchor::writeFile(path, anchor, &error)) {
        showMessage(this, QStringLiteral("Erro ao Exportar"),
                    QStringLiteral("Falha ao gravar o arquivo ") + shownPath +
                        QStringLiteral(":\n") + error,
                    QMessageBox::Critical);
        return;
    }
    showMessage(this, QStringLiteral("Âncora Exportada"),
                QStringLiteral("O evento nº %1 e seu hash foram gravados em %2. Guarde o arquivo "
                               "fora deste computador.")
                    .arg(anchor.id)
                    .arg(shownPath),
                QMessageBox::Information);
}

// The cases are tested from worst to best and the first match returns, so a later message may rely
// on the earlier tests: no success text appears unless the trail was readable, unbroken and still
// held its anchor. fromFile changes only the wording for a missing anchor.
void AuditDialog::showVerdict(const AuditLog::Verdict &verdict, bool fromFile)
{
    const AuditChain::Check &check = verdict.chain;
    // Either the chain or the anchor may have been unreadable, and each has its own error text;
    // the chain's comes first when both failed.
    if (!check.readable || verdict.anchorHold == AuditAnchor::Hold::Unreadable) {
        showLoadFailure(check.readable ? verdict.errorText : check.errorText);
        return;
    }
    const QString title = QStringLiteral("Integridade da Auditoria");
    // Asks the chain's own result and not the whole verdict's, because a missing anchor has a
    // message of its own below. If both apply, only the broken event is reported.
    if (!check.intact()) {
        showMessage(this, title,
                    QStringLiteral("A trilha de auditoria foi alterada por fora do sistema: o "
                                   "evento nº %1 não confere com a cadeia de hashes.")
                        .arg(check.firstBroken),
                    QMessageBox::Critical);
        return;
    }
    // The chain can match from end to end and still lack the anchored event, for instance when the
    // newest events were removed; the hashes that remain do not show that.
    if (verdict.anchorHold == AuditAnchor::Hold::Missing) {
        const QString seen = verdict.anchor.seen.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        showMessage(this, title,
                    fromFile ? QStringLiteral("O evento nº %1, guardado na âncora de %2, não está "
                                              "mais na trilha.")
                                   .arg(verdict.anchor.id)
                                   .arg(seen)
                             : QStringLiteral("O evento nº %1, visto por esta estação em %2, não "
                                              "está mais na trilha.")
                                   .arg(verdict.anchor.id)
                                   .arg(seen),
                    QMessageBox::Critical);
        return;
    }
    // The check began after an event verified earlier, so the count covers only what followed:
    // with after at 500 and 20 events checked, the text reports 20 new events after number 500.
    if (verdict.after > 0) {
        showMessage(this, title,
                    QStringLiteral("A trilha de auditoria está íntegra: %1 eventos novos "
                                   "conferidos após o nº %2, já verificado por esta estação. "
                                   "\"Verificar Tudo\" confere a trilha inteira.")
                        .arg(check.checked)
                        .arg(verdict.after),
                    QMessageBox::Information);
        return;
    }
    // Reached with after at 0, when no earlier event was taken as the starting point, so the count
    // is given without one.
    showMessage(this, title,
                QStringLiteral("A trilha de auditoria está íntegra: %1 eventos conferidos.")
                    .arg(check.checked),
                QMessageBox::Information);
}
