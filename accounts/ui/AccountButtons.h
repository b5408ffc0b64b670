#pragma once

#include "login/UserInfo.h"

#include <QWidget>

// The sidebar's account buttons: "🔑 Alterar Senha" for every operator, and for administrators
// "👥 Operadores" and "📜 Auditoria". Their dialogs open over the window the buttons are in.
class AccountButtons : public QWidget {
    Q_OBJECT

public:
    explicit AccountButtons(const UserInfo &user, QWidget *parent = nullptr);
    ~AccountButtons() override;

private:
    void changePassword();
    void openOperators();
    void openAudit();

    UserInfo user;
};
