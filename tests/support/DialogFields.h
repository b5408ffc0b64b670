#pragma once

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTableView>

// The widgets of a dialog, found the way the operator sees them: a field by the label of its
// row, a button by its text.
namespace DialogFields {

// The field in a form's cell, also the first of its kind in a row laid out there (a field with
// its button).
template <typename Field>
Field *fieldIn(const QLayoutItem *cell)
{
    if (cell->widget())
        return qobject_cast<Field *>(cell->widget());
    if (const QLayout *row = const_cast<QLayoutItem *>(cell)->layout()) {
        for (int i = 0; i < row->count(); ++i) {
            if (auto *found = qobject_cast<Field *>(row->itemAt(i)->widget()))
                return found;
        }
    }
    return nullptr;
}

template <typename Field>
Field *field(QWidget *dialog, const QString &caption)
{
    for (const QGridLayout *grid : dialog->findChildren<QGridLayout *>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QLayoutItem *label = grid->itemAtPosition(row, 0);
            const QLayoutItem *input = grid->itemAtPosition(row, 1);
            const auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (text && input && text->text() == caption)
                return fieldIn<Field>(input);
        }
    }
    for (const QFormLayout *form : dialog->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            const QLayoutItem *input = form->itemAt(row, QFormLayout::FieldRole);
            const auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (text && input && text->text() == caption)
                return fieldIn<Field>(input);
        }
    }
    return nullptr;
}

QLineEdit *edit(QWidget *dialog, const QString &caption);
// The texts of every row of a table, its cells joined by "|".
QStringList rows(const QTableView *table);
// The first button below root with this text, null when there is none.
QAbstractButton *button(QWidget *root, const QString &text);
// Types into each captioned line edit, after clearing it; false when a caption has no edit.
bool type(QWidget *dialog, const QList<QPair<QString, QString>> &values);
// Clicks the button with this text; false when there is none.
bool click(QWidget *dialog, const QString &text);
// Types the path into a Qt file dialog's name field and presses its "Salvar", as the operator
// would; false when either is missing.
bool saveFileAs(QWidget *fileDialog, const QString &path);
// The same with "Abrir", for a dialog that opens a file.
bool openFile(QWidget *fileDialog, const QString &path);

} // namespace DialogFields
