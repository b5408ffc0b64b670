#include "mainwindow/RecordsHeader.h"

#include <QAbstractItemModel>

RecordsHeader::RecordsHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

void RecordsHeader::setModel(QAbstractItemModel *model)
{
    QAbstractItemModel *before = this->model();
    if (model == before)
        return;
    QHeaderView::setModel(model);
    if (before)
        disconnect(before, &QAbstractItemModel::rowsRemoved, this, &RecordsHeader::rowsGone);
    if (!model)
        return;
    // The handlers Qt's header connected to the rows that go and move, by the names it used.
    disconnect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
               SLOT(_q_sectionsRemoved(QModelIndex, int, int)));
    disconnect(model, SIGNAL(rowsAboutToBeMoved(QModelIndex, int, int, QModelIndex, int)), this,
               SLOT(_q_sectionsAboutToBeMoved(QModelIndex, int, int, QModelIndex, int)));
    disconnect(model, SIGNAL(rowsMoved(QModelIndex, int, int, QModelIndex, int)), this,
               SLOT(_q_sectionsMoved(QModelIndex, int, int, QModelIndex, int)));
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RecordsHeader::rowsGone);
}

void RecordsHeader::rowsGone(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    const int rows = model()->rowCount();
    // As many rows as the model has from the first, the last ones going; none left clears it.
    if (rows > 0)
        initializeSections(rows - 1, rows - 1);
    else
        initializeSections();
}
