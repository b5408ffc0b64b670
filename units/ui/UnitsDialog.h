#pragma once

#include "login/UserInfo.h"
#include "units/UnitStore.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "🏢 Unidades", for administrators: the condominium's units, the residents of the one chosen,
// a unit deactivated or active again, and the import of both from a spreadsheet.
class UnitsDialog : public QDialog {
    Q_OBJECT

public:
    explicit UnitsDialog(const UserInfo &user, QWidget *parent = nullptr);

private:
    QWidget *createButtons();
    // Reads the lists again; false when that failed (the box says so).
    bool reload();
    void showResidents();
    void importFile();
    void toggleActive();
    int chosenUnit() const;

    UserInfo user;
    UnitStore::Listing listing;
    QStandardItemModel *unitsModel = nullptr;
    QStandardItemModel *residentsModel = nullptr;
    QTableView *unitsTable = nullptr;
    QLabel *residentsTitle = nullptr;
    QPushButton *activeButton = nullptr;
};
