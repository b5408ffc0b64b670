/*
 * Shows a visitor's stay or exit time and writes the departure. showRecord copies the id, name and
 * state of the record, and the button is on only while that visitor is inside and no hold is set.
 * Both the click and the keyboard's question end in registerDeparture, which checks the button
 * again before it writes. When the store gives back the stored record, the list editor puts it in
 * place and its row is selected anew.
 */
#include "mainwindow/DeparturePanel.h"

#include "app/Theme.h"

#include "app/MessageBox.h"
#include "mainwindow/DeskClock.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/VisitStay.h"
#include "mainwindow/Zandrel.h"
#include "storage/DepartureStore.h"
#include "storage/VisitStatus.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int minuteMs = 60 * 1000;

const QString failureTitle = QStringLiteral("Erro ao Registrar Saída");
// Also leads the message for a record that has vanished, where the store's error text is not used.
const QString failurePrefix = QStringLiteral("Falha ao registrar a saída no PostgreSQL:\n");

} // namespace

DeparturePanel::DeparturePanel(Zandrel *window, RecordListEditor *records, QTableView *table)
    : window(window)
    , records(records)
    , table(table)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No parent is needed here: the layout belongs to the panel, so addWidget makes the panel the
    // label's owner.
    stayLabel = new QLabel;
    stayLabel->setWordWrap(true);
    stayLabel->setStyleSheet(QStringLiteral("font-size: 14px; margin-top: 5px;"));
    layout->addWidget(stayLabel);
    layout->addSpacing(15);

    // The window's own button look, for every profile.
    departureButton = new QPushButton(QStringLiteral("🚪 Registrar Saída"));
    departureButton->setCursor(Qt::PointingHandCursor);
    departureButton->setEnabled(false);
    layout->addWidget(departureButton);
    connect(departureButton, &QPushButton::clicked, this, &DeparturePanel::registerDeparture);

    stayTimer = new QTimer(this);
    // Only the interval is set; showRecord starts the timer, and only for a visitor who is inside.
    stayTimer->setInterval(minuteMs);
    connect(stayTimer, &QTimer::timeout, this, &DeparturePanel::refreshStay);
}

void DeparturePanel::showRecord(const AccessRecord &record)
{
    recordId = record.id;
    visitorName = record.nome;
    inside = record.status == VisitStatus::inside;
    departureButton->setEnabled(inside && !held);
    if (inside) {
        entry = VisitStay::entryTime(record.data_entrada);
        // Filled at once, as the timer's first tick comes a full minute later.
        refreshStay();
        stayTimer->start();
        return;
    }
    // A timer left running would write a stay over the text set below.
    stayTimer->stop();
    entry = QDateTime();
    // A departed visitor gets the exit time, escaped because the label shows rich text; a status
    // that is none of the three known here leaves the line empty.
    if (record.status == VisitStatus::denied)
        stayLabel->setText(Theme::sheet(QStringLiteral("<b style=\"color: @denied\">Entrada "
                                                       "negada</b>")));
    else
        stayLabel->setText(record.status == VisitStatus::departed
                               ? QStringLiteral("<b>Saída:</b> ") +
                                     record.data_saida.toHtmlEscaped()
                               : QString());
}

void DeparturePanel::noSelection()
{
    // Cleared too, so that a later setHeld(false) cannot turn the button on again. The timer is
    // left alone, so a stay on view goes on counting.
    inside = false;
    departureButton->setEnabled(false);
}

void DeparturePanel::setHeld(bool hold)
{
    held = hold;
    departureButton->setEnabled(inside && !held);
}

void DeparturePanel::clear()
{
    recordId.clear();
    entry = QDateTime();
    // Stopped before the label is emptied for good, or the next tick would write a stay into it.
    stayTimer->stop();
    stayLabel->clear();
    inside = false;
    departureButton->setEnabled(false);
}

void DeparturePanel::refreshStay()
{
    // An entry at 10:00:00 read at 11:30:00 passes 5400 seconds to elapsedText; an entry time that
    // could not be read shows as a dash.
    const QString stay = entry.isValid() ? VisitStay::elapsedText(entry.secsTo(DeskClock::now()))
                                         : QStringLiteral("-");
    stayLabel->setText(QStringLiteral("<b>No local há:</b> ") + stay);
}

void DeparturePanel::registerAfterAsking()
{
    if (!departureButton->isEnabled() || recordId.isEmpty())
        return;
    // registerDeparture repeats the checks above, so a button turned off while the question was
    // open still stops the write.
    if (askQuestion(window, QStringLiteral("Registrar Saída"),
                    QStringLiteral("Registrar a saída de %1?").arg(visitorName),
                    {QStringLiteral("Registrar Saída"), ButtonColour::Green},
                    {QStringLiteral("Cancelar"), ButtonColour::Neutral}))
        registerDeparture();
}

void DeparturePanel::registerDeparture()
{
    if (!departureButton->isEnabled() || recordId.isEmpty())
        return;
    // A copy: the reload below may change what the panel shows.
    const QString id = recordId;
    const QString exitTime = DeskClock::now().toString(RecordFormat::dateTimeFormat);
    AccessRecord stored;
    QString error;
    QString byLogin;
    // error is used only for Failed, byLogin only for Already, and stored for Already and
    // Recorded, where it replaces the listed record.
    switch (DepartureStore::record(window->user().login, id, exitTime, &stored, &error, &byLogin)) {
    case DepartureStore::Outcome::Failed:
        // The list and the button stay as they are, so the operator can try again.
        showMessage(window, failureTitle, failurePrefix + error, QMessageBox::Critical);
        return;
    case DepartureStore::Outcome::Vanished:
        showMessage(window, failureTitle,
                    failurePrefix + QStringLiteral("O registro ") + id +
                        QStringLiteral(" não existe mais."),
                    QMessageBox::Critical);
        // The list still holds a record the store no longer has, so it is loaded again.
        window->loadRecords();
        return;
    case DepartureStore::Outcome::Already:
        showMessage(window, DepartureStore::alreadyTitle(),
                    DepartureStore::alreadyText(stored, byLogin), QMessageBox::Warning);
        // The row as the other desk left it.
        selectListRow(records->update(stored, stored.data_entrada));
        return;
    case DepartureStore::Outcome::Recorded:
        // The entry time is unchanged, so it finds the record without a walk.
        selectListRow(records->update(stored, stored.data_entrada));
        return;
    }
}

void DeparturePanel::selectListRow(int row)
{
    QAbstractItemModel *shown = table->model();
    QModelIndex index;
    // The row counts in the list, not in the table: with a filter, list row 7 may be table row 2.
    // A row the filter leaves out maps to an invalid index.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(shown))
        index = proxy->mapFromSource(proxy->sourceModel()->index(row, 0));
    else
        index = shown->index(row, 0);
    // Without this, selecting a row that is already selected would change nothing and send no
    // signal, and the details would keep the old record.
    table->selectionModel()->clear();
    if (index.isValid())
        table->selectRow(index.row());
}
