#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every notice of the program goes through this box, so all share one look.
void showMessage(QWidget *parent, const QString &title, const QString &text,
                 QMessageBox::Icon icon);

// The delete question: true only when the operator clicked "Sim, Excluir".
bool askConfirmation(QWidget *parent, const QString &title, const QString &text);
