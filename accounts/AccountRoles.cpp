#include "accounts/AccountRoles.h"

#include "accounts/LoginAttempts.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The throttle's figures are the server's now; the desk's constants only word its message.
static_assert(LoginAttempts::maxFailures == 5 && LoginAttempts::waitSeconds == 30 &&
                  LoginAttempts::windowMinutes == 15,
              "the throttle's figures are written in zandrel_login_espera");

// Not superusers and unable to log in, whoever made them: a group of an earlier cluster's with
// the same name would hand its rights to every operator.
const char *const createGroups =
    "DO $$\n"
    "BEGIN\n"
    "    BEGIN CREATE ROLE zandrel_comum NOLOGIN;\n"
    "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
    "    BEGIN CREATE ROLE zandrel_administrador NOLOGIN;\n"
    "    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n"
    "    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname IN ('zandrel_comum',\n"
    "               'zandrel_administrador', 'zandrel_dono', 'zandrel_mesa')\n"
    "               AND (rolsuper OR rolcanlogin OR rolbypassrls)) THEN\n"
    "        RAISE EXCEPTION 'Os papéis zandrel_comum, zandrel_administrador, zandrel_dono e "
    "zandrel_mesa não podem ser superusuários nem entrar no servidor.';\n"
    "    END IF;\n"
    "END\n"
    "$$";

// The owner creates and changes the operators' roles from its functions; it cannot log in, and
// nothing but those functions runs as it.
const char *const groupSteps[] = {
    "GRANT zandrel_comum TO zandrel_administrador",
    "ALTER ROLE zandrel_dono CREATEROLE",
    "GRANT zandrel_comum, zandrel_administrador TO zandrel_dono WITH ADMIN OPTION",
};

// A value that changes with every password set, so that a change whose answer was lost can be
// looked for, and two desks changing one password at once cannot both win. NULL in senha means
// the password is the role's; a value there is an earlier version's, until it moves.
const char *const columnSteps[] = {
    "ALTER TABLE Usuarios ADD COLUMN IF NOT EXISTS senha_marca TEXT",
    "CREATE TABLE IF NOT EXISTS MigracaoSenhas (aberta BOOLEAN NOT NULL)",
    "INSERT INTO MigracaoSenhas (aberta) SELECT TRUE WHERE NOT EXISTS (SELECT 1 FROM "
    "MigracaoSenhas)",
};

// Roles are the cluster's, so the name carries the database; a digest keeps it short and free of
// any character a login may hold.
const char *const roleName =
    "CREATE OR REPLACE FUNCTION zandrel_papel(p_login TEXT) RETURNS TEXT "
    "LANGUAGE sql STABLE SET search_path = pg_catalog AS $$\n"
    "    SELECT 'zandrel_op_' || left(md5(current_database() || ':' || p_login), 20)\n"
    "$$";

const char *const isSuperuser =
    "CREATE OR REPLACE FUNCTION zandrel_superusuario() RETURNS BOOLEAN "
    "LANGUAGE sql STABLE SET search_path = pg_catalog AS $$\n"
    "    SELECT COALESCE((SELECT rolsuper FROM pg_roles WHERE rolname = session_user), FALSE)\n"
    "$$";

// The account of the role logged in; NULL for any other role. session_user, since SET ROLE may
// change current_user.
const char *const currentAccount =
    "CREATE OR REPLACE FUNCTION zandrel_conta_atual() RETURNS TEXT "
    "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    SELECT login FROM public.Usuarios WHERE public.zandrel_papel(login) = session_user\n"
    "    LIMIT 1\n"
    "$$";

// Whom an event names: the account logged in, never the caller's word for it; only a superuser,
// who could write the table anyway, names someone.
const char *const actor =
    "CREATE OR REPLACE FUNCTION zandrel_autor(p_operador TEXT) RETURNS TEXT "
    "LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    conta TEXT := public.zandrel_conta_atual();\n"
    "BEGIN\n"
    "    IF conta IS NOT NULL THEN RETURN conta; END IF;\n"
    "    IF public.zandrel_superusuario() THEN RETURN p_operador; END IF;\n"
    "    RAISE EXCEPTION 'Somente um operador do programa registra eventos.'\n"
    "        USING ERRCODE = 'insufficient_privilege';\n"
    "END\n"
    "$$";

