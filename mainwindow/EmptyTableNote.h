#pragma once

#include <QLabel>

class QTableView;
class RecordsFilterModel;

// What an empty records table says, over its middle: that no visitor was registered yet, or that
// the search found none.
class EmptyTableNote : public QLabel {
    Q_OBJECT

public:
    EmptyTableNote(QTableView *table, RecordsFilterModel *filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QTableView *table;
    RecordsFilterModel *filter;
};
