#pragma once

#include <QHeaderView>

// The records table's row header. Its rows are all alike (one height, none hidden, resized or
// moved in the header), so a row that goes or moves changes nothing it holds but how many rows
// there are. Qt's own header walks all of its rows for every row that goes (its bookkeeping of
// hidden rows) and twice for every move: with a million records, more than the rest of the write.
// This one takes a row that goes as one row fewer at the end, and a move as nothing.
class RecordsHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit RecordsHeader(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

private:
    void rowsGone(const QModelIndex &parent);
};
