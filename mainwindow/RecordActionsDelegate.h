#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws the "Editar" and "Excluir" buttons of the actions column and turns clicks on them into
// signals, so that a table of any size needs no widget per row. A press on a button neither
// selects its row nor starts a drag.
class RecordActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Button { None, Edit, Delete };

    RecordActionsDelegate(QAbstractItemView *view, int column);

    // The button under a point of the view's viewport.
    Button buttonAt(const QPoint &pos, int *row = nullptr) const;
    // The rectangle of a button in a cell, in the coordinates of the cell's rectangle.
    static QRect buttonRect(const QRect &cell, Button button);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

signals:
    void editClicked(int row);
    void deleteClicked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *view;
    int column;
    Button pressedButton = Button::None;
    int pressedRow = -1;
};
