#pragma once

#include "audit/AuditLog.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class AuditLogModel;
class ChainCheckTask;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The administrators' view of the audit trail: events newest first, a search over login, action,
// record id and values, a date range, the before and after values of the selected event side by
// side, the check of the hash chain and of its anchors.
class AuditDialog : public QDialog {
    Q_OBJECT

public:
    explicit AuditDialog(QWidget *parent = nullptr);
    ~AuditDialog() override;

    AuditLogModel *logModel() const { return model; }

private:
    QWidget *createHeader();
    QWidget *createFilters();
    QTableView *createTable();
    QWidget *createDetails();
    QWidget *createButtons();
    void createConnections();

    void applyFilter();
    // again: read the list anew even when its filter is the one shown.
    void showFilter(bool again);
    void showSelected();
    void showLoadFailure(const QString &errorText);
    void verifyChain();
    void verifyWholeChain();
    void runCheck(bool whole);
    std::optional<AuditLog::Verdict> waitFor(ChainCheckTask &task);
    void verifyWithAnchor();
    void exportAnchor();
    void showVerdict(const AuditLog::Verdict &verdict, bool fromFile);

    AuditLogModel *model = nullptr;
    QLineEdit *searchEdit = nullptr;
    QCheckBox *periodBox = nullptr;
    QDateEdit *fromEdit = nullptr;
    QDateEdit *toEdit = nullptr;
    QPushButton *searchButton = nullptr;
    QTableView *table = nullptr;
    QLabel *eventLabel = nullptr;
    QPlainTextEdit *beforeView = nullptr;
    QPlainTextEdit *afterView = nullptr;
    QPushButton *verifyButton = nullptr;
    QPushButton *wholeCheckButton = nullptr;
    QPushButton *exportAnchorButton = nullptr;
    QPushButton *anchorCheckButton = nullptr;
    QPushButton *closeButton = nullptr;
    // Typing searches once the operator pauses.
    QTimer searchDelay;
    // The filter of the list shown, once there is one.
    AuditLog::Filter shownFilter;
    bool filtered = false;
};
