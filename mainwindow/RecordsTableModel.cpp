#include "mainwindow/RecordsTableModel.h"

#include "storage/AccessRecord.h"

#include <QColor>

namespace {

constexpr int columns = 5;

const char *const headers[columns] = {"Nome do Visitante", "Placa", "Data Entrada", "Status",
                                      "Ações"};

} // namespace

RecordsTableModel::RecordsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , statusBrush(QColor(QStringLiteral("#3fb950")))
{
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
        case 3:
            return rec.status;
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == 3)
        return statusBrush;
    return {};
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns &&
        (role == Qt::DisplayRole || role == Qt::EditRole))
        return QString::fromUtf8(headers[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
