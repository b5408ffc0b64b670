#pragma once

#include <QString>

class QWidget;

// Whether the operator is an active administrator right now, as the server has it; when not,
// the box over the window says so. The administrators' own windows open only then.
bool confirmStillAdmin(QWidget *window, const QString &login);
