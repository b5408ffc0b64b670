#pragma once

#include "login/UserInfo.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    UserInfo userInfo;

    // What a good login opens next. With it set the dialog stays open after the login, saying
    // how far that got (showLoading), until the caller accepts it.
    void setAfterLogin(std::function<void(const UserInfo &user)> next);
    // "Carregando registros… N de M" with a progress bar in place of the login button.
    void showLoading(qint64 reached, qint64 total);
    void reject() override;

private:
    void attemptLogin();
    // "⚙️ Conexão…": Configuração Inicial again, after an administrator's login; the
    // program starts anew with the settings saved there.
    void openConnectionSetup();

    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QPushButton *loginButton = nullptr;
    QLabel *loadingLabel = nullptr;
    QProgressBar *loadingBar = nullptr;
    std::function<void(const UserInfo &user)> afterLogin;
};
