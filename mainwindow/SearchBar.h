#pragma once

#include "export/ui/CsvExport.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTimer;
class RecordsFilterModel;

// The row above the records table that narrows what it shows: the search field, searched a
// short pause after the operator stops typing, the choice between every record and the visitors
// still inside with their counts, and, for administrators, the export of the rows shown.
class SearchBar : public QWidget {
    Q_OBJECT

public:
    // How long the search waits after a keystroke for the next one.
    static constexpr int searchPauseMs = 150;

    // login: the operator whom the audit trail names for an export.
    SearchBar(RecordsFilterModel *filter, const QString &login, bool canExport,
              QWidget *parent = nullptr);

    // Where the export asks for its file; the themed save dialog unless replaced.
    void setPathChooser(CsvExport::PathChooser chooser);
    // While the list is not whole yet nothing can be searched: the field says why, in its
    // placeholder, and the bar is disabled. An empty text gives it back.
    void setWaiting(const QString &text);
    // Every record on view again: no search, all of them.
    void showEverything();

signals:
    // A barcode reader typed a pass's content and Enter into the field.
    void passTyped(const QString &content);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void clearSearch();
    void showCounts();
    void exportShown();

    RecordsFilterModel *filter;
    const QString login;
    CsvExport::PathChooser pathChooser = CsvExport::askSavePath;
    QLineEdit *searchField = nullptr;
    QTimer *searchPause = nullptr;
    QPushButton *allButton = nullptr;
    QPushButton *onSiteButton = nullptr;
    QPushButton *exportButton = nullptr;
};
