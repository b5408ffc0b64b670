#pragma once

#include "setup/ServerSetup.h"

#include <QDialog>

class LocalSetup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// "Configuração Inicial": the first start of a desk with no database to open. The operator
// chooses "Banco de dados neste computador", which creates the user's own PostgreSQL cluster with
// its first administrator, or "Servidor da portaria", which tries and stores the building's
// server. Accepted once the settings are written; the program then goes on to the login.
class SetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit SetupDialog(QWidget *parent = nullptr);
    ~SetupDialog() override;

    // Nothing leaves the dialog while the local set-up runs.
    void reject() override;

private:
    QWidget *createChoicePage();
    QWidget *createLocalPage();
    QWidget *createServerPage();
    void showPage(int page);
    void createLocal();
    void localFinished(bool ok, const QString &message);
    // The server's settings tried; true when they work, the outcome told either way unless
    // `quietOnSuccess`.
    bool testServer(bool quietOnSuccess);
    void saveServer();
    ServerSetup::Server typedServer() const;
    void chooseAuthority();

    QStackedWidget *pages = nullptr;
    LocalSetup *local = nullptr;
    // The first administrator.
    QLineEdit *adminName = nullptr;
    QLineEdit *adminLogin = nullptr;
    QLineEdit *adminPassword = nullptr;
    QLineEdit *adminRepeat = nullptr;
    QPushButton *createButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *localBack = nullptr;
    QLabel *localState = nullptr;
    QProgressBar *localProgress = nullptr;
    // The building's server.
    QLineEdit *hosts = nullptr;
    QLineEdit *ports = nullptr;
    QLineEdit *database = nullptr;
    QLineEdit *deskLogin = nullptr;
    QLineEdit *deskPassword = nullptr;
    QCheckBox *verifyCertificate = nullptr;
    QLineEdit *authorityFile = nullptr;
};
