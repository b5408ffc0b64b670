/*
 * Restarts the program by launching a detached copy, then leaving the event loop.
 */
#include "app/LogOff.h"

#include "app/MessageBox.h"

#include <QCoreApplication>
#include <QProcess>

void logoff(QWidget *window)
{
    logoff(window, QCoreApplication::applicationFilePath());
}

void logoff(QWidget *window, const QString &program)
{
    // Launched before exiting, so a failed start leaves the present session open.
    if (!QProcess::startDetached(program, {}, QString())) {
        showMessage(window, QStringLiteral("Erro no Logoff"),
                    QStringLiteral(
                        "Não foi possível reiniciar o programa. A sessão atual continua aberta."),
                    QMessageBox::Critical);
        return;
    }
    QCoreApplication::exit(0);
}
