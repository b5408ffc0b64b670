#pragma once

#include "export/ui/CsvExport.h"
#include "login/UserInfo.h"
#include "privacy/DataSubjectSearch.h"
#include "privacy/SubjectElsewhere.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SubjectRecordModel;

// The administrators' dialog for a data subject's request: finds every visit of one person by
// phone, e-mail or whole name, lists them, and exports exactly those visits for the person or
// anonymises them, with a reason.
class DataSubjectDialog : public QDialog {
    Q_OBJECT

public:
    explicit DataSubjectDialog(const UserInfo &user, QWidget *parent = nullptr,
                               CsvExport::PathChooser choosePath = CsvExport::askSavePath);
    ~DataSubjectDialog() override;

    SubjectRecordModel *recordModel() const { return model; }
    // Whether visits were anonymised, which the window must then load again.
    bool changedRecords() const { return recordsChanged; }

private:
    QWidget *createHeader();
    QWidget *createSearch();
    QTableView *createTable();
    QWidget *createReason();
    QWidget *createButtons();
    void createConnections();

    DataSubjectSearch::Key chosenKey() const;
    void updatePlaceholder();
    void updateButtons();
    void search();
    // Lists the visits of this key again; false when the read failed (and said so).
    bool list(DataSubjectSearch::Key key, const QString &typed);
    void exportFound();
    void anonymiseFound();

    UserInfo user;
    CsvExport::PathChooser choosePath;
    SubjectRecordModel *model = nullptr;
    // The key of the visits listed, which the actions act on and the audit names.
    DataSubjectSearch::Key listedKey = DataSubjectSearch::Key::Phone;
    QString listedText;
    bool recordsChanged = false;
    QComboBox *keyBox = nullptr;
    QLineEdit *keyEdit = nullptr;
    QPushButton *searchButton = nullptr;
    QTableView *table = nullptr;
    // The residents' authorisations and the parcels naming the person listed.
    SubjectElsewhere::Named named;
    QLabel *resultLabel = nullptr;
    QLineEdit *reasonEdit = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *anonymiseButton = nullptr;
    QPushButton *closeButton = nullptr;
};
