#include "accounts/ui/AccountTableModel.h"

#include "app/Theme.h"

#include <QBrush>
#include <QColor>

AccountTableModel::AccountTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AccountTableModel::setAccounts(const QList<Account> &list)
{
    beginResetModel();
    accounts = list;
    endResetModel();
}

Account AccountTableModel::account(int row) const
{
    return accounts.value(row);
}

int AccountTableModel::rowOf(const QString &login) const
{
    for (int row = 0; row < accounts.size(); ++row) {
        if (accounts.at(row).login == login)
            return row;
    }
    return -1;
}

int AccountTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(accounts.size());
}

int AccountTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= accounts.size())
        return {};
    const Account &a = accounts.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            return a.nome;
        case LoginColumn:
            return a.login;
        case ProfileColumn:
            return a.perfil;
        case ActiveColumn:
            return a.ativo ? QStringLiteral("Sim") : QStringLiteral("Não");
        default:
            return {};
        }
    }
    // Deactivated accounts are greyed out; the active mark is the records' status green.
    if (role == Qt::ForegroundRole) {
        if (!a.ativo)
            return QBrush(Theme::colour(Theme::muted));
        if (index.column() == ActiveColumn)
            return QBrush(Theme::colour(Theme::status));
    }
    return {};
}

QVariant AccountTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nome");
    case LoginColumn:
        return QStringLiteral("Login");
    case ProfileColumn:
        return QStringLiteral("Perfil");
    case ActiveColumn:
        return QStringLiteral("Ativo");
    default:
        return {};
    }
}
