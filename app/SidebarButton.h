#pragma once

#include <QString>

class QPushButton;

// A button of the main window's sidebar rows: named for the window's style sheet, with the
// pointing hand that every clickable thing of the window shows.
QPushButton *sidebarButton(const QString &text, const QString &objectName);
