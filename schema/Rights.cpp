#include "schema/Rights.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Roles are the cluster's: several databases, or set-ups run at once, may create them together.
const char *const createRoles =
    "DO $$\n"
    "BEGIN\n"
    "    BEGIN CREATE ROLE zandrel_dono NOLOGIN;\n"
    "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
    "    BEGIN CREATE ROLE zandrel_mesa NOLOGIN;\n"
    "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
    "END\n"
    "$$";

// The owner of a database owns its schema public (pg_database_owner) and may drop any table in
// it, so the database goes to the owner too.
const char *const ownDatabase =
    "DO $$\n"
    "BEGIN\n"
    "    EXECUTE format('ALTER DATABASE %I OWNER TO zandrel_dono', current_database());\n"
    "    EXECUTE format('GRANT CONNECT ON DATABASE %I TO zandrel_mesa', current_database());\n"
    "END\n"
    "$$";

const char *const steps[] = {
    "ALTER SCHEMA public OWNER TO zandrel_dono",
    "REVOKE CREATE ON SCHEMA public FROM PUBLIC",
    "GRANT USAGE ON SCHEMA public TO zandrel_mesa",
    "ALTER TABLE ControleAcesso OWNER TO zandrel_dono",
    "ALTER TABLE Usuarios OWNER TO zandrel_dono",
    "ALTER TABLE Auditoria OWNER TO zandrel_dono",
    "ALTER TABLE FalhasLogin OWNER TO zandrel_dono",
    "ALTER TABLE Configuracoes OWNER TO zandrel_dono",
    "ALTER TABLE VersaoEsquema OWNER TO zandrel_dono",
    "ALTER FUNCTION auditoria_encadear() OWNER TO zandrel_dono",
    "ALTER FUNCTION auditoria_somente_insercao() OWNER TO zandrel_dono",
    "ALTER FUNCTION auditoria_alteracao_direta() OWNER TO zandrel_dono",
    "ALTER FUNCTION controleacesso_notificar() OWNER TO zandrel_dono",
    "ALTER FUNCTION zandrel_chave_busca(TEXT) OWNER TO zandrel_dono",
    // What the windows do today, no more: no TRUNCATE, TRIGGER or REFERENCES anywhere, and the
    // trail only read and appended to.
    "REVOKE ALL ON ALL TABLES IN SCHEMA public FROM zandrel_mesa",
    "GRANT SELECT, INSERT, UPDATE, DELETE ON ControleAcesso, Usuarios, FalhasLogin, "
    "Configuracoes TO zandrel_mesa",
    "GRANT SELECT, INSERT ON Auditoria TO zandrel_mesa",
    "GRANT SELECT ON VersaoEsquema TO zandrel_mesa",
    "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO zandrel_mesa",
};

} // namespace

namespace Rights {

bool install(QSqlDatabase &db, const QStringList &deskLogins, QString *error)
{
    QList<QString> statements{QString::fromLatin1(createRoles), QString::fromLatin1(ownDatabase)};
    for (const char *step : steps)
        statements.append(QString::fromLatin1(step));
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    for (const QString &login : deskLogins) {
        const QString grant = QStringLiteral("GRANT zandrel_mesa TO ") +
                              db.driver()->escapeIdentifier(login, QSqlDriver::TableName);
        if (!query.exec(grant)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace Rights
