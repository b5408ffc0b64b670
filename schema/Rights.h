#pragma once

class QSqlDatabase;
class QString;
#include <QStringList>

// Who may do what in the program's database, as the server enforces it. The tables, the schema,
// the database and the trail's functions belong to zandrel_dono, a role that cannot log in, so
// that no desk can switch a trigger off, change the trail or put an object of its own in the
// program's way. A desk's own login, whose password its settings file holds, is a member of
// zandrel_mesa: it may read the schema's version and call the login's throttle, nothing else.
// Operators log in as roles of their own (AccountRoles), members of zandrel_comum or
// zandrel_administrador, which hold what the program lets each profile do: column grants keep a
// departure to its exit and status. Run by the set-up as a role that may create roles.
namespace Rights {

inline constexpr const char *ownerRole = "zandrel_dono";
inline constexpr const char *deskGroup = "zandrel_mesa";

// Creates the roles when missing, hands everything over to the owner and grants the desks'
// rights; the given logins join the desks' group. False, with the server's error, on a failure.
bool install(QSqlDatabase &db, const QStringList &deskLogins, QString *error);

} // namespace Rights
