/*
 * Checks the audit trail below the user interface, against a real PostgreSQL server: what an
 * appended event stores, that stored events cannot be changed, and which event a damaged chain is
 * reported at. It also covers events and changes sharing one transaction, several connections
 * appending at once, the rights of a desk's database role, and the check on its own thread. Each
 * case starts from an empty trail. The default connection is the suite's superuser, so cases about
 * weaker roles create them, connect as them and put the server back afterwards.
 */
#include "AuditRows.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditChain.h"
#include "audit/AuditedTransaction.h"
#include "audit/ChainCheckTask.h"
#include "database/Settings.h"
#include "schema/Schema.h"
#include "storage/AccessRecord.h"
#include "storage/RecordAudit.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Used by two cases; each drops a leftover role of this name before creating it, so a run that
// broke off does not block the next.
const QString deskRole = QStringLiteral("zt_audit_mesa");
const QString auditOwner = QStringLiteral("zt_audit_dono");
const QString deskPassword = QStringLiteral("senha-da-mesa-de-teste");

// The number shapes every field: 5 gives "operador2", "#TX-5" and the values 5 before and 6 after.
// Before and after therefore always differ, and events stay distinguishable.
AuditEvent sampleEvent(const QString &action, int n)
{
    return {QStringLiteral("operador%1").arg(n % 3),
            action,
            QStringLiteral("#TX-%1").arg(n),
            {{QStringLiteral("n"), n}},
            {{QStringLiteral("n"), n + 1}}};
}

// QSqlDatabase::database() hands out another handle to the open default connection, not a new
// session, so session settings made by a case apply here too.
bool appendOnDefault(const AuditEvent &e, QString *error = nullptr)
{
    QSqlDatabase db = QSqlDatabase::database();
    return Audit::append(db, e, error);
}

// Roles are the cluster's: the test's own names, dropped with what they own in this database.
void dropRole(const QString &role)
{
    // PostgreSQL refuses to drop a role that still owns objects or holds rights, hence DROP OWNED
    // first. That reaches only the current database and rights on shared objects. A role that does
    // not exist is passed over.
    TestDatabase::exec(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE "
                                      "rolname = '%1') THEN EXECUTE 'DROP OWNED BY %1'; "
                                      "EXECUTE 'DROP ROLE %1'; END IF; END $$")
                           .arg(role));
}

} // namespace

