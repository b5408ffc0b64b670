/*
 * Draws one frame per window around the control that has the keyboard focus. The application's
 * focusChanged signal drives it: ringed decides which widget to frame, and the window's ring is
 * found or made and moved there.
 */
#include "app/FocusRing.h"

#include "app/Theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What takes typing or a key press; the inner line of a date editor counts as its editor.
QWidget *ringed(QWidget *focused)
{
    if (!focused)
        return nullptr;
    // Checked before the other kinds, because the inner line is itself a QLineEdit and would
    // otherwise get the frame alone, without the step arrows.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused->parentWidget()))
        return spin;
    if (qobject_cast<QAbstractButton *>(focused) || qobject_cast<QLineEdit *>(focused) ||
        qobject_cast<QAbstractSpinBox *>(focused) || qobject_cast<QComboBox *>(focused) ||
        qobject_cast<QAbstractItemView *>(focused) || qobject_cast<QTextEdit *>(focused) ||
        qobject_cast<QPlainTextEdit *>(focused))
        return focused;
    return nullptr;
}

} // namespace

FocusRing::FocusRing(QWidget *parent)
    : QFocusFrame(parent)
{
    setObjectName(QStringLiteral("FocusRing"));
    // The ring lies over the control, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FocusRing::follow()
{
    // One ring per window, made when a control of it first takes the focus.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        QWidget *target = ringed(now);
        if (!target)
            return;
        QWidget *window = target->window();
        // Found by the object name set in the constructor; the window, as its parent, destroys it.
        auto *ring =
            window->findChild<FocusRing *>(QStringLiteral("FocusRing"), Qt::FindDirectChildrenOnly);
        if (!ring)
            ring = new FocusRing(window);
        ring->setWidget(target);
        ring->show();
        ring->raise();
    });
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::colour(Theme::accent), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so an inset of 1 keeps it whole: in a width of
    // 100 the line runs from 1 to 99 and the ink from 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
}
