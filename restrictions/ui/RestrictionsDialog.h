#pragma once

#include "login/UserInfo.h"
#include "restrictions/RestrictionStore.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "⛔ Restrições", for administrators: the restrictions in force, a new one entered (a whole name,
// a document or a plate, the reason, optionally the unit that asked and an end), one lifted with
// its reason. Every change is audited.
class RestrictionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit RestrictionsDialog(const UserInfo &user, QWidget *parent = nullptr);

private:
    QWidget *createButtons();
    bool reload();
    const RestrictionStore::Restriction *chosen() const;
    void addRestriction();
    void liftChosen();

    const UserInfo user;
    QList<RestrictionStore::Restriction> shown;
    QStandardItemModel *model = nullptr;
    QTableView *table = nullptr;
    QLabel *emptyNote = nullptr;
    QPushButton *liftButton = nullptr;
};
