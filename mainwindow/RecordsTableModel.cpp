/*
 * Serves the records table's cells on demand from accessRecords and colours the status text by the
 * state of the visit. followTheClock() turns the limit into one cut-off text, overstayBefore, and
 * data() compares entries with that, so painting a cell reads no clock. It runs in the
 * constructor, every minute and when the limit changes, and then announces the status colours so
 * that views ask for them again.
 */
#include "mainwindow/RecordsTableModel.h"

#include "app/Theme.h"
#include "mainwindow/DeskClock.h"
#include "storage/AccessRecord.h"
#include "storage/RecordOrder.h"
#include "storage/VisitStatus.h"

#include <QColor>
#include <QTimer>

namespace {

constexpr int columns = 5;
constexpr int minuteMs = 60 * 1000;

const char *const headers[columns] = {"Nome do Visitante", "Placa", "Data Entrada", "Status",
                                      "Ações"};

} // namespace

RecordsTableModel::RecordsTableModel(int overstayHours, QObject *parent)
    : QAbstractTableModel(parent)
    , overstayHours(overstayHours)
    , statusBrush(Theme::colour(Theme::status))
    , departedBrush(Theme::colour(Theme::muted))
    , deniedBrush(Theme::colour(Theme::denied))
    , overstayBrush(Theme::colour(Theme::brand))
{
    // Fills overstayBefore before a view can ask for a colour; the timer's first tick comes a
    // minute later.
    followTheClock();
    auto *clockTimer = new QTimer(this);
    clockTimer->setInterval(minuteMs);
    connect(clockTimer, &QTimer::timeout, this, &RecordsTableModel::followTheClock);
    clockTimer->start();
}

void RecordsTableModel::setOverstayHours(int hours)
{
    if (hours == overstayHours)
        return;
    overstayHours = hours;
    followTheClock();
}

void RecordsTableModel::followTheClock()
{
    // With a limit of 12 hours at 20:30:00 this is 08:30:00 of the same day. The cast makes the
    // product 64 bits wide, so that a large limit does not overflow an int.
    overstayBefore = DeskClock::now()
                         .addSecs(-qint64(overstayHours) * 3600)
                         .toString(RecordFormat::dateTimeFormat);
    // An empty list has no last row: the range would end at row -1.
    if (!accessRecords.isEmpty())
        emit dataChanged(index(0, statusColumn), index(int(accessRecords.size()) - 1, statusColumn),
                         {Qt::ForegroundRole});
}

int RecordsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(accessRecords.size());
}

int RecordsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant RecordsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= accessRecords.size())
        return {};
    const AccessRecord &rec = accessRecords.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case 0:
            return rec.nome;
        case 1:
            return rec.placa;
        case 2:
            return rec.data_entrada;
        case statusColumn:
            return rec.status;
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == statusColumn) {
        if (rec.status == VisitStatus::departed)
            return departedBrush;
        if (rec.status == VisitStatus::denied)
            return deniedBrush;
        // Entered before the limit's time: inside for longer than the limit. A NULL entry
        // compares after every time.
        if (rec.status == VisitStatus::inside &&
            RecordOrder::compareEntries(rec.data_entrada, overstayBefore) < 0)
            return overstayBrush;
        // An entry equal to overstayBefore gets this colour too, as the comparison above is
        // strict.
        return statusBrush;
    }
    return {};
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns &&
        (role == Qt::DisplayRole || role == Qt::EditRole))
        return QString::fromUtf8(headers[section]);
    // Row numbers and the other roles come from Qt's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without Qt::ItemIsEditable no cell opens an editor, though data() answers Qt::EditRole.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
