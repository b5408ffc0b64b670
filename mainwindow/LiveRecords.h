#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

class QItemSelectionModel;
class RecordChanges;
class RecordListEditor;

// Shows the changes of ControleAcesso that other clients made, as RecordChanges tells them: the
// ids of a burst are collected and read in one pass, which changes only those records and keeps
// the selected record selected. While a modal window is open the pass waits for it to close.
class LiveRecords : public QObject {
    Q_OBJECT

public:
    // Beyond this many ids in one pass the whole list is loaded again instead.
    static constexpr int reloadBeyond = 300;
    // How long a burst is collected before its pass.
    static constexpr int debounceMs = 120;

    // selection: the table's, over the records model or a filter of it. selectionLost runs
    // when a pass took the selected record away (deleted elsewhere, or no longer shown): the
    // window then shows what a delete at this desk leaves.
    LiveRecords(RecordListEditor *list, QItemSelectionModel *selection,
                std::function<void()> reloadAll, QObject *parent,
                std::function<void()> selectionLost = {});

    // The changes as they are told, also while a modal window holds the passes back.
    RecordChanges *changes() const { return changeFeed; }

    // The passes run so far.
    int passes() const { return passCount; }

    // While the window's list is loaded anew the passes wait, and a pass that asked for the
    // reload selects its record again once the new list is on view (held false again).
    void setHeld(bool held);

signals:
    // After each pass, with the number of ids it applied (-1: a full reload).
    void applied(int ids);

private:
    void changed(const QString &id);
    void pass();
    bool applyIds(const QStringList &ids);
    // Selects the record again, anew when refresh: the details panel reads it then. Its entry
    // time as it was listed finds it without a walk while the pass left it in place.
    void select(const QString &id, const QString &entry, bool refresh);
    // A row of the table as a row of the list, and back; -1 for a record not shown.
    int listRow(int tableRow) const;
    int shownRow(int listRow) const;

    RecordListEditor *list;
    QItemSelectionModel *selection;
    RecordChanges *changeFeed;
    std::function<void()> reloadAll;
    std::function<void()> selectionLost;
    QSet<QString> pending;
    QTimer debounce;
    int passCount = 0;
    bool held = false;
    // The record selected when a pass asked for a reload that had not ended yet.
    bool reselectPending = false;
    QString reselectId;
    QString reselectEntry;
};
