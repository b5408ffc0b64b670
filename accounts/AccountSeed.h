#pragma once

#include <QSqlDatabase>
#include <QString>

struct Settings;

// The operator accounts of table Usuarios.
namespace Accounts {

// The first administrator's name and login: "Administrador" and "admin", unless the set-up
// chose others (ZANDREL_ADMIN_NAME, ZANDREL_ADMIN_LOGIN).
struct FirstAdmin {
    QString name = QStringLiteral("Administrador");
    QString login = QStringLiteral("admin");
};
FirstAdmin firstAdmin();

// Puts the administrator and the operator account into an empty Usuarios, their passwords in their
// roles, to be changed at the first login unless mustChange is false (a password that the
// server's administrator chose at the set-up). An account without an initial password is left
// out, and the log says so. Failures are silent; a desk's own login may not do it at all.
void seed(const Settings &settings, QSqlDatabase db = QSqlDatabase::database(),
          bool mustChange = true);

} // namespace Accounts
