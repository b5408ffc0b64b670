#pragma once

#include <QString>

class QWidget;

// The style sheet of the account and audit dialogs: the registration dialog's raised surface,
// dark inputs, green primary buttons and named neutral, warning and destructive ones; tables
// like the records table.
QString dialogStyleSheet();

// The title and the hint under it that head each of these dialogs. The title is plain text: it
// may hold a login.
QWidget *dialogHeader(const QString &title, const QString &hint, bool wrapHint = true);
