#include "login/LoginDialog.h"
#include "mainwindow/Zandrel.h"
#include "storage/Database.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/zandrel.png")));
    // The interface is Brazilian Portuguese whatever the machine's locale: the date-time
    // editors show their default format in it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!connectDatabase())
        return -1;

    LoginDialog login;
    if (login.exec() != QDialog::Accepted)
        return 0;

    Zandrel window(login.userInfo);
    window.showMaximized();
    return app.exec();
}
