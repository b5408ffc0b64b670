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
    void editUnit(bool adding);
    void editResident(bool adding);
    int chosenUnit() const;
    // The form of a unit or a resident, filled with its values; false when given up.
    bool unitForm(UnitStore::Unit *unit);
    bool residentForm(UnitStore::Resident *resident, bool adding);
    // Tells a failed save; true when it was saved.
    bool told(const StoreResult &result);

    UserInfo user;
    UnitStore::Listing listing;
    QStandardItemModel *unitsModel = nullptr;
    QStandardItemModel *residentsModel = nullptr;
    QTableView *unitsTable = nullptr;
    QTableView *residentsTable = nullptr;
    // The residents shown, in the table's order.
    QList<UnitStore::Resident> shownResidents;
    QLabel *residentsTitle = nullptr;
    QPushButton *activeButton = nullptr;
};
