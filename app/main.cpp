#include "app/ConnectDatabase.h"
#include "app/FocusRing.h"
#include "app/FontWarmUp.h"
#include "login/LoginDialog.h"
#include "mainwindow/Zandrel.h"
#include "schema/DatabaseStartUp.h"
#include "schema/SchemaUpgrade.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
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
    DatabaseStartUp database;
    LoginDialog login;
    if (!connectDatabase(database))
        return -1;
    if (login.exec() != QDialog::Accepted)
        return 0;

    Zandrel window(login.userInfo);
    window.showMaximized();
    return app.exec();
}
