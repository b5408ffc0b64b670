#include "login/LoginDialog.h"
#include "mainwindow/Zandrel.h"
#include "storage/Database.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/zandrel.png")));
    if (!connectDatabase())
        return -1;

    LoginDialog login;
    if (login.exec() != QDialog::Accepted)
        return 0;

    Zandrel window(login.userInfo);
    window.showMaximized();
    return app.exec();
}
