#pragma once

#include "expected/ExpectedStore.h"
#include "units/UnitDirectory.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QTimeEdit;

// "Nova Autorização": a visitor a resident announces, typed while the resident is on the
// intercom. The unit as people say it, one of its residents who authorise, whom it lets in, the
// period, optionally the weekdays and hours, single use or repeated, and a note.
class ExpectedForm : public QDialog {
    Q_OBJECT

public:
    ExpectedForm(const UnitDirectory &units, const QDateTime &now, QWidget *parent = nullptr);

    // As typed, once accepted.
    ExpectedStore::Authorisation authorisation() const { return typed; }

private:
    void createFields();
    void unitChanged();
    void save();

    const UnitDirectory &units;
    const QDateTime now;
    ExpectedStore::Authorisation typed;
    QLineEdit *unitEdit = nullptr;
    QComboBox *residentBox = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *documentEdit = nullptr;
    QLineEdit *plateEdit = nullptr;
    QDateTimeEdit *fromEdit = nullptr;
    QDateTimeEdit *untilEdit = nullptr;
    QList<QCheckBox *> dayBoxes;
    QCheckBox *hoursBox = nullptr;
    QTimeEdit *hoursFromEdit = nullptr;
    QTimeEdit *hoursUntilEdit = nullptr;
    QCheckBox *singleUseBox = nullptr;
    QLineEdit *noteEdit = nullptr;
};
