#include "login/LoginDialog.h"

#include "accounts/LoginCheck.h"
#include "app/LogOff.h"
#include "app/MessageBox.h"
#include "app/Theme.h"
#include "login/AdminCheck.h"
#include "login/PasswordDialog.h"
#include "setup/ui/SetupDialog.h"
#include "storage/RecordLoader.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("KTZ - Acesso ao Sistema"));
    setFixedSize(400, 350);
    setStyleSheet(Theme::sheet(QStringLiteral(
        "QDialog { background-color: @canvas; }"
        "QLabel { color: @text; font-weight: bold; font-family: 'Segoe UI'; font-size: 14px; }"
        "QLineEdit { background-color: @surface; color: @white; border: 1px solid @line; "
        "padding: 6px; border-radius: 6px; font-size: 14px; min-height: 25px; }"
        "QPushButton { background-color: @green; color: @white; padding: 6px; "
        "border-radius: 6px; font-weight: bold; font-size: 14px; min-height: 35px; }"
        "QPushButton:hover { background-color: @greenHover; }"
        "QProgressBar { background-color: @surface; border: 1px solid @line; border-radius: 6px; "
        "max-height: 10px; }"
        "QProgressBar::chunk { background-color: @green; border-radius: 5px; }")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(15);

    auto *title = new QLabel(QStringLiteral("KTZ LOGIN"));
    title->setStyleSheet(Theme::sheet(
        QStringLiteral("color: @brand; font-size: 32px; font-weight: 900; letter-spacing: 2px;")));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *subtitle = new QLabel(QStringLiteral("Controle de Zandrel"));
    subtitle->setStyleSheet(Theme::sheet(QStringLiteral(
        "color: @muted; font-size: 12px; font-weight: normal; margin-bottom: 10px;")));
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

    loginButton = new QPushButton(QStringLiteral("🔓 Entrar no Sistema"));
    loginButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(loginButton);
    // In the button's place once the login is good and the records load.
    loadingLabel = new QLabel;
    loadingLabel->setObjectName(QStringLiteral("Loading"));
    loadingLabel->setAlignment(Qt::AlignCenter);
    loadingLabel->setStyleSheet(
        Theme::sheet(QStringLiteral("color: @muted; font-size: 13px; font-weight: normal;")));
    loadingLabel->hide();
    layout->addWidget(loadingLabel);
    loadingBar = new QProgressBar;
    loadingBar->setTextVisible(false);
    loadingBar->hide();
    layout->addWidget(loadingBar);

    // Which version of the program this desk runs, for whoever supports it: in the bottom margin,
    // outside the form's layout, so that the form keeps its room.
    auto *version =
        new QLabel(QStringLiteral("Zandrel %1").arg(QStringLiteral(ZANDREL_VERSION)), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setStyleSheet(Theme::sheet(QStringLiteral("color: @muted; font-size: 11px; "
                                                       "font-weight: normal;")));
    version->setAlignment(Qt::AlignCenter);
    version->setGeometry(0, height() - 22, width(), 16);

    // The connection's settings again, for administrators: in the top corner, outside the form.
    auto *connectionButton = new QPushButton(QStringLiteral("⚙️ Conexão…"), this);
    connectionButton->setObjectName(QStringLiteral("BtnConnection"));
    connectionButton->setCursor(Qt::PointingHandCursor);
    connectionButton->setAutoDefault(false);
    connectionButton->setStyleSheet(Theme::sheet(QStringLiteral(
        "QPushButton#BtnConnection { background-color: transparent; color: @muted; border: none; "
        "font-size: 11px; font-weight: normal; min-height: 0; padding: 2px 6px; }"
        "QPushButton#BtnConnection:hover { color: @text; }")));
    connectionButton->adjustSize();
    connectionButton->move(width() - connectionButton->width() - 6, 6);
    connect(connectionButton, &QPushButton::clicked, this, &LoginDialog::openConnectionSetup);

    connect(loginButton, &QPushButton::clicked, this, &LoginDialog::attemptLogin);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setAfterLogin(std::function<void(const UserInfo &user)> next)
{
    afterLogin = std::move(next);
}

void LoginDialog::openConnectionSetup()
{
    // A database is configured already: only an administrator may point the desk elsewhere.
    if (!AdminCheck::confirm(this))
        return;
    SetupDialog setup(this);
    if (setup.exec() != QDialog::Accepted)
        return;
    showMessage(this, QStringLiteral("Conexão Alterada"),
                QStringLiteral("O Zandrel será reiniciado para usar a nova conexão."),
                QMessageBox::Information);
    logoff(this);
}

void LoginDialog::reject()
{
    // Logged in and opening the main window: Escape no longer leaves the program.
    if (loadingLabel->isHidden())
        QDialog::reject();
}

void LoginDialog::showLoading(qint64 reached, qint64 total)
{
    loginButton->hide();
    userEdit->setEnabled(false);
    passwordEdit->setEnabled(false);
    loadingLabel->setText(RecordLoader::progressText(reached, total));
    loadingLabel->show();
    // Unknown total: the bar runs without an end.
    const bool known = total > 0;
    loadingBar->setRange(0, known ? 1000 : 0);
    if (known)
        loadingBar->setValue(int(qBound(qint64(0), reached * 1000 / total, qint64(1000))));
    loadingBar->show();
}

void LoginDialog::attemptLogin()
{
    const QString login = userEdit->text().trimmed();
    // A password is what was typed, blanks and all.
    const QString password = passwordEdit->text();
    const LoginCheck::Result result = LoginCheck::verify(login, password);
    if (!result.ok) {
        showMessage(this, result.title, result.message, result.notice);
        return;
    }
    // A password that someone else set is replaced before the main window opens; cancelling
    // stays here.
    if (result.mustChange &&
        !PasswordDialog::changeOwn(this, login, PasswordDialog::Mode::ForcedChange))
        return;

    userInfo.name = result.name;
    userInfo.login = login;
    userInfo.profile = result.profile;
    if (!afterLogin) {
        accept();
        return;
    }
    showLoading(0, 0);
    afterLogin(userInfo);
}