// An account's role follows its row: created with it, a member of the group of its profile
// while active, unable to log in while not. Leaving the group takes the rights away at the
// role's next statement, in sessions already open too.
const char *const followAccount =
    "CREATE OR REPLACE FUNCTION usuarios_papel() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    papel TEXT := public.zandrel_papel(NEW.login);\n"
    "    grupo TEXT;\n"
    "BEGIN\n"
    "    IF TG_OP = 'UPDATE' AND NEW.login IS DISTINCT FROM OLD.login THEN\n"
    "        RAISE EXCEPTION 'O login de uma conta não muda.' USING ERRCODE = "
    "'insufficient_privilege';\n"
    "    END IF;\n"
    "    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = papel) THEN\n"
    "        EXECUTE format('CREATE ROLE %I NOCREATEDB NOCREATEROLE "
    "INHERIT NOLOGIN CONNECTION LIMIT 20 PASSWORD NULL', papel);\n"
    "    ELSIF TG_OP = 'INSERT' THEN\n"
    "        -- Left by a database of the same name that was dropped: never its password.\n"
    "        EXECUTE format('ALTER ROLE %I NOCREATEDB NOCREATEROLE "
    "INHERIT CONNECTION LIMIT 20 PASSWORD NULL', papel);\n"
    "    END IF;\n"
    "    -- Only what it holds: a REVOKE of nothing warns.\n"
    "    FOR grupo IN SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid\n"
    "                 JOIN pg_roles r ON r.oid = m.member WHERE r.rolname = papel\n"
    "                 AND g.rolname IN ('zandrel_comum', 'zandrel_administrador') LOOP\n"
    "        EXECUTE format('REVOKE %I FROM %I', grupo, papel);\n"
    "    END LOOP;\n"
    "    IF NEW.ativo THEN\n"
    "        EXECUTE format('GRANT %I TO %I', CASE WHEN NEW.perfil = 'admin'\n"
    "            THEN 'zandrel_administrador' ELSE 'zandrel_comum' END, papel);\n"
    "        EXECUTE format('ALTER ROLE %I LOGIN', papel);\n"
    "    ELSE\n"
    "        EXECUTE format('ALTER ROLE %I NOLOGIN', papel);\n"
    "    END IF;\n"
    "    RETURN NULL;\n"
    "END\n"
    "$$";

const char *const followTriggers[] = {
    "CREATE OR REPLACE TRIGGER usuarios_papel AFTER INSERT OR UPDATE OF login, perfil, ativo "
    "ON Usuarios FOR EACH ROW EXECUTE FUNCTION usuarios_papel()",
    "ALTER TABLE Usuarios ENABLE ALWAYS TRIGGER usuarios_papel",
};

// The server keeps one active administrator, whichever operator asks: changes that would leave
// none wait for each other and the second one fails. The server's own superuser may still.
const char *const lastAdmin =
    "CREATE OR REPLACE FUNCTION usuarios_ultimo_admin() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF NOT public.zandrel_superusuario() AND OLD.perfil = 'admin' AND OLD.ativo AND\n"
    "       (TG_OP = 'DELETE' OR\n"
    "        NEW.perfil IS DISTINCT FROM 'admin' OR NOT NEW.ativo) THEN\n"
    "        PERFORM pg_advisory_xact_lock(7305961442350817350);\n"
    "        IF NOT EXISTS (SELECT 1 FROM public.Usuarios WHERE perfil = 'admin' AND ativo) THEN\n"
    "            RAISE EXCEPTION 'O último administrador ativo não pode deixar de ser "
    "administrador.' USING ERRCODE = 'check_violation';\n"
    "        END IF;\n"
    "    END IF;\n"
    "    RETURN NULL;\n"
    "END\n"
    "$$";

