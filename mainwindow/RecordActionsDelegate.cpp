/*
 * Paints two buttons into each cell of one column and handles the mouse on them through an event
 * filter on the view's viewport. Painting and hit testing both take their rectangles from
 * buttonRect, so what is drawn is what can be clicked. A press is remembered with its button and
 * row, and the release emits a signal only if it lands on the same pair. Events the filter answers
 * with true never reach the view.
 */
#include "mainwindow/RecordActionsDelegate.h"

#include "app/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Two buttons of a fixed height, centred in the row, with margins 2 and spacing 5 between them.
constexpr int margin = 2;
constexpr int spacing = 5;
constexpr int buttonHeight = 26;
constexpr int textPixelSize = 14;
constexpr qreal radius = 4;

struct Look {
    QColor background;
    QColor text;
    const char *label;
};

const Look editLook{Theme::colour(Theme::brand), Theme::colour(Theme::canvas), "Editar"};
const Look deleteLook{Theme::colour(Theme::red), Theme::colour(Theme::white), "Excluir"};

} // namespace

RecordActionsDelegate::RecordActionsDelegate(QAbstractItemView *view, int column)
    : QStyledItemDelegate(view)
    , view(view)
    , column(column)
{
    // The view does not take ownership of a delegate; this one is freed as the view's child.
    view->setItemDelegateForColumn(column, this);
    // Without tracking, moves arrive only while a mouse button is down, and the hand cursor would
    // not show on hovering.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

QRect RecordActionsDelegate::buttonRect(const QRect &cell, Button button)
{
    const int left = cell.left() + margin;
    const int top = cell.top() + (cell.height() - buttonHeight) / 2;
    // In a cell 160 wide and 30 high, room is 160 - 4 - 5 = 151: the first button is 76 wide from
    // x 2, the second 75 wide from x 83, and both start 2 below the cell's top.
    const int room = cell.width() - 2 * margin - spacing;
    // An odd pixel goes to the first button, so the spacing stays exact.
    const int editWidth = (room + 1) / 2;
    if (button == Button::Edit)
        return QRect(left, top, editWidth, buttonHeight);
    if (button == Button::Delete)
        return QRect(left + editWidth + spacing, top, room - editWidth, buttonHeight);
    // An empty rectangle, which contains no point.
    return {};
}

RecordActionsDelegate::Button RecordActionsDelegate::buttonAt(const QPoint &pos, int *row) const
{
    // The margins and the gap between the buttons count as no button. row is written only on a
    // hit, so a caller's starting value stays otherwise.
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || index.column() != column)
        return Button::None;
    const QRect cell = view->visualRect(index);
    for (Button button : {Button::Edit, Button::Delete}) {
        if (buttonRect(cell, button).contains(pos)) {
            if (row)
                *row = index.row();
            return button;
        }
    }
    return Button::None;
}

void RecordActionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The cell's own background first, so a selected row is highlighted across all columns.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Only the background is drawn by the style; text the model may hold for this cell is not
    // painted.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    // The view uses the same painter for the other cells, so the font, pen and hint set here must
    // not stay on it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The buttons' own text size, not the table's.
    QFont font = option.font;
    font.setPixelSize(textPixelSize);
    font.setBold(true);
    painter->setFont(font);
    for (const auto &[button, look] :
         {std::pair{Button::Edit, &editLook}, std::pair{Button::Delete, &deleteLook}}) {
        const QRect rect = buttonRect(option.rect, button);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect), radius, radius);
        painter->fillPath(path, look->background);
        painter->setPen(look->text);
        painter->drawText(rect, Qt::AlignCenter, QString::fromUtf8(look->label));
    }
    painter->restore();
}

bool RecordActionsDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view->viewport())
        return false;

    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (buttonAt(mouse->position().toPoint()) != Button::None)
            view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            view->viewport()->unsetCursor();
        // While a button is held down, the view must not start a rubber band or a drag.
        return pressedButton != Button::None;
    }
    case QEvent::Leave:
        view->viewport()->unsetCursor();
        return false;
    case QEvent::ToolTip: {
        // Each button tells its key, as the window's other buttons do.
        const auto *help = static_cast<QHelpEvent *>(event);
        const Button button = buttonAt(help->pos());
        // Returning false leaves the tooltip to the view.
        if (button == Button::None)
            return false;
        QToolTip::showText(help->globalPos(),
                           button == Button::Edit ? QStringLiteral("Atalho: Enter ou F2")
                                                  : QStringLiteral("Atalho: Delete"),
                           view->viewport());
        return true;
    }
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click. Taken as a press, it makes the
    // second release count as a click too, and the view does not see a double click on its cell.
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        int row = -1;
        const Button button = buttonAt(mouse->position().toPoint(), &row);
        if (button == Button::None)
            return false;
        // Other mouse buttons are kept from the view as well, but not remembered, so their release
        // triggers nothing.
        if (mouse->button() == Qt::LeftButton) {
            pressedButton = button;
            pressedRow = row;
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release whose press began outside the buttons belongs to the view.
        if (pressedButton == Button::None || mouse->button() != Qt::LeftButton)
            return false;
        int row = -1;
        const Button button = buttonAt(mouse->position().toPoint(), &row);
        const Button pressed = pressedButton;
        const int pressedAt = pressedRow;
        // Reset before the signals go out: a slot may open a dialog with its own event loop, and
        // moves arriving then would still be swallowed as part of this press.
        pressedButton = Button::None;
        pressedRow = -1;
        // A click is a press and a release on the same button.
        if (button == pressed && row == pressedAt) {
            if (button == Button::Edit)
                emit editClicked(row);
            else
                emit deleteClicked(row);
        }
        // Swallowed even when the pointer has left the button, as the view never saw the press
        // that belongs to it.
        return true;
    }
    default:
        return false;
    }
}
