#include "setup/ui/SetupDialog.h"

#include "accounts/PasswordPolicy.h"
#include "app/DialogStyle.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "setup/FirstStart.h"
#include "setup/LocalSetup.h"
#include "setup/ServerSetup.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const QString dialogTitle = QStringLiteral("Configuração Inicial");
const QString localChoice = QStringLiteral("Banco de dados neste computador");
const QString serverChoice = QStringLiteral("Servidor da portaria");

enum Page { ChoicePage, LocalPage, ServerPage };

QPushButton *neutralButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QStringLiteral("BtnNeutral"));
    button->setAutoDefault(false);
    return button;
}

// The muted line under a choice, wrapped to the dialog's width.
QLabel *hintLabel(const QString &text)
{
    auto *hint = new QLabel(text);
    hint->setObjectName(QStringLiteral("DialogHint"));
    hint->setWordWrap(true);
    return hint;
}

QLineEdit *passwordField()
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

SetupDialog::SetupDialog(QWidget *parent)
    : QDialog(parent)
    , local(new LocalSetup(this))
{
    setWindowTitle(dialogTitle);
    setStyleSheet(dialogStyleSheet());
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    pages = new QStackedWidget;
    pages->addWidget(createChoicePage());
    pages->addWidget(createLocalPage());
    pages->addWidget(createServerPage());
    layout->addWidget(pages);
    connect(local, &LocalSetup::finished, this, &SetupDialog::localFinished);
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::reject()
{
    if (!local->running())
        QDialog::reject();
}

QWidget *SetupDialog::createChoicePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogHeader(
        dialogTitle, QStringLiteral("Onde este computador vai guardar os registros da portaria?")));
    layout->addSpacing(10);
    auto *localButton = new QPushButton(localChoice);
    auto *serverButton = neutralButton(serverChoice);
    layout->addWidget(localButton);
    layout->addWidget(hintLabel(QStringLiteral("Um banco PostgreSQL só deste usuário, criado "
                                               "agora. Para uma portaria com um único "
                                               "computador.")));
    layout->addSpacing(10);
    layout->addWidget(serverButton);
    layout->addWidget(hintLabel(QStringLiteral(
        "O servidor do prédio, que várias estações usam. O administrador do servidor informa "
        "o endereço e o login desta estação.")));
    layout->addStretch(1);
    connect(localButton, &QPushButton::clicked, this, [this] { showPage(LocalPage); });
    connect(serverButton, &QPushButton::clicked, this, [this] { showPage(ServerPage); });
    return page;
}

QWidget *SetupDialog::createLocalPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogHeader(
        localChoice, QStringLiteral("O primeiro administrador entra com este login e esta senha; "
                                    "a senha não fica gravada em nenhum arquivo.")));
    auto *form = new QFormLayout;
    adminName = new QLineEdit(QStringLiteral("Administrador"));
    adminLogin = new QLineEdit(QStringLiteral("admin"));
    adminPassword = passwordField();
    adminRepeat = passwordField();
    form->addRow(QStringLiteral("Nome:"), adminName);
    form->addRow(QStringLiteral("Login:"), adminLogin);
    form->addRow(QStringLiteral("Senha:"), adminPassword);
    form->addRow(QStringLiteral("Repita a senha:"), adminRepeat);
    layout->addLayout(form);
    localState = hintLabel(QString());
    layout->addWidget(localState);
    localProgress = new QProgressBar;
    // No end known: the bar runs while the cluster is made.
    localProgress->setRange(0, 0);
    localProgress->setTextVisible(false);
    localProgress->hide();
    layout->addWidget(localProgress);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    localBack = neutralButton(QStringLiteral("Voltar"));
    createButton = new QPushButton(QStringLiteral("Criar Banco de Dados"));
    buttons->addWidget(localBack);
    buttons->addStretch(1);
    buttons->addWidget(createButton);
    layout->addLayout(buttons);
    if (!FirstStart::serverProgramsInstalled()) {
        // The package recommends the server; without it this choice cannot work.
        localState->setText(QStringLiteral("Os programas do servidor PostgreSQL não estão "
                                           "instalados. Instale o pacote postgresql e abra o "
                                           "Zandrel de novo, ou use o servidor da portaria."));
        createButton->setEnabled(false);
    }
    connect(localBack, &QPushButton::clicked, this, [this] { showPage(ChoicePage); });
    connect(createButton, &QPushButton::clicked, this, &SetupDialog::createLocal);
    return page;
}

