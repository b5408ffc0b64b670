#pragma once

#include <QString>

class QWidget;

// Starts a fresh instance of the program (at its login dialog) and ends this one. When the new
// instance cannot be started, this one keeps running and says so, parented to window.
void logoff(QWidget *window);

// The same, starting the given executable; logoff() passes the running program's own.
void logoff(QWidget *window, const QString &program);
