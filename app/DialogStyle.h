#pragma once

#include <QString>

class QAbstractItemModel;
class QDialog;
class QPushButton;
class QStandardItem;
class QTableView;
class QWidget;

// The style sheet of the account and audit dialogs: the registration dialog's raised surface,
// dark inputs, green primary buttons and named neutral, warning and destructive ones; tables
// like the records table.
QString dialogStyleSheet();

// The step arrows of number and date editors, light on their dark fields; part of the sheet above.
QString stepArrowsSheet();

// The title and the hint under it that head each of these dialogs. The title is plain text: it
// may hold a login.
QWidget *dialogHeader(const QString &title, const QString &hint, bool wrapHint = true);

// "Cancelar", which rejects the dialog, and the default "Salvar" at the right, as the account
// dialogs end; saveButton is set to "Salvar" for the caller to connect.
QWidget *cancelSaveButtons(QDialog *dialog, QPushButton **saveButton);

// A read-only table over the model, chosen row by row, without grid or row header, as the
// records table is.
QTableView *dialogTable(QAbstractItemModel *model);

// A cell of such a table: read-only, its text whole in its tooltip when the column cuts it short.
QStandardItem *dialogItem(const QString &text);
