#pragma once

#include <QString>

class QSqlDatabase;
#include <QStringList>
struct Settings;

namespace Schema {

// The schema this program works on: 2 brought the owner role, the desks' rights and the events
// that the server writes for changes made without the program; 3 the audit search's indexes;
// 4 the data-subject lookup's keys; 5 a role of the server for every operator account; 6 the
// settings' notification to every desk; 7 the condominium's units and their residents; 8 the
// visit's document, unit and host, and the visitors that residents expect; 9 who may not come in,
// the secret of the visitors' passes, and the parcels received; 10 the data subject's requests
// and retention over the authorisations and the parcels' takers, run as the owner, and the
// parcels' search indexes.
inline constexpr int currentVersion = 10;
// What the server's administrator runs to create or upgrade the schema.
extern const QString upgradeCommand;

// The version the set-up last made; 0 for a database of an earlier version or an empty one, -1
// when it cannot be read (the server's error in `error`).
int version(QSqlDatabase &db, QString *error = nullptr);

// The set-up's step: every table, column, index and trigger, the roles and rights, then the
// version. Run as a superuser (or a role that may create roles and owns the objects); the given
// logins become desks. False, with the server's error, on the first failure.
bool upgrade(QSqlDatabase &db, const QStringList &deskLogins, QString *error);

// TooNew: a newer program upgraded it; this one must not touch it.
enum class Readiness { Ready, NeedsUpgrade, TooNew, Failed };

// "Este banco de dados foi atualizado para uma versão mais nova do Zandrel (<versão>). …"
QString tooNewText(QSqlDatabase &db);
inline const QString tooNewTitle = QStringLiteral("Versão Desatualizada");
// A desk's start: Ready on a schema of this version or later. An older one is upgraded when the
// desk logs in as a superuser; otherwise the desk stops with the text that names the command.
Readiness prepare(QSqlDatabase &db, QString *error);

} // namespace Schema

// The schema step of the start (tables, columns, indexes, triggers), on an open connection: each
// feature's part in turn. False, with the server's error in `error`, when a table is missing
// afterwards. An index that cannot be created is only logged.
bool createSchema(const QSqlDatabase &db, QString *error = nullptr);
// The set-up's step and the seeding, on the already open default connection (as a superuser).
// False as Schema::upgrade; seeding failures are silent: the login reports a missing account as
// refused.
bool bootstrapSchema(const Settings &settings, QString *error = nullptr);
