#include "app/MessageBox.h"

#include <QPushButton>

namespace {

const QString boxRules =
    QStringLiteral("QMessageBox { background-color: #161b22; border: 1px solid #30363d; }"
                   "QLabel { color: #c9d1d9; font-size: 14px; font-weight: bold; }");

} // namespace

void showMessage(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(icon);
    box.setStyleSheet(boxRules +
                      QStringLiteral("QPushButton { background-color: #238636; color: white; "
                                     "border: none; border-radius: 4px; padding: 8px 20px; "
                                     "font-weight: bold; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #2ea043; }"));
    box.addButton(QStringLiteral("Entendi"), QMessageBox::AcceptRole);
    box.exec();
}

bool askConfirmation(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    box.setStyleSheet(boxRules + QStringLiteral("QPushButton { border: none; border-radius: 4px; "
                                                "padding: 8px 20px; font-weight: bold; "
                                                "min-width: 80px; }"));
    QPushButton *yes = box.addButton(QStringLiteral("Sim, Excluir"), QMessageBox::YesRole);
    yes->setStyleSheet(QStringLiteral("background-color: #da3633; color: white;"));
    QPushButton *no = box.addButton(QStringLiteral("Cancelar"), QMessageBox::NoRole);
    no->setStyleSheet(
        QStringLiteral("background-color: #30363d; color: #c9d1d9; border: 1px solid #8b949e;"));
    box.exec();
    return box.clickedButton() == yes;
}
