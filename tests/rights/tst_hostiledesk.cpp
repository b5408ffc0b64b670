// A desk's login in the hands of an operator who types SQL: what the set-up leaves it allowed to
// do, through plain statements, beside what the program itself does with it.
#include "AuditRows.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditChain.h"
#include "database/Settings.h"
#include "schema/Schema.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

const QString deskRole = QStringLiteral("zt_hostile_desk");
const QString deskConnection = QStringLiteral("zt-hostile-desk");
// Hex digits only: DDL takes no bound values, so it is written into the statement.
const QString deskPassword = QUuid::createUuid().toString(QUuid::Id128);

QSqlDatabase desk()
{
    return QSqlDatabase::database(deskConnection);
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

} // namespace

class TestHostileDesk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_hostile_desk"));
        QVERIFY(TestDatabase::connect());
        TestDatabase::exec(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE "
                                          "rolname = '%1') THEN DROP ROLE %1; END IF; END $$")
                               .arg(deskRole));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(deskRole, deskPassword)));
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
        QVERIFY(TestDatabase::openConnection(deskConnection, Settings::load().databaseName,
                                             deskRole, deskPassword)
                    .isOpen());
    }

    void cleanup()
    {
        desk().close();
        QSqlDatabase::removeDatabase(deskConnection);
    }

    void cleanupTestCase()
    {
        TestDatabase::exec(QStringLiteral("DROP OWNED BY %1").arg(deskRole));
        TestDatabase::exec(QStringLiteral("DROP ROLE %1").arg(deskRole));
    }

    // Each is refused by the server for want of a right (42501), not by a mistake in it, and
    // leaves the trail as it was.
    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("switch the chain off")
            << "ALTER TABLE Auditoria DISABLE TRIGGER auditoria_encadear";
        QTest::newRow("switch the append-only guard off")
            << "ALTER TABLE Auditoria DISABLE TRIGGER auditoria_somente_insercao";
        QTest::newRow("switch the visits' audit off")
            << "ALTER TABLE ControleAcesso DISABLE TRIGGER controleacesso_auditar";
        QTest::newRow("switch the accounts' audit off")
            << "ALTER TABLE Usuarios DISABLE TRIGGER ALL";
        QTest::newRow("replica mode") << "SET session_replication_role = replica";
        QTest::newRow("rewrite an event") << "UPDATE Auditoria SET operador = 'user' WHERE id = 3";
        QTest::newRow("delete the tail") << "DELETE FROM Auditoria WHERE id > 3";
        QTest::newRow("truncate the trail") << "TRUNCATE Auditoria";
        QTest::newRow("drop the trail") << "DROP TABLE Auditoria";
        QTest::newRow("replace the chain") << "CREATE OR REPLACE FUNCTION auditoria_encadear() "
                                              "RETURNS trigger LANGUAGE sql AS 'SELECT NULL'";
        QTest::newRow("truncate the visits") << "TRUNCATE ControleAcesso";
        QTest::newRow("shadow schema") << "CREATE SCHEMA zandrel";
        QTest::newRow("table of its own") << "CREATE TABLE public.auditoria_copia (id int)";
        QTest::newRow("become the owner") << "SET ROLE zandrel_dono";
        QTest::newRow("join the owner") << "GRANT zandrel_dono TO current_user";
        QTest::newRow("create a role") << "CREATE ROLE intruso LOGIN";
        QTest::newRow("say the schema is newer") << "UPDATE VersaoEsquema SET versao = 99";
        QTest::newRow("hand the table over") << "ALTER TABLE ControleAcesso OWNER TO current_user";
    }

    void refused()
    {
        QFETCH(QString, sql);
        const int before = eventCount();
        QSqlQuery query(desk());
        QVERIFY2(!query.exec(sql), qPrintable(sql));
        QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        QCOMPARE(eventCount(), before);
        QVERIFY(chainIntact());
    }

    // A change of a visit or an account that came without the program's event gets one from the
    // server, per row, stamped with the role that made it, with no password hash or photo in it.
    void directChangesAreAudited_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("passwordMark");
        QTest::newRow("visit inserted")
            << "INSERT INTO ControleAcesso (id, nome) VALUES ('#TX-9', 'Intruso')"
            << QStringList{"controleacesso:#TX-9"} << QString();
        QTest::newRow("visit changed")
            << "UPDATE ControleAcesso SET nome = 'Outro' WHERE id = '#TX-2'"
            << QStringList{"controleacesso:#TX-2"} << QString();
        QTest::newRow("visits deleted")
            << "DELETE FROM ControleAcesso WHERE id IN ('#TX-1', '#TX-3')"
            << QStringList{"controleacesso:#TX-1", "controleacesso:#TX-3"} << QString();
        QTest::newRow("profile raised")
            << "UPDATE Usuarios SET perfil = 'admin', trocar_senha = false WHERE login = 'user'"
            << QStringList{"usuarios:@user"} << QString();
        QTest::newRow("password replaced")
            << "UPDATE Usuarios SET senha = (SELECT senha FROM Usuarios WHERE login = 'admin') "
               "WHERE login = 'user'"
            << QStringList{"usuarios:@user"} << "alterada";
    }

    void directChangesAreAudited()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, records);
        QFETCH(QString, passwordMark);
        const QString userId =
            TestDatabase::scalar(QStringLiteral("SELECT id FROM Usuarios WHERE login = 'user'"))
                .toString();
        records.replaceInStrings(QStringLiteral("@user"), userId);
        const int before = eventCount();
        QSqlQuery query(desk());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));

        const QList<AuditRow> rows = AuditRows::all().mid(before);
        QCOMPARE(rows.size(), records.size());
        QStringList seen;
        for (const AuditRow &row : rows) {
            QCOMPARE(row.acao, AuditAction::directChange);
            QCOMPARE(row.operador, deskRole);
            seen.append(row.registro.toString());
            QVERIFY2(!row.wholeRow.contains(QStringLiteral("$argon2")), qPrintable(row.wholeRow));
            for (const QJsonObject &values : {row.before(), row.after()}) {
                const QString photo = values.value(QStringLiteral("imagem")).toString();
                QVERIFY2(photo.isEmpty() || photo.startsWith(QStringLiteral("sha256:")),
                         qPrintable(photo));
            }
            QCOMPARE(row.after().value(QStringLiteral("senha")).toString(), passwordMark);
        }
        seen.sort();
        QCOMPARE(seen, records);
        QVERIFY(chainIntact());
    }

    // The program's own write comes with its event: the server adds none.
    void programsOwnWriteHasOneEvent()
    {
        QSqlDatabase db = desk();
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

    // Read and append stay open to the desk: the program needs them.
    void deskStillWorks()
    {
        QSqlQuery query(desk());
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ControleAcesso")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 3);
        QVERIFY(query.exec(QStringLiteral("SELECT versao FROM VersaoEsquema")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), Schema::currentVersion);
        QVERIFY(query.exec(QStringLiteral("LISTEN controleacesso")));
    }
};

QTEST_GUILESS_MAIN(TestHostileDesk)
#include "tst_hostiledesk.moc"
