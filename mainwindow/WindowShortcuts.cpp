/*
 * Binds the window's keys to the functions and widgets handed over in Actions. Most keys are
 * QShortcut objects made once in the constructor; Enter, Home and End are caught in eventFilter(),
 * because the table would use them up first. An empty readPass, editSelected or deleteSelected
 * leaves its keys unbound, while the other members are used without such a check, except that a
 * null departure button just gets no tooltip.
 */
#include "mainwindow/WindowShortcuts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTextEdit>

namespace {

// The parent owns the shortcut, and with Qt::WidgetShortcut it is also the widget that must have
// the focus.
QShortcut *shortcut(const QKeySequence &keys, QWidget *parent, Qt::ShortcutContext context,
                    const std::function<void()> &action)
{
    auto *made = new QShortcut(keys, parent);
    made->setContext(context);
    QObject::connect(made, &QShortcut::activated, parent, action);
    return made;
}

// Where "/" is a character being typed, not the search's key.
bool typingText()
{
    // With no focused widget this is null, each cast gives null, and the answer is false.
    QWidget *focused = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused) ||
           qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QAbstractSpinBox *>(focused);
}

void addToTip(QWidget *widget, const QString &keys)
{
    if (widget)
        widget->setToolTip(QStringLiteral("Atalho: ") + keys);
}

} // namespace

WindowShortcuts::WindowShortcuts(QWidget *window, QTableView *table, const Actions &actions)
    : QObject(window)
    , actions(actions)
{
    // Tab goes from control to control; the arrows, Home and End move within the table.
    table->setTabKeyNavigation(false);
    table->installEventFilter(this);

    const Qt::ShortcutContext everywhere = Qt::WindowShortcut;
    // Goes through the member, since the parameter of the same name is gone when the key is
    // pressed. click() does nothing on a disabled button, so the key is held whenever the button
    // is.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), window, everywhere,
             [this] { this->actions.newRecord->click(); });
    addToTip(actions.newRecord, QStringLiteral("Ctrl+N"));
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window, everywhere, [this] { focusSearch(); });
    auto *slash = new QShortcut(QKeySequence(Qt::Key_Slash), window);
    connect(slash, &QShortcut::activated, this, [this] {
        if (!typingText())
            focusSearch();
    });
    addToTip(actions.searchField, QStringLiteral("Ctrl+F ou /"));
    // An empty function would throw when the key is pressed, so reload must be set, and
    // departSelected below as well.
    shortcut(QKeySequence(Qt::Key_F5), window, everywhere, actions.reload);
    if (actions.readPass)
        shortcut(QKeySequence(Qt::Key_F6), window, everywhere, actions.readPass);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), window, everywhere,
             actions.departSelected);
    addToTip(actions.departure, QStringLiteral("Ctrl+Shift+S"));
    if (actions.editSelected) {
        shortcut(QKeySequence(Qt::Key_F2), window, everywhere, actions.editSelected);
    }
    // Bound to the table alone, so that Delete in the search field still removes a character.
    if (actions.deleteSelected)
        shortcut(QKeySequence(QKeySequence::Delete), table, Qt::WidgetShortcut,
                 actions.deleteSelected);
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // The table takes these keys itself before any shortcut sees them: Enter would do nothing,
    // Home and End would go to the first and last column.
    auto *table = qobject_cast<QTableView *>(watched);
    if (table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric pad carries KeypadModifier, which must not count as a modifier
        // here. Ctrl+Home and the like stay with the table.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && actions.editSelected &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            actions.editSelected();
            return true;
        }
        // Rows as the table's model shows them, after its filter: with 64 shown, End selects row
        // 63. With none, the key goes on to the table.
        const int rows = table->model()->rowCount();
        if (plain && rows > 0 && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            const int row = key->key() == Qt::Key_Home ? 0 : rows - 1;
            table->selectRow(row);
            table->scrollTo(table->model()->index(row, 0));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowShortcuts::focusSearch()
{
    // The old text is selected afterwards, so that typing replaces it.
    actions.searchField->setFocus(Qt::ShortcutFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(actions.searchField))
        edit->selectAll();
}
