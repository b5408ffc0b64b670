#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The widgets of the account dialogs, found the way the operator sees them: a field by the
// label of its row, a button by its text.
namespace DialogFields {

template <typename Field>
Field *field(QWidget *dialog, const QString &caption)
{
    for (const QGridLayout *grid : dialog->findChildren<QGridLayout *>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QLayoutItem *label = grid->itemAtPosition(row, 0);
            const QLayoutItem *input = grid->itemAtPosition(row, 1);
            const auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (text && input && text->text() == caption)
                return qobject_cast<Field *>(input->widget());
        }
    }
    return nullptr;
}

inline QLineEdit *edit(QWidget *dialog, const QString &caption)
{
    return field<QLineEdit>(dialog, caption);
}

inline QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Types into each captioned line edit, after clearing it.
inline bool type(QWidget *dialog, const QList<QPair<QString, QString>> &values)
{
    for (const auto &[caption, text] : values) {
        QLineEdit *e = edit(dialog, caption);
        if (!e)
            return false;
        e->clear();
        QTest::keyClicks(e, text);
    }
    return true;
}

inline bool click(QWidget *dialog, const QString &text)
{
    QPushButton *b = button(dialog, text);
    if (!b)
        return false;
    b->click();
    return true;
}

} // namespace DialogFields
