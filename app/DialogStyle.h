#pragma once

#include <QString>

// The style sheet of the account and audit dialogs: the registration dialog's raised surface,
// dark inputs, green primary buttons and named neutral, warning and destructive ones; tables
// like the records table.
QString dialogStyleSheet();
