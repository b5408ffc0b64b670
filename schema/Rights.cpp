#include "schema/Rights.h"

#include "accounts/AccountRoles.h"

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
    "    EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC',\n"
    "                   current_database());\n"
    "END\n"
    "$$";

const char *const steps[] = {
    "ALTER SCHEMA public OWNER TO zandrel_dono",
    "REVOKE CREATE ON SCHEMA public FROM PUBLIC",
    "GRANT USAGE ON SCHEMA public TO zandrel_mesa",
    "ALTER TABLE MigracaoSenhas OWNER TO zandrel_dono",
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
    "ALTER FUNCTION configuracoes_notificar() OWNER TO zandrel_dono",
    "ALTER FUNCTION zandrel_chave_busca(TEXT) OWNER TO zandrel_dono",
    // No desk role reaches a table but through what follows: no TRUNCATE, TRIGGER or
    // REFERENCES anywhere, no password hash, and the trail and the failed logins only through
    // the owner's functions.
    "REVOKE ALL ON ALL TABLES IN SCHEMA public FROM zandrel_mesa, zandrel_comum, "
    "zandrel_administrador",
    "REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM zandrel_mesa, zandrel_comum, "
    "zandrel_administrador",
    "GRANT USAGE ON SCHEMA public TO zandrel_comum",
    "DO $$ BEGIN EXECUTE format('GRANT CONNECT ON DATABASE %I TO zandrel_comum', "
    "current_database()); END $$",
    // The desk's own login, whose password sits in its settings: the start-up's check and the
    // login's throttle, nothing else.
    "GRANT SELECT ON VersaoEsquema TO zandrel_mesa, zandrel_comum",
    "GRANT EXECUTE ON FUNCTION zandrel_login_tentativa(TEXT, TEXT), "
    "zandrel_login_recusado(TEXT, TEXT, TEXT), zandrel_migrar_senha(TEXT, TEXT, TEXT, TEXT), "
    "zandrel_login_espera(TEXT), zandrel_papel(TEXT), zandrel_superusuario(), zandrel_versao(), "
    "zandrel_versao_programa(), zandrel_estacao_antiga() TO zandrel_mesa",
    // Every operator: reads visits, registers one, lets a visitor out (the exit and the status
    // only), reads the accounts without their passwords, the desk settings and the trail, and
    // writes events in its own name.
    "GRANT SELECT, INSERT ON ControleAcesso TO zandrel_comum",
    // A table of an earlier shape may lack a column: the grant is of those it has.
    "DO $$\n"
    "DECLARE\n"
    "    colunas TEXT;\n"
    "BEGIN\n"
    "    SELECT string_agg(quote_ident(attname), ', ') INTO colunas FROM pg_attribute\n"
    "    WHERE attrelid = 'controleacesso'::regclass AND attname IN ('data_saida', 'status')\n"
    "    AND NOT attisdropped;\n"
    "    IF colunas IS NOT NULL THEN\n"
    "        EXECUTE format('GRANT UPDATE (%s) ON ControleAcesso TO zandrel_comum', colunas);\n"
    "    END IF;\n"
    "END\n"
    "$$",
    "GRANT SELECT (id, nome, login, perfil, ativo, trocar_senha, senha_marca) ON Usuarios "
    "TO zandrel_comum",
    "GRANT SELECT ON Configuracoes, Auditoria TO zandrel_comum",
    "GRANT EXECUTE ON FUNCTION zandrel_evento(TEXT, TEXT, TEXT, TEXT, JSONB, JSONB), "
    "zandrel_login_sucesso(TEXT, TEXT, JSONB), zandrel_senha_atual_recusada(TEXT, TEXT), "
    "zandrel_definir_senha(TEXT, TEXT, TEXT, TEXT, BOOLEAN), zandrel_login_espera(TEXT), "
    "zandrel_papel(TEXT), zandrel_superusuario(), zandrel_conta_atual(), zandrel_versao(), "
    "zandrel_versao_programa(), zandrel_estacao_antiga() TO zandrel_comum",
    // Administrators: correct and delete visits, manage accounts (their roles follow the rows),
    // change the desk settings.
    "GRANT UPDATE, DELETE ON ControleAcesso TO zandrel_administrador",
    "GRANT INSERT (nome, login, perfil, ativo, trocar_senha) ON Usuarios TO "
    "zandrel_administrador",
    "GRANT UPDATE (nome, perfil, ativo) ON Usuarios TO zandrel_administrador",
    "GRANT USAGE ON SEQUENCE usuarios_id_seq TO zandrel_administrador",
    "GRANT INSERT, UPDATE, DELETE ON Configuracoes TO zandrel_administrador",
};

} // namespace

namespace Rights {

bool install(QSqlDatabase &db, const QStringList &deskLogins, QString *error)
{
    QSqlQuery query(db);
    const auto runAll = [&](const QList<QString> &statements) {
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                *error = query.lastError().text();
                return false;
            }
        }
        return true;
    };
    // The operators' roles and functions need the owner, and the grants need them.
    if (!runAll({QString::fromLatin1(createRoles), QString::fromLatin1(ownDatabase)}) ||
        !AccountRoles::install(db, error))
        return false;
    QList<QString> statements;
    for (const char *step : steps)
        statements.append(QString::fromLatin1(step));
    if (!runAll(statements))
        return false;
    for (const QString &login : deskLogins) {
        const QString grant =
            AccountRoles::clusterWide(QStringLiteral("GRANT zandrel_mesa TO ") +
                                      db.driver()->escapeIdentifier(login, QSqlDriver::TableName));
        if (!query.exec(grant)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace Rights