const char *const lastAdminTriggers[] = {
    "CREATE OR REPLACE TRIGGER usuarios_ultimo_admin AFTER UPDATE OF perfil, ativo OR DELETE "
    "ON Usuarios FOR EACH ROW EXECUTE FUNCTION usuarios_ultimo_admin()",
    "ALTER TABLE Usuarios ENABLE ALWAYS TRIGGER usuarios_ultimo_admin",
};

// How long the login must wait: at least five failures in fifteen minutes, the last one less than
// thirty seconds ago.
const char *const mustWait =
    "CREATE OR REPLACE FUNCTION zandrel_login_espera(p_login TEXT) RETURNS BOOLEAN "
    "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    SELECT COALESCE(count(*) >= 5 AND max(momento) > now() - interval '30 seconds', FALSE)\n"
    "    FROM public.FalhasLogin WHERE login = p_login AND momento > now() - interval '15 "
    "minutes'\n"
    "$$";

const char *const refusalEvent =
    "CREATE OR REPLACE FUNCTION zandrel_evento_recusa(p_login TEXT, p_estacao TEXT, p_acao TEXT, "
    "p_motivo TEXT) RETURNS VOID "
    "LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    INSERT INTO public.Auditoria (operador, estacao, acao, depois)\n"
    "    VALUES (p_login, left(p_estacao, 255), p_acao, jsonb_build_object('motivo', p_motivo))\n"
    "$$";

// One attempt of a login at a time, on every desk: the check and the count of the failure it may
// be are one statement's, so that attempts made at once as the wait ends cannot all be checked.
// A success clears the count. An account whose password is still an earlier version's gets what
// the desk needs to prove it (the salt of its hash, or nothing for plain text) while the way is
// open.
const char *const attempt =
    "CREATE OR REPLACE FUNCTION zandrel_login_tentativa(p_login TEXT, p_estacao TEXT, "
    "OUT espera BOOLEAN, OUT papel TEXT, OUT legado TEXT) "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    guardada TEXT;\n"
    "BEGIN\n"
    "    PERFORM pg_advisory_xact_lock(hashtextextended(p_login, 7305961442350817348));\n"
    "    papel := public.zandrel_papel(p_login);\n"
    "    espera := public.zandrel_login_espera(p_login);\n"
    "    IF espera THEN\n"
    "        PERFORM public.zandrel_evento_recusa(p_login, p_estacao, 'login_recusado',\n"
    "                                             'muitas_tentativas');\n"
    "        RETURN;\n"
    "    END IF;\n"
    "    DELETE FROM public.FalhasLogin WHERE momento <= now() - interval '15 minutes';\n"
    "    INSERT INTO public.FalhasLogin (login) VALUES (p_login);\n"
    "    SELECT senha INTO guardada FROM public.Usuarios WHERE login = p_login;\n"
    "    IF guardada IS NOT NULL AND (SELECT bool_and(aberta) FROM public.MigracaoSenhas) THEN\n"
    "        legado := CASE WHEN guardada LIKE '$a2$%' THEN '$a2$' || split_part(guardada, '$', "
    "3)\n"
    "                       ELSE '' END;\n"
    "    END IF;\n"
    "END\n"
    "$$";

// The refusal of an attempt already counted: wrong credentials or a deactivated account.
const char *const refused =
    "CREATE OR REPLACE FUNCTION zandrel_login_recusado(p_login TEXT, p_estacao TEXT, p_motivo "
    "TEXT) RETURNS VOID "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF p_motivo NOT IN ('credenciais_incorretas', 'conta_inativa') THEN\n"
    "        RAISE EXCEPTION 'Motivo desconhecido.' USING ERRCODE = 'invalid_parameter_value';\n"
    "    END IF;\n"
    "    PERFORM public.zandrel_evento_recusa(p_login, p_estacao, 'login_recusado', p_motivo);\n"
    "END\n"
    "$$";

