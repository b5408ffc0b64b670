#pragma once

#include "expected/ExpectedStore.h"
#include "login/UserInfo.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "📋 Esperados", for every operator: today's authorisations, valid now first and then those
// valid later today, with the unit, the resident and the period. An operator enters one while
// the resident is on the intercom, revokes one with a reason, or chooses one to register the
// visitor's entry with ("Registrar Entrada" accepts the dialog).
class ExpectedDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExpectedDialog(const UserInfo &user, QWidget *parent = nullptr);

    // The authorisation whose entry is to be registered, once accepted.
    std::optional<ExpectedStore::Authorisation> entry() const { return chosenEntry; }

    // The statuses as shown: "Válida até 17:00", "A partir de 14:00".
    static QString situationText(const ExpectedStore::Authorisation &authorisation);

private:
    QWidget *createButtons();
    bool reload();
    const ExpectedStore::Authorisation *chosen() const;
    void addAuthorisation();
    void revokeChosen();
    void registerChosen();
    void showChoice();

    const UserInfo user;
    std::optional<ExpectedStore::Authorisation> chosenEntry;
    QList<ExpectedStore::Authorisation> shown;
    QStandardItemModel *model = nullptr;
    QTableView *table = nullptr;
    QLabel *emptyNote = nullptr;
    QPushButton *revokeButton = nullptr;
    QPushButton *registerButton = nullptr;
};
