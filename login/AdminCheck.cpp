#include "login/AdminCheck.h"

#include "accounts/LoginCheck.h"
#include "app/DialogStyle.h"
#include "app/MessageBox.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace AdminCheck {

bool confirm(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Acesso de Administrador"));
    dialog.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->addWidget(dialogHeader(QStringLiteral("Acesso de Administrador"),
                                   QStringLiteral("Só um administrador altera a conexão desta "
                                                  "estação.")));
    auto *form = new QFormLayout;
    auto *login = new QLineEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário:"), login);
    form->addRow(QStringLiteral("Senha:"), password);
    layout->addLayout(form);
    QPushButton *enter = nullptr;
    layout->addWidget(cancelSaveButtons(&dialog, &enter));
    enter->setText(QStringLiteral("Entrar"));
    bool confirmed = false;
    QObject::connect(enter, &QPushButton::clicked, &dialog, [&] {
        const LoginCheck::Result result =
            LoginCheck::verify(login->text().trimmed(), password->text());
        if (!result.ok) {
            showMessage(&dialog, result.title, result.message, result.notice);
            return;
        }
        if (result.profile != QLatin1String("admin")) {
            showMessage(&dialog, QStringLiteral("Acesso Negado"),
                        QStringLiteral("Só um administrador altera a conexão desta estação."),
                        QMessageBox::Critical);
            return;
        }
        confirmed = true;
        dialog.accept();
    });
    dialog.exec();
    return confirmed;
}

} // namespace AdminCheck