// Moves an earlier version's password to the account's role, once: the desk proves it knows the
// password (the whole hash, of which the server gave only the salt, or the plain text), the
// server stores the role's verifier and forgets the old value.
const char *const movePassword =
    "CREATE OR REPLACE FUNCTION zandrel_migrar_senha(p_login TEXT, p_prova TEXT, p_verificador "
    "TEXT, p_estacao TEXT) RETURNS BOOLEAN "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    conta RECORD;\n"
    "BEGIN\n"
    "    IF NOT COALESCE((SELECT bool_and(aberta) FROM public.MigracaoSenhas), FALSE) THEN\n"
    "        RETURN FALSE;\n"
    "    END IF;\n"
    "    IF p_verificador IS NULL OR p_verificador NOT LIKE 'SCRAM-SHA-256$%' THEN\n"
    "        RAISE EXCEPTION 'A senha deve chegar como verificador SCRAM.'\n"
    "            USING ERRCODE = 'invalid_parameter_value';\n"
    "    END IF;\n"
    "    SELECT id, senha, ativo INTO conta FROM public.Usuarios WHERE login = p_login FOR "
    "UPDATE;\n"
    "    IF NOT FOUND OR conta.senha IS NULL OR NOT conta.ativo OR conta.senha <> p_prova THEN\n"
    "        RETURN FALSE;\n"
    "    END IF;\n"
    "    EXECUTE format('ALTER ROLE %I PASSWORD %L', public.zandrel_papel(p_login), "
    "p_verificador);\n"
    "    UPDATE public.Usuarios SET senha = NULL, senha_marca = gen_random_uuid()::text\n"
    "    WHERE id = conta.id;\n"
    "    INSERT INTO public.Auditoria (operador, estacao, acao, registro, depois)\n"
    "    VALUES (p_login, left(p_estacao, 255), 'senha_migrada', p_login,\n"
    "            '{\"senha\": \"no servidor\"}');\n"
    "    RETURN TRUE;\n"
    "END\n"
    "$$";

// After the role logged in: its failures are cleared and its login recorded, in its own name.
const char *const succeeded =
    "CREATE OR REPLACE FUNCTION zandrel_login_sucesso(p_login TEXT, p_estacao TEXT, p_depois "
    "JSONB) RETURNS VOID "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    conta TEXT := public.zandrel_autor(p_login);\n"
    "BEGIN\n"
    "    DELETE FROM public.FalhasLogin WHERE login = conta;\n"
    "    INSERT INTO public.Auditoria (operador, estacao, acao, depois)\n"
    "    VALUES (conta, left(p_estacao, 255), 'login', NULLIF(p_depois, '{}'::jsonb));\n"
    "END\n"
    "$$";

// A wrong current password at the operator's own change counts as a failed login of the account.
const char *const wrongCurrent =
    "CREATE OR REPLACE FUNCTION zandrel_senha_atual_recusada(p_login TEXT, p_estacao TEXT) "
    "RETURNS VOID "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    conta TEXT := public.zandrel_autor(p_login);\n"
    "BEGIN\n"
    "    INSERT INTO public.FalhasLogin (login) VALUES (conta);\n"
    "    PERFORM public.zandrel_evento_recusa(conta, p_estacao, 'troca_de_senha_recusada',\n"
    "                                         'senha_atual_incorreta');\n"
    "END\n"
    "$$";

// The program's own events (logins, exports, its record changes), in the caller's name.
const char *const appendEvent =
    "CREATE OR REPLACE FUNCTION zandrel_evento(p_operador TEXT, p_estacao TEXT, p_acao TEXT, "
    "p_registro TEXT, p_antes JSONB, p_depois JSONB) RETURNS VOID "
    "LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    INSERT INTO public.Auditoria (operador, estacao, acao, registro, antes, depois)\n"
    "    VALUES (public.zandrel_autor(p_operador), left(p_estacao, 255), p_acao, p_registro,\n"
    "            p_antes, p_depois)\n"
    "$$";

