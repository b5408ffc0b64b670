#include "accounts/AccountSchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const char *const addActive =
    "ALTER TABLE Usuarios ADD COLUMN IF NOT EXISTS ativo BOOLEAN NOT NULL DEFAULT TRUE";

// Every password that an account did not choose itself must be changed at its next login: the
// seeded ones, those an administrator sets, and all of an earlier version's, which kept them in
// plain text. So an account written without the flag gets it.
const char *const addMustChange =
    "ALTER TABLE Usuarios ADD COLUMN IF NOT EXISTS trocar_senha BOOLEAN NOT NULL DEFAULT TRUE";

// One row per refused login, by the login as typed, whether or not such an account exists.
const char *const createFailures =
    "CREATE TABLE IF NOT EXISTS FalhasLogin (id BIGSERIAL PRIMARY KEY, login TEXT NOT NULL, "
    "momento TIMESTAMPTZ NOT NULL DEFAULT now())";

const char *const indexFailures =
    "CREATE INDEX IF NOT EXISTS falhaslogin_login_momento ON FalhasLogin (login, momento)";

} // namespace

namespace AccountSchema {

void create(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(addActive));
    query.exec(QString::fromLatin1(addMustChange));
    query.exec(QString::fromLatin1(createFailures));
    query.exec(QString::fromLatin1(indexFailures));
}

} // namespace AccountSchema