QWidget *SetupDialog::createServerPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogHeader(
        serverChoice, QStringLiteral("Vários servidores, separados por vírgulas, são tentados em "
                                     "ordem. A senha fica no arquivo de senhas do PostgreSQL "
                                     "deste usuário.")));
    auto *form = new QFormLayout;
    hosts = new QLineEdit;
    hosts->setPlaceholderText(QStringLiteral("servidor.portaria.local"));
    ports = new QLineEdit(QStringLiteral("5432"));
    database = new QLineEdit(QStringLiteral("ProjetoDb"));
    deskLogin = new QLineEdit;
    deskPassword = passwordField();
    verifyCertificate = new QCheckBox(QStringLiteral("Verificar o certificado do servidor"));
    verifyCertificate->setChecked(true);
    authorityFile = new QLineEdit;
    authorityFile->setPlaceholderText(QStringLiteral("autoridades do sistema"));
    auto *authorityRow = new QHBoxLayout;
    auto *browse = neutralButton(QStringLiteral("Procurar…"));
    authorityRow->addWidget(authorityFile, 1);
    authorityRow->addWidget(browse);
    form->addRow(QStringLiteral("Servidor(es):"), hosts);
    form->addRow(QStringLiteral("Porta(s):"), ports);
    form->addRow(QStringLiteral("Banco de dados:"), database);
    form->addRow(QStringLiteral("Login da estação:"), deskLogin);
    form->addRow(QStringLiteral("Senha da estação:"), deskPassword);
    form->addRow(QString(), verifyCertificate);
    form->addRow(QStringLiteral("Autoridade certificadora:"), authorityRow);
    layout->addLayout(form);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    auto *back = neutralButton(QStringLiteral("Voltar"));
    auto *test = neutralButton(QStringLiteral("Testar Conexão"));
    saveButton = new QPushButton(QStringLiteral("Salvar"));
    auto *save = saveButton;
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(test);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    connect(verifyCertificate, &QCheckBox::toggled, authorityFile, &QWidget::setEnabled);
    connect(verifyCertificate, &QCheckBox::toggled, browse, &QWidget::setEnabled);
    connect(browse, &QPushButton::clicked, this, &SetupDialog::chooseAuthority);
    connect(back, &QPushButton::clicked, this, [this] { showPage(ChoicePage); });
    connect(test, &QPushButton::clicked, this, [this] { testServer(false); });
    connect(save, &QPushButton::clicked, this, &SetupDialog::saveServer);
    return page;
}

void SetupDialog::showPage(int page)
{
    pages->setCurrentIndex(page);
    // Enter answers the page on view, from the first field that is not filled in already.
    createButton->setDefault(page == LocalPage);
    saveButton->setDefault(page == ServerPage);
    // After the key or click that chose the page is done with: the layout hands the focus on
    // from the hidden page first.
    QWidget *first = page == LocalPage ? adminPassword : page == ServerPage ? hosts : nullptr;
    if (first)
        QTimer::singleShot(0, first, qOverload<>(&QWidget::setFocus));
}

