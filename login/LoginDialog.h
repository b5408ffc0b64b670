#pragma once

#include "login/UserInfo.h"

#include <QDialog>

class QLineEdit;

class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    UserInfo userInfo;

private:
    void attemptLogin();

    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
};