// Sets the password of an account's role from a SCRAM verifier, so that the server never sees the
// password itself. Its owner changes it only to leave the forced change; an active administrator
// sets anyone's, to be changed at the next login. The mark must still be the one the desk read:
// another desk's change in between wins.
const char *const setPassword =
    "CREATE OR REPLACE FUNCTION zandrel_definir_senha(p_login TEXT, p_verificador TEXT, "
    "p_marca_antiga TEXT, p_marca_nova TEXT, p_trocar BOOLEAN) RETURNS BOOLEAN "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    quem TEXT := public.zandrel_conta_atual();\n"
    "    conta RECORD;\n"
    "BEGIN\n"
    "    IF p_verificador IS NULL OR p_verificador NOT LIKE 'SCRAM-SHA-256$%' THEN\n"
    "        RAISE EXCEPTION 'A senha deve chegar como verificador SCRAM.'\n"
    "            USING ERRCODE = 'invalid_parameter_value';\n"
    "    END IF;\n"
    "    SELECT id, ativo, senha_marca INTO conta FROM public.Usuarios WHERE login = p_login\n"
    "    FOR UPDATE;\n"
    "    IF NOT FOUND THEN RETURN FALSE; END IF;\n"
    "    IF NOT (public.zandrel_superusuario()\n"
    "            OR (quem = p_login AND conta.ativo AND NOT p_trocar)\n"
    "            OR (quem IS NOT NULL AND pg_has_role(session_user, 'zandrel_administrador', "
    "'USAGE')\n"
    "                AND EXISTS (SELECT 1 FROM public.Usuarios WHERE login = quem\n"
    "                            AND perfil = 'admin' AND ativo))) THEN\n"
    "        RAISE EXCEPTION 'Sem permissão para definir a senha desta conta.'\n"
    "            USING ERRCODE = 'insufficient_privilege';\n"
    "    END IF;\n"
    "    IF p_marca_antiga IS NOT NULL AND conta.senha_marca IS DISTINCT FROM p_marca_antiga "
    "THEN\n"
    "        RETURN FALSE;\n"
    "    END IF;\n"
    "    EXECUTE format('ALTER ROLE %I PASSWORD %L', public.zandrel_papel(p_login), "
    "p_verificador);\n"
    "    -- A password that someone else chose is always to be changed.\n"
    "    UPDATE public.Usuarios SET senha = NULL, senha_marca = p_marca_nova,\n"
    "        trocar_senha = p_trocar OR (quem IS DISTINCT FROM p_login\n"
    "                                    AND NOT public.zandrel_superusuario())\n"
    "    WHERE id = conta.id;\n"
    "    RETURN TRUE;\n"
    "END\n"
    "$$";

// The schema's version, as a desk of this version reads it. A desk of an earlier version reads
// the table itself, with a login that now opens nothing else: the policy below tells it so,
// instead of letting it half-work.
const char *const version =
    "CREATE OR REPLACE FUNCTION zandrel_versao() RETURNS INTEGER "
    "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    SELECT COALESCE(max(versao), 0) FROM public.VersaoEsquema\n"
    "$$";

const char *const programVersion =
    "CREATE OR REPLACE FUNCTION zandrel_versao_programa() RETURNS TEXT "
    "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "    SELECT programa FROM public.VersaoEsquema ORDER BY versao DESC LIMIT 1\n"
    "$$";

const char *const earlierDesk =
    "CREATE OR REPLACE FUNCTION zandrel_estacao_antiga() RETURNS BOOLEAN "
    "LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog AS $$\n"
    "BEGIN\n"
    "    RAISE EXCEPTION 'Esta estação usa uma versão anterior do Zandrel. Instale a versão atual "
    "do programa para usar este banco de dados.' USING ERRCODE = 'insufficient_privilege';\n"
    "END\n"
    "$$";

const char *const earlierDeskSteps[] = {
    "ALTER TABLE VersaoEsquema ENABLE ROW LEVEL SECURITY",
    "DROP POLICY IF EXISTS versaoesquema_estacao_antiga ON VersaoEsquema",
    "CREATE POLICY versaoesquema_estacao_antiga ON VersaoEsquema FOR SELECT "
    "TO zandrel_mesa, zandrel_comum USING (zandrel_estacao_antiga())",
};

