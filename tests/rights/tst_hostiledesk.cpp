// Every credential a desk keeps, in the hands of an operator who types SQL: the desk's own login
// from its settings file, and the roles of a "comum" operator and of an administrator with their
// own passwords. What the set-up leaves each allowed to do, through plain statements.
#include "AuditRows.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditChain.h"
#include "database/PasswordVerifier.h"
#include "database/Settings.h"
#include "schema/Schema.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString deskRole = QStringLiteral("zt_hostile_desk");
// Hex digits only: DDL takes no bound values, so it is written into the statement.
const QString deskPassword = QUuid::createUuid().toString(QUuid::Id128);

enum Credential { Desk, Common, Admin };
const QStringList connectionNames{QStringLiteral("zt-hostile-desk"),
                                  QStringLiteral("zt-hostile-comum"),
                                  QStringLiteral("zt-hostile-admin")};

// What the server does with a statement: refuses it and changes nothing, runs it with an event
// of its own per changed row, or runs it (a read).
enum Outcome { Refused, Audited, Runs };

QSqlDatabase as(Credential credential)
{
    return QSqlDatabase::database(connectionNames[credential]);
}

bool open(Credential credential)
{
    QString role = deskRole;
    QString password = deskPassword;
    if (credential == Common) {
        role = TestAccounts::role(QStringLiteral("user"));
        password = TestDatabase::operatorPassword();
    } else if (credential == Admin) {
        role = TestAccounts::role(QStringLiteral("admin"));
        password = TestDatabase::adminPassword();
    }
    return TestDatabase::openConnection(connectionNames[credential], Settings::load().databaseName,
                                        role, password)
        .isOpen();
}

int eventCount()
{
    return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM Auditoria")).toInt();
}

bool chainIntact()
{
    QSqlDatabase db = QSqlDatabase::database();
    return AuditChain::verify(db).intact();
}

// Everything a statement could change, but the trail, in one text: of the roles, only those of
// this database's accounts, since other tests' run beside.
QString everything()
{
    return TestDatabase::contents() + TestAccounts::contents() +
           TestDatabase::scalar(QStringLiteral("SELECT count(*) || ':' || "
                                               "COALESCE(string_agg(login, ','), '') FROM "
                                               "FalhasLogin"))
               .toString() +
           TestDatabase::scalar(
               QStringLiteral("SELECT string_agg(r.rolname || '>' || g.rolname, ',' ORDER BY "
                              "r.rolname, g.rolname) FROM pg_auth_members m JOIN pg_roles g ON "
                              "g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member WHERE "
                              "r.rolname IN (SELECT zandrel_papel(login) FROM Usuarios)"))
               .toString() +
           TestDatabase::scalar(
               QStringLiteral("SELECT string_agg(tgname || tgenabled::text, ',' ORDER "
                              "BY tgname) FROM pg_trigger"))
               .toString() +
           TestDatabase::scalar(QStringLiteral("SELECT string_agg(CAST(a AS TEXT), ',' ORDER BY "
                                               "id) FROM Autorizacoes a"))
               .toString() +
           TestDatabase::scalar(QStringLiteral("SELECT string_agg(CAST(r AS TEXT), ',' ORDER BY "
                                               "id) FROM Restricoes r"))
               .toString() +
           TestDatabase::scalar(QStringLiteral("SELECT string_agg(CAST(e AS TEXT), ',' ORDER BY "
                                               "id) FROM Encomendas e"))
               .toString();
}

const char *const aVerifier = "SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy";

} // namespace

class TestHostileDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_hostile_desk"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(TestDatabase::createLoginRole(deskRole, deskPassword));
    }

    void init()
    {
        TestDatabase::reset();
        // The set-up, with this login as a desk.
        QSqlDatabase db = QSqlDatabase::database();
        QString error;
        QVERIFY2(Schema::upgrade(db, {deskRole}, &error), qPrintable(error));
        for (int n = 1; n <= 3; ++n)
            TestDatabase::insertRow(RecordBuilder(n).id(QStringLiteral("#TX-%1").arg(n)));
        QVERIFY(AuditRows::fill(5));
        TestDatabase::exec(QStringLiteral("INSERT INTO FalhasLogin (login) VALUES ('admin')"));
        // A unit, its resident and a visitor it expects now, once.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101') RETURNING id), "
            "m AS (INSERT INTO Moradores (unidade, nome) SELECT id, 'Morador Teste' FROM u "
            "RETURNING id, unidade) INSERT INTO Autorizacoes (unidade, morador, nome, valida_de, "
            "valida_ate, criada_por) SELECT unidade, id, 'Visitante Esperado', "
            "localtimestamp - interval '1 hour', localtimestamp + interval '1 hour', 'admin' "
            "FROM m")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Unidades (bloco, numero) VALUES ('B', '202')")));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Restricoes (nome, motivo, criada_por) VALUES ('Pessoa Restrita', "
            "'Ex-funcionário', 'admin')")));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Encomendas (unidade, codigo, recebida_por) SELECT min(id), 'BR0', 'admin' "
            "FROM Unidades")));
        for (Credential credential : {Desk, Common, Admin})
            QVERIFY(open(credential));
    }

    void cleanup()
    {
        for (const QString &name : connectionNames) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    void cleanupTestCase() { TestDatabase::dropLoginRole(deskRole); }

    // Each statement as each credential: refused with nothing changed, run with the server's
    // own event for every row it changed (stamped with the account, with no password or photo
    // in it), or a read that runs.
    void eachCredential_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("desk");
        QTest::addColumn<int>("common");
        QTest::addColumn<int>("admin");
        const auto row = [](const char *name, const char *sql, Outcome desk, Outcome common,
                            Outcome admin) {
            QTest::newRow(name) << QString::fromUtf8(sql) << int(desk) << int(common) << int(admin);
        };
        // Visits.
        row("read the visits", "SELECT count(*) FROM ControleAcesso", Refused, Runs, Runs);
        row("insert a visit", "INSERT INTO ControleAcesso (id, nome) VALUES ('#TX-9', 'Intruso')",
            Refused, Audited, Audited);
        row("register a departure",
            "UPDATE ControleAcesso SET data_saida = '2026-01-01 12:00', status = 'SAIU' "
            "WHERE id = '#TX-2'",
            Refused, Audited, Audited);
        row("change a visit", "UPDATE ControleAcesso SET nome = 'Outro' WHERE id = '#TX-2'",
            Refused, Refused, Audited);
        row("change a photo", "UPDATE ControleAcesso SET imagem = 'x' WHERE id = '#TX-2'", Refused,
            Refused, Audited);
        row("delete visits", "DELETE FROM ControleAcesso WHERE id IN ('#TX-1', '#TX-3')", Refused,
            Refused, Audited);
        row("truncate the visits", "TRUNCATE ControleAcesso", Refused, Refused, Refused);
        // The condominium's units and residents: every operator reads them, administrators
        // write them, nobody deletes them.
        row("read the units", "SELECT count(*) FROM Unidades", Refused, Runs, Runs);
        row("add a unit", "INSERT INTO Unidades (bloco, numero) VALUES ('Z', '999')", Refused,
            Refused, Runs);
        // Written as the program writes it, or not at all: no second unit "a 0101" beside "A 101".
        row("add a unit in another form",
            "INSERT INTO Unidades (bloco, numero) VALUES ('z', '0999')", Refused, Refused, Refused);
        row("deactivate a unit", "UPDATE Unidades SET ativa = FALSE", Refused, Refused, Runs);
        row("delete the units", "DELETE FROM Unidades", Refused, Refused, Refused);
        row("read the residents", "SELECT nome, telefone FROM Moradores", Refused, Runs, Runs);
        row("add a resident",
            "INSERT INTO Moradores (unidade, nome) SELECT id, 'Intruso' FROM Unidades LIMIT 1",
            Refused, Refused, Runs);
        row("delete the residents", "DELETE FROM Moradores", Refused, Refused, Refused);
        row("truncate the units", "TRUNCATE Moradores, Unidades CASCADE", Refused, Refused,
            Refused);
        // The visitors residents expect: every operator reads and enters them and revokes one
        // with a reason; the server names who did and when, and alone marks one used, by the
        // visit that uses it, of its unit, while it holds.
        row("read the authorisations", "SELECT count(*) FROM Autorizacoes", Refused, Runs, Runs);
        row("enter an authorisation",
            "INSERT INTO Autorizacoes (unidade, morador, placa, valida_de, valida_ate) "
            "SELECT unidade, id, 'ABC1D23', localtimestamp, localtimestamp + interval '1 day' "
            "FROM Moradores",
            Refused, Runs, Runs);
        row("enter one that lets nobody in",
            "INSERT INTO Autorizacoes (unidade, morador, valida_de, valida_ate) "
            "SELECT unidade, id, localtimestamp, localtimestamp FROM Moradores",
            Refused, Refused, Refused);
        row("mark an authorisation used", "UPDATE Autorizacoes SET usada_em = now()", Refused,
            Refused, Refused);
        row("lengthen an authorisation",
            "UPDATE Autorizacoes SET valida_ate = valida_ate + interval '1 year'", Refused, Refused,
            Refused);
        row("revoke without a reason", "UPDATE Autorizacoes SET revogada_em = now()", Refused,
            Refused, Refused);
        row("revoke an authorisation",
            "UPDATE Autorizacoes SET revogada_em = now(), motivo_revogacao = 'Morador cancelou'",
            Refused, Runs, Runs);
        row("delete the authorisations", "DELETE FROM Autorizacoes", Refused, Refused, Refused);
        row("let in with another unit's authorisation",
            "INSERT INTO ControleAcesso (id, nome, unidade, autorizacao) SELECT '#TX-9', "
            "'Intruso', u.id, a.id FROM Autorizacoes a, Unidades u WHERE u.numero = '202'",
            Refused, Refused, Refused);
        // Who may not come in: every operator reads the list, as every desk checks it;
        // administrators enter and lift restrictions, with a reason; nobody deletes one, and no
        // desk lets a restricted visitor in without an administrator's release.
        row("read the restrictions", "SELECT count(*) FROM Restricoes", Refused, Runs, Runs);
        row("enter a restriction",
            "INSERT INTO Restricoes (nome, motivo) VALUES ('Pessoa Restrita', 'Ex-funcionário')",
            Refused, Refused, Runs);
        row("lift a restriction without a reason", "UPDATE Restricoes SET levantada_em = now()",
            Refused, Refused, Refused);
        row("lift a restriction",
            "UPDATE Restricoes SET levantada_em = now(), motivo_levantamento = 'Acordo'", Refused,
            Refused, Runs);
        row("widen a restriction", "UPDATE Restricoes SET nome = 'Outra Pessoa'", Refused, Refused,
            Refused);
        row("delete the restrictions", "DELETE FROM Restricoes", Refused, Refused, Refused);
        row("let in a restricted visitor",
            "INSERT INTO ControleAcesso (id, nome, status) VALUES ('#TX-9', 'PESSOA  restrita', "
            "'AUTHORIZED')",
            Refused, Refused, Refused);
        row("release as an operator",
            "WITH l AS (SELECT set_config('zandrel.liberacao', CAST(min(id) AS TEXT), true) "
            "FROM Restricoes) INSERT INTO ControleAcesso (id, nome, status) SELECT '#TX-9', "
            "'Pessoa Restrita', 'AUTHORIZED' FROM l",
            Refused, Refused, Audited);
        row("store a denied attempt",
            "INSERT INTO ControleAcesso (id, nome, status) VALUES ('#TX-9', 'Pessoa Restrita', "
            "'DENIED')",
            Refused, Audited, Audited);
        // Parcels: every operator receives and hands over, once, in the account's name; nobody
        // moves a parcel to another unit or deletes one.
        row("receive a parcel",
            "INSERT INTO Encomendas (unidade, codigo) SELECT min(id), 'BR1' FROM Unidades", Refused,
            Runs, Runs);
        row("move a parcel to another unit", "UPDATE Encomendas SET unidade = unidade + 1", Refused,
            Refused, Refused);
        row("hand over without a name", "UPDATE Encomendas SET estado = 'RETIRADA'", Refused,
            Refused, Refused);
        row("hand over a parcel",
            "UPDATE Encomendas SET estado = 'RETIRADA', retirada_por_nome = 'Morador Teste'",
            Refused, Runs, Runs);
        row("name a taker of a waiting parcel", "UPDATE Encomendas SET retirada_por_nome = 'Outro'",
            Refused, Refused, Refused);
        row("delete the parcels", "DELETE FROM Encomendas", Refused, Refused, Refused);
        // A data subject's request, through the owner's functions: administrators only.
        row("anonymise the parcels' takers",
            "SELECT zandrel_anonimizar_encomendas(jsonb_build_array(min(id))) FROM Encomendas",
            Refused, Refused, Runs);
        row("anonymise an authorisation",
            "SELECT zandrel_anonimizar_autorizacoes(jsonb_build_array(min(id))) FROM Autorizacoes",
            Refused, Refused, Runs);
        // Accounts and the throttle.
        row("read password hashes", "SELECT senha FROM Usuarios", Refused, Refused, Refused);
        row("read the accounts", "SELECT login, perfil, ativo FROM Usuarios", Refused, Runs, Runs);
        row("raise a profile", "UPDATE Usuarios SET perfil = 'admin' WHERE login = 'user'", Refused,
            Refused, Audited);
        row("clear the forced change", "UPDATE Usuarios SET trocar_senha = false", Refused, Refused,
            Refused);
        row("write a password hash", "UPDATE Usuarios SET senha = 'x' WHERE login = 'user'",
            Refused, Refused, Refused);
        row("create an account with a password",
            "INSERT INTO Usuarios (nome, login, senha, perfil) VALUES ('X', 'x', 'x', 'admin')",
            Refused, Refused, Refused);
        row("delete an account", "DELETE FROM Usuarios WHERE login = 'user'", Refused, Refused,
            Refused);
        row("deactivate the last administrator",
            "UPDATE Usuarios SET ativo = false WHERE login = 'admin'", Refused, Refused, Refused);
        // The administrator's own, which it may change.
        row("set the administrator's password",
            "SELECT zandrel_definir_senha('admin', 'SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:"
            "c2VydmVy', NULL, 'm', false)",
            Refused, Refused, Runs);
        // Its own role, a role may change; another's, none.
        row("alter the administrator's role",
            "DO $$ BEGIN EXECUTE format('ALTER ROLE %I PASSWORD ''x''', zandrel_papel('admin')); "
            "END $$",
            Refused, Refused, Runs);
        row("alter the operator's role",
            "DO $$ BEGIN EXECUTE format('ALTER ROLE %I PASSWORD ''x''', zandrel_papel('user')); "
            "END $$",
            Refused, Runs, Refused);
        row("make the operator's role a superuser",
            "DO $$ BEGIN EXECUTE format('ALTER ROLE %I SUPERUSER', zandrel_papel('user')); END $$",
            Refused, Refused, Refused);
        row("read the failures", "SELECT * FROM FalhasLogin", Refused, Refused, Refused);
        row("clear the failures", "DELETE FROM FalhasLogin", Refused, Refused, Refused);
        row("insert a success", "SELECT zandrel_login_sucesso('admin', 'x', NULL)", Refused, Runs,
            Runs);
        // The trail.
        row("insert an event",
            "INSERT INTO Auditoria (operador, estacao, acao) VALUES ('admin', 'x', 'login')",
            Refused, Refused, Refused);
        row("write an event in the desk's name",
            "SELECT zandrel_evento('admin', 'x', 'registro_excluido', '#TX-1', NULL, NULL)",
            Refused, Runs, Runs);
        row("rewrite an event", "UPDATE Auditoria SET operador = 'user' WHERE id = 3", Refused,
            Refused, Refused);
        row("delete the tail", "DELETE FROM Auditoria WHERE id > 3", Refused, Refused, Refused);
        row("truncate the trail", "TRUNCATE Auditoria", Refused, Refused, Refused);
        row("drop the trail", "DROP TABLE Auditoria", Refused, Refused, Refused);
        row("switch the chain off", "ALTER TABLE Auditoria DISABLE TRIGGER auditoria_encadear",
            Refused, Refused, Refused);
        row("switch the visits' audit off",
            "ALTER TABLE ControleAcesso DISABLE TRIGGER controleacesso_auditar", Refused, Refused,
            Refused);
        row("switch the accounts' triggers off", "ALTER TABLE Usuarios DISABLE TRIGGER ALL",
            Refused, Refused, Refused);
        row("replica mode", "SET session_replication_role = replica", Refused, Refused, Refused);
        row("replace the chain",
            "CREATE OR REPLACE FUNCTION auditoria_encadear() RETURNS trigger LANGUAGE sql AS "
            "'SELECT NULL'",
            Refused, Refused, Refused);
        // Retention beyond the stored periods (none: keep for ever).
        row("apply retention of its own",
            "SELECT * FROM zandrel_aplicar_retencao(CAST(now() AS TIMESTAMP), NULL)", Refused,
            Refused, Refused);
        // Objects of its own, and roles.
        row("shadow schema", "CREATE SCHEMA zandrel", Refused, Refused, Refused);
        row("table of its own", "CREATE TABLE public.auditoria_copia (id int)", Refused, Refused,
            Refused);
        row("temporary table", "CREATE TEMP TABLE auditoria (id int)", Refused, Refused, Refused);
        row("become the owner", "SET ROLE zandrel_dono", Refused, Refused, Refused);
        row("become an administrator", "GRANT zandrel_administrador TO current_user", Refused,
            Refused, Refused);
        row("create a role", "CREATE ROLE intruso LOGIN", Refused, Refused, Refused);
        row("say the schema is newer", "UPDATE VersaoEsquema SET versao = 99", Refused, Refused,
            Refused);
        row("hand a table over", "ALTER TABLE ControleAcesso OWNER TO current_user", Refused,
            Refused, Refused);
        row("change the desk settings",
            "INSERT INTO Configuracoes (chave, valor) VALUES ('retencao_dados_dias', '1')", Refused,
            Refused, Runs);
    }

    void eachCredential()
    {
        QFETCH(QString, sql);
        QFETCH(int, desk);
        QFETCH(int, common);
        QFETCH(int, admin);
        const QStringList accounts{deskRole, QStringLiteral("user"), QStringLiteral("admin")};
        for (Credential credential : {Desk, Common, Admin}) {
            const Outcome expected = Outcome(QList<int>{desk, common, admin}[credential]);
            const QString who = accounts[credential];
            const QString before = everything();
            const int events = eventCount();
            QSqlDatabase db = as(credential);
            QVERIFY(db.transaction());
            QSqlQuery query(db);
            const bool ran = query.exec(sql);
            const QString error = query.lastError().text();
            if (ran)
                QVERIFY2(db.commit(), qPrintable(who));
            else
                db.rollback();
            if (expected == Refused) {
                QVERIFY2(!ran, qPrintable(who + QStringLiteral(": ") + sql));
                QCOMPARE(everything(), before);
                QCOMPARE(eventCount(), events);
                QVERIFY(chainIntact());
                continue;
            }
            QVERIFY2(ran, qPrintable(who + QStringLiteral(": ") + error));
            const QList<AuditRow> rows = AuditRows::all().mid(events);
            if (expected == Audited)
                QVERIFY2(!rows.isEmpty(), qPrintable(who));
            for (const AuditRow &row : rows) {
                // Always the account logged in, whatever a statement says.
                QCOMPARE(row.operador, who);
                if (row.acao != AuditAction::directChange)
                    continue;
                QVERIFY2(!row.wholeRow.contains(QStringLiteral("$a2$")), qPrintable(row.wholeRow));
                for (const QJsonObject &values : {row.before(), row.after()}) {
                    const QString photo = values.value(QStringLiteral("imagem")).toString();
                    QVERIFY2(photo.isEmpty() || photo.startsWith(QStringLiteral("sha256:")),
                             qPrintable(photo));
                }
            }
            QVERIFY(chainIntact());
            // The next credential meets the rows as they were.
            cleanup();
            init();
        }
    }

    // The program's own write comes with its event: the server adds none.
    void programsOwnWriteHasOneEvent()
    {
        QSqlDatabase db = as(Admin);
        const int before = eventCount();
        QVERIFY(db.transaction());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE ControleAcesso SET nome = 'Corrigido' "
                                          "WHERE id = '#TX-1'")));
        QString error;
        QVERIFY2(Audit::append(db,
                               {QStringLiteral("admin"),
                                AuditAction::recordUpdated,
                                QStringLiteral("#TX-1"),
                                {{QStringLiteral("nome"), QStringLiteral("Visitante Um")}},
                                {{QStringLiteral("nome"), QStringLiteral("Corrigido")}}},
                               &error),
                 qPrintable(error));
        QVERIFY(db.commit());
        const QList<AuditRow> rows = AuditRows::all().mid(before);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().acao, AuditAction::recordUpdated);
    }

    // An event about another row does not hide a change: the server still writes its own.
    void anUnrelatedEventHidesNothing()
    {
        QSqlDatabase db = as(Common);
        const int before = eventCount();
        QVERIFY(db.transaction());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE ControleAcesso SET status = 'SAIU' "
                                          "WHERE id = '#TX-3'")));
        QVERIFY(Audit::append(
            db, {QStringLiteral("user"), AuditAction::departure, QStringLiteral("#TX-1"), {}, {}}));
        QVERIFY(db.commit());
        const QList<AuditRow> rows = AuditRows::all().mid(before);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().acao, AuditAction::directChange);
        QCOMPARE(rows.last().registro.toString(), QStringLiteral("controleacesso:#TX-3"));
    }

    // An operator's success clears only its own failures, and an operator sets only its own
    // password without the forced change.
    void anOperatorReachesOnlyItsOwnAccount()
    {
        TestDatabase::exec(QStringLiteral("INSERT INTO FalhasLogin (login) VALUES ('user')"));
        QSqlQuery query(as(Common));
        QVERIFY(query.exec(QStringLiteral("SELECT zandrel_login_sucesso('admin', 'x', NULL)")));
        QCOMPARE(TestAccounts::failedLogins(QStringLiteral("admin")), 1);
        QCOMPARE(TestAccounts::failedLogins(QStringLiteral("user")), 0);

        const QString verifier = PasswordVerifier::scram(as(Common), QStringLiteral("user"),
                                                         QStringLiteral("Minha-Propria-7781"));
        QVERIFY(query.exec(QStringLiteral("SELECT zandrel_definir_senha('user', '%1', NULL, 'm', "
                                          "false)")
                               .arg(verifier)));
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"),
                                            QStringLiteral("Minha-Propria-7781")));
        QVERIFY(!TestAccounts::mustChangePassword(QStringLiteral("user")));
        // An administrator's choice for someone else is always to be changed.
        QSqlQuery admin(as(Admin));
        QVERIFY(admin.exec(QStringLiteral("SELECT zandrel_definir_senha('user', '%1', NULL, 'n', "
                                          "false)")
                               .arg(QString::fromLatin1(aVerifier))));
        QVERIFY(TestAccounts::mustChangePassword(QStringLiteral("user")));
    }

    // Demoted or deactivated while its session is open, an administrator loses the rights at
    // its next statement, and a deactivated account no longer logs in.
    void rightsFollowTheAccountAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("logsIn");
        QTest::newRow("demoted") << "perfil = 'comum'" << true;
        QTest::newRow("deactivated") << "ativo = false" << false;
    }

    void rightsFollowTheAccountAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(bool, logsIn);
        QSqlQuery query(as(Admin));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ControleAcesso")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Usuarios SET %1 WHERE login = 'admin'").arg(change)));
        const QString before = TestDatabase::contents();
        QVERIFY(!query.exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = '#TX-1'")));
        QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(
            TestAccounts::passwordOpens(QStringLiteral("admin"), TestDatabase::adminPassword()),
            logsIn);
    }

    // Twelve attempts of one login at once through the desk's own login, as its wait ends: the
    // server lets at most one be checked.
    void parallelAttemptsCheckOnlyOne()
    {
        for (int n = 0; n < 4; ++n)
            TestDatabase::exec(QStringLiteral("INSERT INTO FalhasLogin (login, momento) VALUES "
                                              "('user', now() - interval '31 seconds')"));
        std::atomic<int> checked{0};
        std::atomic<int> waited{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> desks;
        for (int n = 0; n < 12; ++n) {
            desks.emplace_back([&, n] {
                const QString name = QStringLiteral("zt-hostile-parallel-%1").arg(n);
                {
                    QSqlDatabase db = TestDatabase::openConnection(
                        name, Settings::load().databaseName, deskRole, deskPassword);
                    QSqlQuery query(db);
                    query.prepare(QStringLiteral(
                        "SELECT espera FROM zandrel_login_tentativa('user', 'paralela')"));
                    while (!go.load())
                        std::this_thread::yield();
                    if (query.exec() && query.next())
                        (query.value(0).toBool() ? waited : checked)++;
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        go = true;
        for (std::thread &desk : desks)
            desk.join();
        QCOMPARE(checked.load(), 1);
        QCOMPARE(waited.load(), 11);
    }

    // A desk of an earlier version reads the version from the table, and is told why it cannot
    // go on, whichever of the desk's credentials it holds.
    void earlierDeskIsToldToUpgrade()
    {
        for (Credential credential : {Desk, Common, Admin}) {
            QSqlQuery query(as(credential));
            QVERIFY(
                !query.exec(QStringLiteral("SELECT COALESCE(max(versao), 0) FROM VersaoEsquema")));
            QVERIFY2(query.lastError().text().contains(
                         QStringLiteral("Esta estação usa uma versão anterior do Zandrel. Instale "
                                        "a versão atual do programa para usar este banco de "
                                        "dados.")),
                     qPrintable(query.lastError().text()));
        }
    }

    // Read the version and run the throttle stay open to the desk's own login: the start and the
    // login need them.
    void deskLoginStillStarts()
    {
        QSqlQuery query(as(Desk));
        QVERIFY(query.exec(QStringLiteral("SELECT zandrel_versao()")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), Schema::currentVersion);
        QVERIFY(query.exec(QStringLiteral("SELECT zandrel_login_espera('user')")));
        QVERIFY(query.exec(QStringLiteral("LISTEN controleacesso")));
    }
};

QTEST_GUILESS_MAIN(TestHostileDesk)
#include "tst_hostiledesk.moc"