class TestAuditTrail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes before connect(), which then opens this suite's own database.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_audit_trail"));
        QVERIFY(TestDatabase::connect());
    }

    // Besides emptying the trail this has to start the numbers at 1 again: the cases name events
    // by fixed numbers.
    void init() { TestDatabase::reset(); }

    // Removed here and not in the case that opens it, since a failing check would leave that case
    // early. By now its handles and queries are gone, as removeDatabase() requires.
    void cleanupTestCase() { QSqlDatabase::removeDatabase(QStringLiteral("desk")); }

    void appendStoresTheEventWithTheServersNumberTimeAndChain()
    {
        // Taken from the server's clock, the one that stamps the event, so a desk whose clock is a
        // little off does not fail the lower limit.
        const QDateTime before = TestDatabase::scalar(QStringLiteral("SELECT now()")).toDateTime();
        QString error;
        QVERIFY2(appendOnDefault({QStringLiteral("admin"),
                                  AuditAction::accountChanged,
                                  QStringLiteral("user"),
                                  {{QStringLiteral("nome"), QStringLiteral("Operador")}},
                                  {{QStringLiteral("nome"), QStringLiteral("Operador Noturno")}}},
                                 &error),
                 qPrintable(error));
        // The empty fields are the point: the second row below must hold NULL for each of them.
        QVERIFY(
            appendOnDefault({QStringLiteral("porteiro"), AuditAction::loginRefused, {}, {}, {}}));

        const QList<AuditRow> rows = AuditRows::all();
        QCOMPARE(rows.size(), 2);
        const AuditRow &first = rows[0];
        QCOMPARE(first.id, qint64(1));
        QCOMPARE(first.operador, QStringLiteral("admin"));
        // The desk's host and the program's version, for whoever supports it.
        QCOMPARE(first.estacao, QSysInfo::machineHostName() +
                                    QStringLiteral(" (Zandrel %1)").arg(ZANDREL_VERSION));
        QCOMPARE(first.acao, QStringLiteral("conta_alterada"));
        QCOMPARE(first.registro.toString(), QStringLiteral("user"));
        // Compared as JSON objects, so neither the order of keys nor the spacing that the database
        // gives them matters.
        QCOMPARE(first.before(), (QJsonObject{{"nome", "Operador"}}));
        QCOMPARE(first.after(), (QJsonObject{{"nome", "Operador Noturno"}}));
        QVERIFY(first.momento >= before.addSecs(-1));
        // This limit uses the desk's clock, hence the wide allowance of a minute between the two
        // machines.
        QVERIFY(first.momento <= QDateTime::currentDateTime().addSecs(60));
        // The first event has nothing before it: NULL marks the start of the chain.
        QVERIFY(first.hashAnterior.isNull());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(first.hash).hasMatch());

        // No record, no values: NULLs, not empty texts or objects.
        const AuditRow &second = rows[1];
        QCOMPARE(second.id, qint64(2));
        QVERIFY(second.registro.isNull());
        QVERIFY(second.antes.isNull());
        QVERIFY(second.depois.isNull());
        // The link itself: each event carries the hash of the one before it.
        QCOMPARE(second.hashAnterior.toString(), first.hash);
        QVERIFY(second.hash != first.hash);
        QVERIFY(second.momento >= first.momento);
    }

    void numberTimeAndHashAreNeverTheClients()
    {
        QVERIFY(appendOnDefault(sampleEvent(AuditAction::login, 1)));
        // Written past Audit::append(), as any client with a connection could, with a number, a
        // time and both hashes of its own choosing.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Auditoria (id, momento, operador, estacao, acao, hash_anterior, hash) "
            "VALUES (999, '2001-01-01 00:00:00+00', 'x', 'y', 'login', 'falso', 'falso')")));
        const QList<AuditRow> rows = AuditRows::all();
        QCOMPARE(rows.size(), 2);
        // Not 999: the server numbers the event itself, right after the one before it.
        QCOMPARE(rows[1].id, qint64(2));
        QVERIFY(rows[1].momento.date().year() > 2001);
        QCOMPARE(rows[1].hashAnterior.toString(), rows[0].hash);
        QVERIFY(rows[1].hash != QLatin1String("falso"));
        QSqlDatabase db = QSqlDatabase::database();
        // The forged hashes left no trace, as the chain would otherwise break at event 2.
        QVERIFY(AuditChain::verify(db).intact());
    }

    void changesAreRefusedForEveryRole_data()
    {
        QTest::addColumn<QString>("statement");
        // In replica mode ordinary triggers do not fire; only those enabled as ALWAYS do. These
        // rows show that the mode is no way round the refusal.
        QTest::addColumn<bool>("replica"); // session_replication_role = replica first
        QTest::newRow("UPDATE") << "UPDATE Auditoria SET operador = 'outro'" << false;
        // Refused although no row fits, which a trigger for each row could not do: it would never
        // fire. The refusal is for the statement as a whole.
        QTest::newRow("UPDATE of no row")
            << "UPDATE Auditoria SET operador = 'x' WHERE id < 0" << false;
        QTest::newRow("DELETE") << "DELETE FROM Auditoria WHERE id = 1" << false;
        QTest::newRow("DELETE all") << "DELETE FROM Auditoria" << false;
        QTest::newRow("TRUNCATE") << "TRUNCATE Auditoria" << false;
        QTest::newRow("UPDATE in replica mode") << "UPDATE Auditoria SET depois = NULL" << true;
        QTest::newRow("DELETE in replica mode") << "DELETE FROM Auditoria" << true;
        QTest::newRow("TRUNCATE in replica mode") << "TRUNCATE Auditoria" << true;
    }

    void changesAreRefusedForEveryRole()
    {
        QFETCH(QString, statement);
        QFETCH(bool, replica);
        for (int n = 1; n <= 3; ++n)
            QVERIFY(appendOnDefault(sampleEvent(AuditAction::login, n)));
        // The whole trail as one text in a fixed order; the same query afterwards shows whether
        // any column of any row moved.
        const QString before =
            TestDatabase::scalar(QStringLiteral("SELECT string_agg(to_jsonb(a)::text, ',' "
                                                "ORDER BY id) FROM Auditoria a"))
                .toString();
        // The suite connects as a superuser: the strongest role is refused too.
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT rolsuper FROM pg_roles "
                                                    "WHERE rolname = current_user"))
                    .toBool());
        // The setting stays with the session, which later cases share, so it is reset below before
        // any check can end the case.
        if (replica)
            QVERIFY(TestDatabase::exec(QStringLiteral("SET session_replication_role = replica")));
        QSqlQuery query;
        const bool ran = query.exec(statement);
        // Kept at once, as the checks wait until the session is back to normal.
        const QString error = query.lastError().databaseText();
        TestDatabase::exec(QStringLiteral("RESET session_replication_role"));
        QVERIFY(!ran);
        // The text is the trigger's own, so a syntax error or a missing right does not pass for
        // the refusal wanted here.
        QVERIFY2(error.contains(QStringLiteral("aceita apenas inclusões")), qPrintable(error));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(to_jsonb(a)::text, ',' "
                                                     "ORDER BY id) FROM Auditoria a"))
                     .toString(),
                 before);
    }

    void intactChainIsReportedIntact()
    {
        QSqlDatabase db = QSqlDatabase::database();
        // An empty trail is intact, with nothing checked.
        AuditChain::Check check = AuditChain::verify(db);
        QVERIFY(check.intact());
        QCOMPARE(check.checked, qint64(0));
        for (int n = 1; n <= 20; ++n)
            QVERIFY(appendOnDefault(
                sampleEvent(n % 2 ? AuditAction::login : AuditAction::recordUpdated, n)));
        check = AuditChain::verify(db);
        QVERIFY(check.readable);
        QVERIFY(check.intact());
        QCOMPARE(check.checked, qint64(20));
        // Numbers start at 1, so 0 can stand for "no broken event".
        QCOMPARE(check.firstBroken, qint64(0));
    }

    void tamperedRowBreaksTheChain_data()
    {
        QTest::addColumn<QString>("tampering");
        // The first event that no longer fits, which is not always the one touched: after a
        // removal or a careful rehash it is the next one.
        QTest::addColumn<qint64>("firstBroken");
        // The stored hash was made from the old values, so event 5 fails by itself.
        QTest::newRow("values changed")
            << "UPDATE Auditoria SET depois = '{\"n\": 0}' WHERE id = 5" << qint64(5);
        QTest::newRow("operator changed")
            << "UPDATE Auditoria SET operador = 'admin' WHERE id = 7" << qint64(7);
        // The time is part of what is hashed, so moving it by a day shows just like a changed
        // value.
        QTest::newRow("time moved")
            << "UPDATE Auditoria SET momento = momento - interval '1 day' WHERE id = 2"
            << qint64(2);
        // Event 4 cannot be reported as it is gone; 5 is the first whose number and link no longer
        // follow on from the one before.
        QTest::newRow("row removed") << "DELETE FROM Auditoria WHERE id = 4" << qint64(5);
        // What is left begins with number 2 and a link to a hash that is not there, so cutting the
        // start is noticed as well.
        QTest::newRow("first row removed") << "DELETE FROM Auditoria WHERE id = 1" << qint64(2);
        // Its own hash made to fit again: the next row's link still gives it away.
        QTest::newRow("row changed and rehashed")
            << "UPDATE Auditoria SET operador = 'outro', hash = encode(sha256(convert_to("
               "jsonb_build_array(id, to_char(momento AT TIME ZONE 'UTC', "
               "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), 'outro', estacao, acao, registro, antes, "
               "depois, hash_anterior)::text, 'UTF8')), 'hex') WHERE id = 3"
            << qint64(4);
        // Every link and digest made to fit again after a removal: only the gap in the numbers
        // is left to give it away.
        QTest::newRow("row removed and the chain computed again")
            << "DO $$ DECLARE r RECORD; previous TEXT := NULL; BEGIN "
               "DELETE FROM Auditoria WHERE id = 4; "
               "FOR r IN SELECT id FROM Auditoria ORDER BY id LOOP "
               "UPDATE Auditoria SET hash_anterior = previous WHERE id = r.id; "
               "UPDATE Auditoria SET hash = encode(sha256(convert_to(jsonb_build_array(id, "
               "to_char(momento AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), "
               "operador, estacao, acao, registro, antes, depois, hash_anterior)::text, "
               "'UTF8')), 'hex') WHERE id = r.id RETURNING hash INTO previous; "
               "END LOOP; END $$"
            << qint64(5);
    }

    void tamperedRowBreaksTheChain()
    {
        QFETCH(QString, tampering);
        QFETCH(qint64, firstBroken);
        // Eight events, so that every event touched by a row of data, up to 7, has a successor
        // whose link can be checked.
        for (int n = 1; n <= 8; ++n)
            QVERIFY(appendOnDefault(sampleEvent(AuditAction::recordUpdated, n)));
        QSqlDatabase db = QSqlDatabase::database();
        // The chain must be sound first, or the broken event found later would prove nothing about
        // the tampering.
        QVERIFY(AuditChain::verify(db).intact());

        // A plain statement would be refused by the trail's triggers; tamper() gets the change
        // past them, as a superuser could.
        QVERIFY(AuditRows::tamper(tampering));
        const AuditChain::Check check = AuditChain::verify(db);
        // The trail could be read and is broken, which is a different outcome from one that could
        // not be read.
        QVERIFY(check.readable);
        QVERIFY(!check.intact());
        QCOMPARE(check.firstBroken, firstBroken);
    }

    // A schema named after the desk's login, made by someone who could, with a trail of its own:
    // the program's events still go to its own trail, never into the copy.
    void shadowSchemaIsNotUsed()
    {
        // By default PostgreSQL looks for a table without a schema name first in a schema named
        // after the login, then in public. This is the name that would come first.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(Settings::load().userName)));
        // LIKE copies columns, defaults and indexes but no triggers, so an event that landed here
        // would get neither number nor chain from them.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE TABLE \"%1\".auditoria (LIKE public.auditoria INCLUDING ALL)")
                .arg(Settings::load().userName)));
        // A new session, as a desk starts.
        QVERIFY(TestDatabase::connect());
        QVERIFY(appendOnDefault(sampleEvent(AuditAction::login, 1)));
        // Both counts name the schema, so the search order under test cannot affect the answer:
        // one event in public, none in the copy.
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM public.auditoria")).toInt(),
            1);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM \"%1\".auditoria")
                                          .arg(Settings::load().userName))
                     .toInt(),
                 0);
        // Takes the copied table along, so the following cases find only one trail.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(Settings::load().userName)));
    }

    void unreadableTrailIsNotCalledIntact()
    {
        // The table is missing altogether, so the reading itself fails; this is not the same as an
        // empty trail, which counts as intact.
        TestDatabase::exec(QStringLiteral("DROP TABLE Auditoria"));
        QSqlDatabase db = QSqlDatabase::database();
        const AuditChain::Check check = AuditChain::verify(db);
        QVERIFY(!check.readable);
        // A caller that looks only at intact() must not take a failed reading for a good one.
        QVERIFY(!check.intact());
        QVERIFY(!check.errorText.isEmpty());
    }

    void concurrentDesksKeepOneChain()
    {
        // Four desks, each with its own connection, append at the same time; some transactions
        // hold two events.
        constexpr int desks = 4;
        // Must be a multiple of 3, because each turn of the loop below writes three events: 5
        // turns make 15.
        constexpr int perDesk = 15;
        const QString database = Settings::load().databaseName;
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        for (int d = 0; d < desks; ++d) {
            // The desk number is copied, since the loop goes on changing it. The other two are
            // references, which hold because the threads are joined before this function ends.
            threads.emplace_back([d, &database, &failures] {
                // Qt allows a connection only in the thread that made it, so each thread opens one
                // under a name of its own.
                const QString name = QStringLiteral("desk-%1").arg(d);
                {
                    // The inner block ends the handle before removeDatabase() is called; removing
                    // a connection still in use makes Qt warn and breaks that handle.
                    QSqlDatabase db = TestDatabase::openConnection(name, database);
                    if (!db.isOpen()) {
                        // Failures are counted, not checked with QVERIFY, which would only leave
                        // the lambda while the thread's other work is skipped.
                        ++failures;
                    } else {
                        for (int n = 0; n < perDesk; n += 3) {
                            // Two events in one transaction, then a third by itself, so that both
                            // ways of appending compete with those of the other desks.
                            AuditedTransaction tx(db);
                            if (!tx.append(sampleEvent(AuditAction::login, d * 100 + n)) ||
                                !tx.append(sampleEvent(AuditAction::login, d * 100 + n + 1)) ||
                                !tx.commit())
                                ++failures;
                            if (!Audit::append(db,
                                               sampleEvent(AuditAction::login, d * 100 + n + 2)))
                                ++failures;
                        }
                    }
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        // The count is final only after all threads have ended, and a std::thread destroyed
        // without a join would end the program.
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        // 4 desks with 15 events each make 60. None may be lost, and two desks must not continue
        // from the same event, which would fork the chain.
        QCOMPARE(AuditRows::count(), desks * perDesk);
        QSqlDatabase db = QSqlDatabase::database();
        const AuditChain::Check check = AuditChain::verify(db);
        QVERIFY(check.intact());
        QCOMPARE(check.checked, qint64(desks * perDesk));
    }

    void failedStepLeavesNeitherChangeNorEvent_data()
    {
        // Both orders are tried, since either step may be the one that fails with the other
        // already done.
        QTest::addColumn<bool>("eventFails"); // otherwise the change fails after the event
        QTest::newRow("event fails after the change") << true;
        QTest::newRow("change fails after the event") << false;
    }

    void failedStepLeavesNeitherChangeNorEvent()
    {
        QFETCH(bool, eventFails);
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE IF EXISTS marca")));
        // A throwaway table stands for the program's data; its primary key is what makes the
        // second kind of failure possible.
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE marca (n INT PRIMARY KEY)")));
        // Makes the database turn down events with this action, so an append can fail in the
        // middle of a transaction.
        AuditRows::failAppendsOf(QStringLiteral("falha"));
        const AuditEvent ok = sampleEvent(AuditAction::recordInserted, 1);
        const AuditEvent failing{QStringLiteral("admin"), QStringLiteral("falha"), {}, {}, {}};
        {
            // The block ends the transaction object before the counts below, which then see what
            // really stayed in the database.
            AuditedTransaction tx;
            QSqlQuery change(tx.database());
            if (eventFails) {
                change.prepare(QStringLiteral("INSERT INTO marca VALUES (:n)"));
                change.bindValue(QStringLiteral(":n"), 1);
                QVERIFY(tx.run(change));
                QVERIFY(!tx.append(failing));
            } else {
                QVERIFY(tx.append(ok));
                // The same key twice in one statement breaks the primary key, so the change fails
                // after the event was accepted.
                change.prepare(QStringLiteral("INSERT INTO marca VALUES (:n), (:n)"));
                change.bindValue(QStringLiteral(":n"), 1);
                QVERIFY(!tx.run(change));
            }
            // After a failed step commit() must refuse as well, so a caller that looks only at its
            // result still learns of the failure.
            QVERIFY(!tx.commit());
            QVERIFY(!tx.errorText().isEmpty());
        }
        // No row in either table: the step that had worked was undone together with the one that
        // failed.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM marca")).toInt(), 0);
        QCOMPARE(AuditRows::count(), 0);
        // The next event still continues the chain from the start.
        QVERIFY(appendOnDefault(ok));
        // The undone event used up no number. A PostgreSQL sequence would not give one back, and
        // the gap would look like a removed event.
        QCOMPARE(AuditRows::last().id, qint64(1));
    }

    void recordHelpersKeepOnlyDigestsAndChangedFields()
    {
        // Not a real picture: the readable words between the markers can be searched for later in
        // the stored rows.
        const QByteArray jpeg = QByteArrayLiteral("\xff\xd8\xff\xe0 bytes of a photo \xff\xd9");
        // Worked out here with Qt's own hash and not by the helper under test, so the two can
        // disagree.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex());
        AccessRecord record = RecordBuilder(4242, QStringLiteral("2026-05-04 09:15:00"))
                                  .id(QStringLiteral("#TX-4242"));
        const QJsonObject values = RecordAudit::values(record, jpeg);
        QCOMPARE(values.value("imagem").toString(), QStringLiteral("sha256:") + digest);
        QCOMPARE(values.value("nome").toString(), record.nome);
        // A field added to the audited values or dropped from them fails here, and the number has
        // to be changed knowingly.
        QCOMPARE(values.keys().size(), 10);
        // A missing key would read as undefined, for which isNull() is false. So this shows that
        // the key is there and holds null when there is no photo.
        QVERIFY(RecordAudit::values(record, {}).value("imagem").isNull());
        QVERIFY(RecordAudit::photoDigest({}).isEmpty());

        const AuditEvent inserted = RecordAudit::inserted(QStringLiteral("user"), record, jpeg);
        QCOMPARE(inserted.action, QStringLiteral("registro_inserido"));
        QCOMPARE(inserted.recordId, record.id);
        QVERIFY(inserted.before.isEmpty());
        QCOMPARE(inserted.after, values);

        AccessRecord changed = record;
        changed.placa = QStringLiteral("XYZ9K87");
        // Two things differ, the plate and one more byte in the photo, so only these two keys may
        // be left in the event.
        const AuditEvent updated = RecordAudit::updated(QStringLiteral("admin"), values,
                                                        RecordAudit::values(changed, jpeg + 'x'));
        // Only the value sets are passed, not the record, so its id is taken from them although it
        // did not change.
        QCOMPARE(updated.recordId, record.id);
        // QJsonObject gives its keys in sorted order, so the list can be compared as it stands.
        QCOMPARE(updated.before.keys(), (QStringList{"imagem", "placa"}));
        QCOMPARE(updated.before.value("placa").toString(), record.placa);
        QCOMPARE(updated.after.value("placa").toString(), QStringLiteral("XYZ9K87"));
        QVERIFY(updated.after.value("imagem").toString() != values.value("imagem").toString());

        const AuditEvent deleted = RecordAudit::deleted(QStringLiteral("admin"), values);
        QCOMPARE(deleted.action, QStringLiteral("registro_excluido"));
        // A deletion keeps every value, not just some: afterwards the event is all that tells what
        // the row held.
        QCOMPARE(deleted.before, values);
        QVERIFY(deleted.after.isEmpty());

        // Starts from the original again, so that the plate changed above does not show up as part
        // of the departure.
        changed = record;
        changed.data_saida = QStringLiteral("2026-05-04 10:00:00");
        // The same photo is given on both sides, so its digest is equal and only the departure
        // time remains.
        const AuditEvent departed = RecordAudit::departed(QStringLiteral("user"), values,
                                                          RecordAudit::values(changed, jpeg));
        QCOMPARE(departed.action, QStringLiteral("saida_registrada"));
        QCOMPARE(departed.before.keys(), QStringList{"data_saida"});
        QCOMPARE(departed.after.value("data_saida").toString(), changed.data_saida);

        const AuditEvent exported = RecordAudit::exported(
            QStringLiteral("admin"), 37, {{QStringLiteral("texto"), QStringLiteral("Sedan")}});
        QCOMPARE(exported.action, QStringLiteral("exportacao"));
        // An export changes no record; its number of rows and the search behind it are kept as the
        // values after.
        QCOMPARE(exported.after.value("linhas").toInt(), 37);
        QCOMPARE(exported.after.value("busca").toObject().value("texto").toString(),
                 QStringLiteral("Sedan"));

        // Stored, every one of them shows the digest and never the photo's bytes.
        for (const AuditEvent &e : {inserted, updated, deleted, departed, exported})
            QVERIFY(appendOnDefault(e));
        for (const AuditRow &row : AuditRows::all()) {
            // The photo is looked for in the whole row, as plain words and as Base64, the usual
            // ways bytes end up in a JSON text.
            QVERIFY(!row.wholeRow.contains(QStringLiteral("bytes of a photo")));
            QVERIFY(!row.wholeRow.contains(QString::fromLatin1(jpeg.toBase64())));
        }
        // Events come back in the order they were appended, so the first is the insertion, with
        // all values and the digest.
        QCOMPARE(AuditRows::all().first().after().value("imagem").toString(),
                 QStringLiteral("sha256:") + digest);
    }

    void changedFieldsOfTwoValueSets_data()
    {
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QJsonObject>("after");
        QTest::addColumn<QJsonObject>("changedBefore");
        QTest::addColumn<QJsonObject>("changedAfter");
        // Equal sets leave two empty objects, which are stored as NULL, not as empty JSON.
        QTest::newRow("nothing changed")
            << QJsonObject{{"a", 1}} << QJsonObject{{"a", 1}} << QJsonObject{} << QJsonObject{};
        QTest::newRow("one of two")
            << QJsonObject{{"a", 1}, {"b", "x"}} << QJsonObject{{"a", 1}, {"b", "y"}}
            << QJsonObject{{"b", "x"}} << QJsonObject{{"b", "y"}};
        // A key missing on one side stays missing there; it is not filled in with null.
        QTest::newRow("key only before")
            << QJsonObject{{"a", 1}} << QJsonObject{} << QJsonObject{{"a", 1}} << QJsonObject{};
        QTest::newRow("key only after") << QJsonObject{} << QJsonObject{{"a", true}}
                                        << QJsonObject{} << QJsonObject{{"a", true}};
        // Unlike a missing key, a null is a value: it must appear on the side after, so that a
        // cleared field can be told from one that was never there.
        QTest::newRow("value to null")
            << QJsonObject{{"a", "x"}} << QJsonObject{{"a", QJsonValue()}}
            << QJsonObject{{"a", "x"}} << QJsonObject{{"a", QJsonValue()}};
    }

    void changedFieldsOfTwoValueSets()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QJsonObject, after);
        QFETCH(QJsonObject, changedBefore);
        QFETCH(QJsonObject, changedAfter);
        // Works on the two objects alone, without the database; the trail reset before each row
        // plays no part.
        const Audit::Change change = Audit::changedFields(before, after);
        QCOMPARE(change.before, changedBefore);
        QCOMPARE(change.after, changedAfter);
    }

    void setUpDeskStartsWithTheTrailsTriggers()
    {
        // The set-up makes an empty database ready for a desk whose role is no superuser; the
        // desk then starts as usual, and the trail is the owner role's.
        const QString database = QStringLiteral("zt_audit_desk_start");
        dropRole(deskRole);
        // The role has to exist before the set-up, which is told to prepare the database for it.
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER PASSWORD '%2'")
                                       .arg(deskRole, deskPassword)));
        // A leftover from a run that broke off. FORCE closes sessions still open on it, which
        // would otherwise stop the drop.
        TestDatabase::exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE DATABASE %1").arg(database)));
        {
            // The set-up runs on a connection of its own under the suite's login, not the desk's;
            // the handle ends with the block, before the connection is removed.
            QSqlDatabase setUp = TestDatabase::openConnection(QStringLiteral("zt-setup"), database);
            QString error;
            QVERIFY2(Schema::upgrade(setUp, {deskRole}, &error), qPrintable(error));
            setUp.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-setup"));
        // Only the suite's database name is kept to be restored; the user and password set here
        // are simply unset afterwards.
        const QByteArray suiteDatabase = qgetenv("ZANDREL_DB_NAME");
        qputenv("ZANDREL_DB_NAME", database.toUtf8());
        qputenv("ZANDREL_DB_USER", deskRole.toUtf8());
        qputenv("ZANDREL_DB_PASSWORD", deskPassword.toUtf8());
        // From here on results are only collected. A QVERIFY that failed now would leave the
        // following cases connected as the desk, to a database about to be dropped.
        const bool connected = TestDatabase::connect();

        const bool superuser =
            TestDatabase::scalar(
                QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"))
                .toBool();
        // One text for both triggers, with the letter that tells how each is enabled: A means
        // ALWAYS, so it fires in replica mode too.
        const QString triggers =
            TestDatabase::scalar(
                QStringLiteral("SELECT string_agg(tgname || ':' || tgenabled::text, ',' ORDER BY "
                               "tgname) FROM pg_trigger WHERE tgrelid = 'auditoria'::regclass"))
                .toString();
        QSqlDatabase db = QSqlDatabase::database();
        // The desk's own login is no operator: it reads no account and writes no event.
        QSqlQuery query;
        // Run under the desk's login, like all statements up to the reconnection; each is expected
        // to fail.
        const bool readAccounts = query.exec(QStringLiteral("SELECT COUNT(*) FROM Usuarios"));
        const bool appended = Audit::append(db, sampleEvent(AuditAction::login, 1));
        // Tried as plain SQL besides Audit::append(), so that the refusal is shown to be the
        // server's and not just the program's.
        const bool inserted = query.exec(QStringLiteral(
            "INSERT INTO Auditoria (operador, estacao, acao) VALUES ('admin', 'x', 'login')"));
        const bool updated = query.exec(QStringLiteral("UPDATE Auditoria SET operador = 'x'"));
        // Only a table's owner or a superuser may switch off its triggers, so this fails as long
        // as the desk's role is neither.
        const bool switchedOff = query.exec(
            QStringLiteral("ALTER TABLE Auditoria DISABLE TRIGGER auditoria_somente_insercao"));
        const QString owner =
            TestDatabase::scalar(QStringLiteral("SELECT tableowner FROM pg_tables WHERE "
                                                "tablename = 'auditoria'"))
                .toString();

        qputenv("ZANDREL_DB_NAME", suiteDatabase);
        qunsetenv("ZANDREL_DB_USER");
        qunsetenv("ZANDREL_DB_PASSWORD");
        // Back to the suite's database first: PostgreSQL does not drop the database that the
        // session is connected to.
        QVERIFY(TestDatabase::connect());
        // Must come before the role goes: rights granted inside that database would block DROP
        // ROLE, and dropRole() cannot reach them from here.
        TestDatabase::exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
        dropRole(deskRole);

        QVERIFY(connected);
        // Without this the refusals below would say nothing about an ordinary desk, since a
        // superuser passes every check of rights.
        QVERIFY(!superuser);
        QCOMPARE(triggers, QStringLiteral("auditoria_encadear:A,auditoria_somente_insercao:A"));
        QVERIFY(!readAccounts);
        QVERIFY(!appended);
        QVERIFY(!inserted);
        QVERIFY(!updated);
        QVERIFY(!switchedOff);
        QCOMPARE(owner, QStringLiteral("zandrel_dono"));
    }

    void deskRoleIsRefusedAndAuditOwnerKeepsTheTriggers()
    {
        // The desk's own role owns the database but is no superuser; Auditoria is handed to a
        // role of its own, as the README shows for full protection.
        for (const QString &role : {deskRole, auditOwner})
            dropRole(role);
        // Written by the suite while it still has the table as usual; the desk's event must then
        // link to it, which makes two in all.
        QVERIFY(appendOnDefault(sampleEvent(AuditAction::login, 1)));
        const QString db = Settings::load().databaseName;
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER PASSWORD '%2'")
                                       .arg(deskRole, deskPassword)));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(auditOwner)));
        // Owning the database gives no right over tables in it that belong to another role, and
        // this case relies on that difference.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(db, deskRole)));
        // The table alone is not enough: whoever owns a trigger function can replace its body, and
        // the owner of the schema can drop the table in it.
        for (const QString &statement :
             {QStringLiteral("ALTER TABLE Auditoria OWNER TO %1"),
              QStringLiteral("ALTER FUNCTION auditoria_encadear() OWNER TO %1"),
              QStringLiteral("ALTER FUNCTION auditoria_somente_insercao() OWNER TO %1"),
              QStringLiteral("ALTER SCHEMA public OWNER TO %1")})
            QVERIFY(TestDatabase::exec(statement.arg(auditOwner)));
        // The schema is no longer the desk's, so it needs these rights back. With CREATE granted,
        // replacing the trigger function below must fail over its ownership.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(deskRole)));
        // Reading and adding are all the desk gets: it can verify the chain and continue it, but
        // has no right to change or empty the trail.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("GRANT SELECT, INSERT ON Auditoria TO %1").arg(deskRole)));

        // A second connection next to the default one, so that the suite keeps its superuser
        // session for counting and cleaning up.
        QSqlDatabase desk = TestDatabase::openConnection(
            QStringLiteral("desk"), Settings::load().databaseName, deskRole, deskPassword);
        QVERIFY(desk.isOpen());
        QSqlQuery query(desk);
        QVERIFY(query.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = "
                                          "current_user")) &&
                query.next());
        // The refusals below mean something only if the session really runs without superuser
        // rights.
        QVERIFY(!query.value(0).toBool());
        // It writes events, and the chain goes on...
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO Auditoria (operador, estacao, acao) "
                                           "VALUES ('admin', 'mesa', 'login')")),
                 qPrintable(query.lastError().text()));
        // ...but can neither change them nor switch off the triggers nor drop the table.
        for (const QString &statement :
             {QStringLiteral("UPDATE Auditoria SET operador = 'x'"),
              QStringLiteral("DELETE FROM Auditoria"), QStringLiteral("TRUNCATE Auditoria"),
              QStringLiteral("ALTER TABLE Auditoria DISABLE TRIGGER auditoria_somente_insercao"),
              QStringLiteral("ALTER TABLE Auditoria DISABLE TRIGGER auditoria_encadear"),
              QStringLiteral("CREATE OR REPLACE FUNCTION auditoria_somente_insercao() RETURNS "
                             "trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$"),
              QStringLiteral("DROP TABLE Auditoria")})
            QVERIFY2(!query.exec(statement), qPrintable(statement));
        // The suite's event and the desk's: none of the refused statements removed or added one.
        QCOMPARE(AuditRows::count(), 2);
        // Checked through the desk's own connection, so its right to read is enough for the whole
        // check.
        QVERIFY(AuditChain::verify(desk).intact());
        desk.close();

        // Put things back for the following cases.
        QVERIFY(
            TestDatabase::exec(QStringLiteral("ALTER SCHEMA public OWNER TO pg_database_owner")));
        // Drops the trail and its functions with everything else the role owns, so the schema had
        // to be handed back first or it would go too. The next init() has to make the trail anew.
        TestDatabase::exec(QStringLiteral("DROP OWNED BY %1").arg(auditOwner));
        const QString suite = Settings::load().userName;
        // DROP OWNED leaves databases alone, so the ownership has to move back to the suite before
        // the desk's role can be dropped.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(db, suite)));
        // Takes back the rights granted on the schema; while any are left, DROP ROLE is refused.
        TestDatabase::exec(QStringLiteral("DROP OWNED BY %1").arg(deskRole));
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP ROLE %1").arg(deskRole)));
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP ROLE %1").arg(auditOwner)));
    }

    // The desk's check on a thread and a connection of its own: it reports how far it got, keeps
    // the newest event as its checkpoint when it passes, and keeps nothing when stopped.
    void checkOnItsOwnThread_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("to the end") << false;
        QTest::newRow("stopped") << true;
    }

    void checkOnItsOwnThread()
    {
        QFETCH(bool, stopped);
        // Enough events that a check cancelled right after its start has not yet reached the end.
        constexpr int events = 20000;
        QVERIFY(AuditRows::fill(events));
        ChainCheckTask task(false);
        if (stopped)
            task.cancel();
        // Blocks this thread until the check ends, which works only because the check runs on
        // another thread.
        task.future().waitForFinished();
        // The total is the size of the trail, known even when the check was stopped, so that
        // progress can be shown against it.
        QCOMPARE(task.total(), qint64(events));
        const AuditLog::Verdict verdict = task.future().result();
        QVERIFY(verdict.chain.readable);
        // Being stopped is reported apart from being unreadable, so a cancelled check is not taken
        // for a failed one.
        QCOMPARE(verdict.chain.cancelled, stopped);
        const AuditAnchor::Anchor checkpoint = AuditAnchor::verified(QSqlDatabase::database());
        if (stopped) {
            QVERIFY(verdict.chain.checked < events);
            // A checkpoint after a partial check would make the next one skip events that nobody
            // verified.
            QVERIFY(checkpoint.isNull());
            return;
        }
        QVERIFY(verdict.intact());
        QCOMPARE(verdict.chain.checked, qint64(events));
        // At the end the progress equals the total: 20000 of 20000.
        QCOMPARE(task.reached(), qint64(events));
        QCOMPARE(checkpoint.id, qint64(events));
        // The hash is kept along with the number, so a later check can tell this event from
        // another written under the same number.
        QCOMPARE(checkpoint.hash, AuditRows::last().hash);
    }
};

// No widget is made here, so a QCoreApplication without a display is enough; Qt still needs one to
// load its SQL driver.
QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"
