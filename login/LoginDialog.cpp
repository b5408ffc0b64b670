#include "login/LoginDialog.h"

#include "accounts/AccountSeed.h"
#include "accounts/LoginAttempts.h"
#include "accounts/PasswordHash.h"
#include "login/PasswordDialog.h"
#include "app/MessageBox.h"
#include "database/SqlStatement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char *const accountByLogin =
    "SELECT nome, perfil, senha, ativo, trocar_senha FROM Usuarios WHERE login = :l";

} // namespace

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("KTZ - Acesso ao Sistema"));
    setFixedSize(400, 350);
    setStyleSheet(QStringLiteral(
        "QDialog { background-color: #0d1117; }"
        "QLabel { color: #c9d1d9; font-weight: bold; font-family: 'Segoe UI'; font-size: 14px; }"
        "QLineEdit { background-color: #161b22; color: white; border: 1px solid #30363d; "
        "padding: 6px; border-radius: 6px; font-size: 14px; min-height: 25px; }"
        "QPushButton { background-color: #238636; color: white; padding: 6px; "
        "border-radius: 6px; font-weight: bold; font-size: 14px; min-height: 35px; }"
        "QPushButton:hover { background-color: #2ea043; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(15);

    auto *title = new QLabel(QStringLiteral("KTZ LOGIN"));
    title->setStyleSheet(
        QStringLiteral("color: #e3b341; font-size: 32px; font-weight: 900; letter-spacing: 2px;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *subtitle = new QLabel(QStringLiteral("Controle de Zandrel"));
    subtitle->setStyleSheet(QStringLiteral(
        "color: #8b949e; font-size: 12px; font-weight: normal; margin-bottom: 10px;"));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    layout->addWidget(new QLabel(QStringLiteral("Usuário:")));
    userEdit = new QLineEdit;
    userEdit->setPlaceholderText(QStringLiteral("Digite admin ou user..."));
    layout->addWidget(userEdit);

    layout->addWidget(new QLabel(QStringLiteral("Senha:")));
    passwordEdit = new QLineEdit;
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setPlaceholderText(QStringLiteral("••••••••"));
    layout->addWidget(passwordEdit);

    layout->addStretch(0);

    auto *loginButton = new QPushButton(QStringLiteral("🔓 Entrar no Sistema"));
    loginButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(loginButton);

    connect(loginButton, &QPushButton::clicked, this, &LoginDialog::attemptLogin);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::attemptLogin()
{
    const QString login = userEdit->text().trimmed();
    const QString password = passwordEdit->text().trimmed();
    // After too many recent failures the password is not even checked.
    if (LoginAttempts::mustWait(login)) {
        LoginAttempts::refused(login, LoginAttempts::Refusal::Throttled);
        showMessage(this, LoginAttempts::waitTitle, LoginAttempts::waitText, QMessageBox::Warning);
        return;
    }

    // The password never travels to the database: the stored hash is checked here.
    SqlStatement select(accountByLogin,
                        [&](QSqlQuery &bound) { bound.bindValue(QStringLiteral(":l"), login); });
    QSqlQuery &query = select.query();
    // A database that cannot answer is not a wrong password.
    if (!select.exec()) {
        showMessage(this, QStringLiteral("Erro de Conexão"),
                    QStringLiteral("Não foi possível consultar o banco de dados:\n") +
                        select.errorText(),
                    QMessageBox::Critical);
        return;
    }
    // A NULL password never matched in the database either.
    std::optional<QString> stored;
    if (query.next() && !query.value(2).isNull())
        stored = query.value(2).toString();
    const PasswordHash::Match match = PasswordHash::verifyLogin(password, stored);
    // A deactivated account is refused exactly like a wrong password.
    const bool active = match != PasswordHash::Match::Refused && query.value(3).toBool();
    if (!active) {
        LoginAttempts::refused(login, match == PasswordHash::Match::Refused
                                          ? LoginAttempts::Refusal::WrongCredentials
                                          : LoginAttempts::Refusal::InactiveAccount);
        showMessage(this, QStringLiteral("Acesso Negado"),
                    QStringLiteral("Usuário ou senha incorretos!"), QMessageBox::Critical);
        return;
    }
    // A legacy plain-text password is replaced by its hash on its first use.
    if (match == PasswordHash::Match::PlainText)
        Accounts::upgradePassword(login, password);

    // No session without its trace.
    const bool mustChange = query.value(4).toBool();
    QString auditError;
    if (!LoginAttempts::succeeded(login, mustChange, &auditError)) {
        showMessage(this, QStringLiteral("Erro de Conexão"),
                    QStringLiteral("Falha ao registrar o acesso no PostgreSQL:\n") + auditError,
                    QMessageBox::Critical);
        return;
    }
    // A password that someone else set is replaced before the main window opens; cancelling
    // stays here.
    if (mustChange && !PasswordDialog::changeOwn(this, login, PasswordDialog::Mode::ForcedChange))
        return;

    userInfo.name = query.value(0).toString();
    userInfo.login = login;
    userInfo.profile = query.value(1).toString();
    accept();
}
