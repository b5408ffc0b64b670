#include "app/ConnectDatabase.h"
#include "app/FocusRing.h"
#include "app/FontWarmUp.h"
#include "login/LoginDialog.h"
#include "mainwindow/Zandrel.h"
#include "schema/DatabaseStartUp.h"
#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"
#include "setup/FirstStart.h"
#include "setup/ui/SetupDialog.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // What a user asks of a program in a terminal, without a display.
    if (argc > 1 && qstrcmp(argv[1], "--version") == 0) {
        std::printf("Zandrel %s\n", ZANDREL_VERSION);
        return 0;
    }
    if (argc > 1 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        std::printf(
            "Uso: Zandrel [opção]\n"
            "Portaria eletrônica: registro de visitantes com foto, saídas, operadores e "
            "auditoria.\n\n"
            "Sem opção, abre a janela de login, ou a Configuração Inicial quando ainda não há\n"
            "banco de dados configurado.\n\n"
            "  --upgrade-schema [--close-password-migration] [LOGIN_DA_ESTAÇÃO...]\n"
            "      cria ou atualiza o esquema do banco de dados, como o administrador do\n"
            "      servidor (ZANDREL_DB_USER; senha em ZANDREL_DB_PASSWORD, PGPASSWORD ou no\n"
            "      arquivo de senhas do libpq). Um banco vazio recebe o primeiro administrador,\n"
            "      com a senha de ZANDREL_ADMIN_PASSWORD (login e nome em ZANDREL_ADMIN_LOGIN e\n"
            "      ZANDREL_ADMIN_NAME; \"admin\" e \"Administrador\" se não definidos).\n"
            "  --version   mostra a versão\n"
            "  --help      mostra esta ajuda\n\n"
            "Configuração: ZANDREL_CONFIG, ou ~/.config/Zandrel/zandrel.ini.\n");
        return 0;
    }
    // The version of the schema this program makes, for the local set-up's backup.
    if (argc > 1 && qstrcmp(argv[1], "--schema-version") == 0) {
        std::printf("%d\n", Schema::currentVersion);
        return 0;
    }
    // The set-up's step needs no display.
    if (argc > 1 && qstrcmp(argv[1], "--upgrade-schema") == 0) {
        QCoreApplication app(argc, argv);
        return SchemaUpgrade::run(app.arguments().mid(2));
    }
    // Warnings and errors only, unless the environment asks for more.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/zandrel.png")));
    FocusRing::follow();
    // The interface is Brazilian Portuguese whatever the machine's locale: the date-time
    // editors show their default format in it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The fonts and the schema are made ready on threads of their own while the login dialog is
    // built and the default connection opened; the dialog shows once the database is ready.
    const FontWarmUp fonts;
    // No database to open yet: the set-up dialog comes first, in place of the login.
    if (FirstStart::needed()) {
        SetupDialog setup;
        if (setup.exec() != QDialog::Accepted)
            return 0;
    }
    DatabaseStartUp database;
    LoginDialog login;
    if (!connectDatabase(database))
        return -1;
    // The main window is built behind the login dialog, which tells how far the records' load
    // got and closes once the newest of them can be shown.
    std::unique_ptr<Zandrel> window;
    login.setAfterLogin([&window, &login](const UserInfo &user) {
        window = std::make_unique<Zandrel>(user);
        QObject::connect(window.get(), &Zandrel::loadProgress, &login, &LoginDialog::showLoading);
        QObject::connect(window.get(), &Zandrel::listShown, &login, &QDialog::accept);
    });
    if (login.exec() != QDialog::Accepted)
        return 0;

    window->showMaximized();
    return app.exec();
}
