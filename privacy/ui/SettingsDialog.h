#pragma once

#include "login/UserInfo.h"
#include "privacy/DeskSettings.h"

#include <QDialog>

class QGridLayout;
class QPushButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The administrators' dialog of the settings every desk shares: how long photos and personal
// data are kept, and the long-stay threshold. Saving periods that would change records at once
// first says how many and asks.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(const UserInfo &user, const DeskSettings::Values &current,
                   QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Whether saving changed visitor records, which the window must then load again.
    bool changedRecords() const { return recordsChanged; }

private:
    QWidget *createHeader();
    QGridLayout *createFields();
    QWidget *createButtons();
    void createConnections();

    DeskSettings::Values typedValues() const;
    void save();

    UserInfo user;
    DeskSettings::Values current;
    bool recordsChanged = false;
    QSpinBox *photoDays = nullptr;
    QSpinBox *dataDays = nullptr;
    QSpinBox *overstayHours = nullptr;
    QCheckBox *destinationRequired = nullptr;
    QLineEdit *condominium = nullptr;
    QComboBox *passSize = nullptr;
    QSpinBox *passHours = nullptr;
    QSpinBox *parcelDays = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *saveButton = nullptr;
};
