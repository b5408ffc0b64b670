#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Each operator account is a role of the server, which checks its password (SCRAM) and holds its
// rights through the group of its profile: zandrel_comum or zandrel_administrador. The role
// follows its row of Usuarios (a trigger), and the accounts' and the login throttle's work that
// needs more than those rights runs in functions of the tables' owner that check their caller.
namespace AccountRoles {

// The functions, as ALTER FUNCTION names them, that belong to the owner and that no one may call
// unless granted.
extern const QStringList functions;

// A statement on the cluster's roles, run again for a while when another database's set-up
// changed the same role at the same moment.
QString clusterWide(const QString &statement);

// Part of the set-up's step: groups, functions, triggers, and a role for every account that has
// none yet. False with the server's error.
bool install(QSqlDatabase &db, QString *error);

} // namespace AccountRoles
