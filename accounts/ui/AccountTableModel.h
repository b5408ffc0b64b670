#pragma once

#include "accounts/Account.h"

#include <QAbstractTableModel>
#include <QList>

// The accounts as the operators dialog lists them: name, login, profile and whether active.
class AccountTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, LoginColumn, ProfileColumn, ActiveColumn, ColumnCount };

    explicit AccountTableModel(QObject *parent = nullptr);

    void setAccounts(const QList<Account> &accounts);
    // The account of a row; a default one outside the list.
    Account account(int row) const;
    // The row of the account with this login, or -1.
    int rowOf(const QString &login) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Account> accounts;
};