// Every account without a role yet, an earlier version's, gets one (the trigger above makes it);
// its password follows at its login.
const char *const rolesForAccounts =
    "UPDATE Usuarios SET login = login WHERE NOT EXISTS (SELECT 1 FROM pg_roles "
    "WHERE rolname = zandrel_papel(Usuarios.login))";

} // namespace

namespace AccountRoles {

const QStringList functions = {
    QStringLiteral("zandrel_papel(TEXT)"),
    QStringLiteral("zandrel_superusuario()"),
    QStringLiteral("zandrel_conta_atual()"),
    QStringLiteral("zandrel_autor(TEXT)"),
    QStringLiteral("usuarios_papel()"),
    QStringLiteral("usuarios_ultimo_admin()"),
    QStringLiteral("zandrel_login_espera(TEXT)"),
    QStringLiteral("zandrel_evento_recusa(TEXT, TEXT, TEXT, TEXT)"),
    QStringLiteral("zandrel_login_tentativa(TEXT, TEXT)"),
    QStringLiteral("zandrel_login_recusado(TEXT, TEXT, TEXT)"),
    QStringLiteral("zandrel_migrar_senha(TEXT, TEXT, TEXT, TEXT)"),
    QStringLiteral("zandrel_login_sucesso(TEXT, TEXT, JSONB)"),
    QStringLiteral("zandrel_senha_atual_recusada(TEXT, TEXT)"),
    QStringLiteral("zandrel_evento(TEXT, TEXT, TEXT, TEXT, JSONB, JSONB)"),
    QStringLiteral("zandrel_definir_senha(TEXT, TEXT, TEXT, TEXT, BOOLEAN)"),
    QStringLiteral("zandrel_versao()"),
    QStringLiteral("zandrel_versao_programa()"),
    QStringLiteral("zandrel_estacao_antiga()"),
};

QString clusterWide(const QString &statement)
{
    // Roles are the cluster's: set-ups of other databases may change the same row of the
    // catalogue at the same moment, which one of them then fails ("tuple concurrently updated").
    return QStringLiteral("DO $retry$\n"
                          "DECLARE\n"
                          "    tentativa INTEGER := 0;\n"
                          "BEGIN\n"
                          "    LOOP\n"
                          "        BEGIN\n"
                          "            %1;\n"
                          "            RETURN;\n"
                          "        EXCEPTION WHEN internal_error OR unique_violation THEN\n"
                          "            tentativa := tentativa + 1;\n"
                          "            IF tentativa >= 20 THEN RAISE; END IF;\n"
                          "            PERFORM pg_sleep(0.01 * tentativa);\n"
                          "        END;\n"
                          "    END LOOP;\n"
                          "END\n"
                          "$retry$")
        .arg(statement);
}

bool install(QSqlDatabase &db, QString *error)
{
    QList<QString> steps{QString::fromUtf8(createGroups)};
    for (const char *step : groupSteps)
        steps << clusterWide(QString::fromLatin1(step));
    for (const char *step : columnSteps)
        steps << QString::fromLatin1(step);
    for (const char *function :
         {roleName, isSuperuser, currentAccount, actor, followAccount, lastAdmin, mustWait,
          refusalEvent, attempt, refused, movePassword, succeeded, wrongCurrent, appendEvent,
          setPassword, version, programVersion, earlierDesk})
        steps << QString::fromUtf8(function);
    for (const char *step : followTriggers)
        steps << QString::fromLatin1(step);
    for (const char *step : lastAdminTriggers)
        steps << QString::fromLatin1(step);
    steps << QString::fromLatin1(rolesForAccounts);
    for (const char *step : earlierDeskSteps)
        steps << QString::fromLatin1(step);
    // Every function of the trail's and the accounts' belongs to the owner; none is anyone's by
    // default.
    for (const QString &function : functions) {
        steps << QStringLiteral("ALTER FUNCTION %1 OWNER TO zandrel_dono").arg(function);
        steps << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(function);
    }
    QSqlQuery query(db);
    for (const QString &step : steps) {
        if (!query.exec(step)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace AccountRoles