void SetupDialog::createLocal()
{
    const LocalSetup::Admin admin{adminName->text().simplified(), adminLogin->text().trimmed(),
                                  adminPassword->text()};
    if (admin.name.isEmpty() || admin.login.isEmpty()) {
        showMessage(this, QStringLiteral("Dados Incompletos"),
                    QStringLiteral("Informe o nome e o login do administrador."),
                    QMessageBox::Warning);
        return;
    }
    if (admin.password != adminRepeat->text()) {
        showMessage(this, QStringLiteral("Senhas Diferentes"),
                    QStringLiteral("A senha e a repetição não são iguais."), QMessageBox::Warning);
        return;
    }
    if (const QString problem = PasswordPolicy::problem(admin.login, {}, admin.password);
        !problem.isEmpty()) {
        showMessage(this, QStringLiteral("Senha Recusada"), problem, QMessageBox::Warning);
        return;
    }
    if (const QString weak = PasswordPolicy::weakness(admin.password, {admin.login, admin.name});
        !weak.isEmpty()) {
        showMessage(this, PasswordPolicy::weakTitle, PasswordPolicy::weakText(weak),
                    QMessageBox::Warning);
        return;
    }
    if (!local->start(admin)) {
        showMessage(this, QStringLiteral("Instalação Incompleta"),
                    QStringLiteral("A instalação local do Zandrel não foi encontrada. Instale o "
                                   "pacote zandrel de novo."),
                    QMessageBox::Critical);
        return;
    }
    for (QWidget *field : {adminName, adminLogin, adminPassword, adminRepeat})
        field->setEnabled(false);
    createButton->setEnabled(false);
    localBack->setEnabled(false);
    localState->setText(QStringLiteral("Criando o banco de dados…"));
    localProgress->show();
}

void SetupDialog::localFinished(bool ok, const QString &message)
{
    localProgress->hide();
    if (ok) {
        localState->setText(QStringLiteral("Banco de dados criado."));
        showMessage(this, QStringLiteral("Banco de Dados Criado"),
                    QStringLiteral("Entre como \"%1\" com a senha escolhida.")
                        .arg(adminLogin->text().trimmed()),
                    QMessageBox::Information);
        accept();
        return;
    }
    localState->clear();
    for (QWidget *field : {adminName, adminLogin, adminPassword, adminRepeat})
        field->setEnabled(true);
    createButton->setEnabled(true);
    localBack->setEnabled(true);
    showMessage(this, QStringLiteral("Falha na Instalação"),
                QStringLiteral("Não foi possível criar o banco de dados:\n") + message,
                QMessageBox::Critical);
}

ServerSetup::Server SetupDialog::typedServer() const
{
    ServerSetup::Server server;
    server.hosts = hosts->text();
    server.ports = ports->text();
    server.database = database->text();
    server.login = deskLogin->text();
    server.password = deskPassword->text();
    server.verifyCertificate = verifyCertificate->isChecked();
    server.authorityFile = authorityFile->text();
    return server;
}

bool SetupDialog::testServer(bool quietOnSuccess)
{
    const ServerSetup::Server server = typedServer();
    // A host that does not answer takes seconds: the window goes on answering meanwhile.
    setEnabled(false);
    QFutureWatcher<QString> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcher<QString>::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([server] { return ServerSetup::test(server); }));
    if (!watcher.isFinished())
        wait.exec();
    setEnabled(true);
    const QString problem = watcher.result();
    if (!problem.isEmpty()) {
        showMessage(this, QStringLiteral("Falha na Conexão"), problem, QMessageBox::Critical);
        return false;
    }
    if (!quietOnSuccess)
        showMessage(this, QStringLiteral("Conexão Bem-Sucedida"),
                    QStringLiteral("Esta estação conectou ao banco de dados."),
                    QMessageBox::Information);
    return true;
}

void SetupDialog::saveServer()
{
    if (!testServer(true))
        return;
    const ServerSetup::Server server = typedServer();
    QString error;
    if (!ServerSetup::save(server, &error)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"), error, QMessageBox::Critical);
        return;
    }
    accept();
}

void SetupDialog::chooseAuthority()
{
    const QString path = FileDialog::choose(
        this, FileDialog::Mode::Open, QStringLiteral("Autoridade Certificadora"),
        authorityFile->text(), QStringLiteral("Certificados (*.crt *.pem);;Todos (*)"), QString());
    if (!path.isEmpty())
        authorityFile->setText(path);
}
