/*
 * Serves a list of visits to a table view, one row per visit, as read-only text. setRecords()
 * replaces the whole list, and the cells, headers and ids are all answered from it or from the
 * column enum.
 */
#include "privacy/ui/SubjectRecordModel.h"

SubjectRecordModel::SubjectRecordModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SubjectRecordModel::setRecords(const QList<AccessRecord> &records)
{
    // The reset calls must enclose the assignment, so that attached views drop their old indexes
    // and selection and read the row count again.
    beginResetModel();
    list = records;
    endResetModel();
}

// Keeps the order of the rows; an empty list gives an empty result.
QStringList SubjectRecordModel::ids() const
{
    QStringList result;
    result.reserve(list.size());
    for (const AccessRecord &record : list)
        result << record.id;
    return result;
}

int SubjectRecordModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(list.size());
}

int SubjectRecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SubjectRecordModel::data(const QModelIndex &index, int role) const
{
    // The row is checked because at() must not be called past the end.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list.size())
        return {};
    const AccessRecord &r = list.at(index.row());
    switch (index.column()) {
    case IdColumn:
        return r.id;
    case NameColumn:
        return r.nome;
    case PhoneColumn:
        return r.telefone;
    case EmailColumn:
        return r.email;
    case PlateColumn:
        return r.placa;
    case EntryColumn:
        return r.data_entrada;
    default:
        return {};
    }
}

QVariant SubjectRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows get no header text, only columns do.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case IdColumn:
        return QStringLiteral("Código");
    case NameColumn:
        return QStringLiteral("Nome");
    case PhoneColumn:
        return QStringLiteral("Telefone");
    case EmailColumn:
        return QStringLiteral("E-mail");
    case PlateColumn:
        return QStringLiteral("Placa");
    case EntryColumn:
        return QStringLiteral("Entrada");
    default:
        return {};
    }
}
