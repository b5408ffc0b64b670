// The visitors residents expect, on the server: when an authorisation holds, a single-use one used
// up by the visit that uses it and by no second one, also from two desks at once, a revoked one
// letting nobody in, today's list, and a desk of the earlier version still inserting visits.
#include "AuditRows.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "audit/AuditAction.h"
#include "database/Settings.h"
#include "expected/ExpectedStore.h"
#include "storage/RecordLoader.h"
#include "storage/RecordStore.h"
#include "sync/RecordChanges.h"
#include "units/UnitName.h"

#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtConcurrent>

namespace {

// The unit is matched by both texts, so one without a block is asked for with an empty block: ''
// equals '' in PostgreSQL, where an empty text is not NULL.
int unitId(const QString &block, const QString &number)
{
    return TestDatabase::scalar(QStringLiteral("SELECT id FROM Unidades WHERE bloco = :b AND "
                                               "numero = :n"),
                                {{QStringLiteral(":b"), block}, {QStringLiteral(":n"), number}})
        .toInt();
}

// An authorisation of unit A 101's resident, the rest of it in SQL.
int authorise(const QString &columns, const QString &values)
{
    // Unit and resident both come from the one resident row, so the authorisation cannot name a
    // resident of another unit. The columns and values go into the SQL as they stand, so they must
    // agree in number and order, and texts among the values bring their own quotes. RETURNING
    // gives the new id from the same statement.
    return TestDatabase::scalar(
               QStringLiteral("INSERT INTO Autorizacoes (unidade, morador, criada_por, %1) "
                              "SELECT m.unidade, m.id, 'admin', %2 FROM Moradores m "
                              "WHERE m.nome = 'Ana Souza' RETURNING id")
                   .arg(columns, values))
        .toInt();
}

// For an hour from an hour ago, once.
int validNow(bool singleUse = true)
{
    // The server's clock sets both ends, so a test machine in another time zone changes nothing,
    // and an hour on either side leaves room for a slow run. The flag is filled in here, before
    // authorise puts the finished values into its own text.
    return authorise(QStringLiteral("nome, valida_de, valida_ate, uso_unico"),
                     QStringLiteral("'Visitante Esperado', localtimestamp - interval '1 hour', "
                                    "localtimestamp + interval '1 hour', %1")
                         .arg(singleUse ? QStringLiteral("true") : QStringLiteral("false")));
}

// A visit to A 101 under the given authorisation, where 0 stands for none. Tests that store
// several visits pass a different n for each.
AccessRecord visitWith(int authorisation, int n)
{
    AccessRecord visit = RecordBuilder(n).name(QStringLiteral("Visitante Esperado"));
    visit.unidade = unitId(QStringLiteral("A"), QStringLiteral("101"));
    visit.autorizado_por = QStringLiteral("Ana Souza");
    visit.autorizacao = authorisation;
    return visit;
}

bool usedUp(int authorisation)
{
    return !TestDatabase::scalar(QStringLiteral("SELECT usada_em FROM Autorizacoes WHERE id = :id"),
                                 {{QStringLiteral(":id"), authorisation}})
                .isNull();
}

int visitCount()
{
    return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt();
}

} // namespace

// Qt Test runs initTestCase once, then init before each test function and each data row of it, so
// a test starts from the two units and two residents of init and must not count on rows an earlier
// one stored. Tests write through the stores or in plain SQL, then check the server's tables, the
// audit rows and the messages.
class TestAuthorisations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_authorisations"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        TestDatabase::reset();
        // CASCADE takes along the tables that refer to these two by foreign key; PostgreSQL
        // refuses to truncate a referenced table without it.
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
        // One statement fills both tables: the ids the units get are handed on by RETURNING, so no
        // id is written down here. The CASE pairs by number, 101 with the resident the
        // authorisations are made for, and 7, a unit without a block, with the other.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101'), ('', '7') "
            "RETURNING id, numero) INSERT INTO Moradores (unidade, nome) SELECT id, "
            "CASE numero WHEN '101' THEN 'Ana Souza' ELSE 'Bruno Lima' END FROM u")));
    }

    // A cleaner on Mondays and Thursdays from 8:00 to 17:00 in January 2027, and an every-day
    // authorisation of one afternoon: each at its edges. The minute of the last hour holds whole.
    void validityAtItsEdges_data()
    {
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("holds");
        const auto weekly = [](const char *name, const char *at, bool holds) {
            QTest::newRow(name) << true << QString::fromLatin1(at) << holds;
        };
        weekly("monday, a second before the hours", "2027-01-04 07:59:59", false);
        weekly("monday, their first minute", "2027-01-04 08:00:00", true);
        // The end of the hours is a minute and not an instant. With 17:00 as the end, 17:00:59
        // still holds and 17:01:00 is the first second outside.
        weekly("monday, in the last minute", "2027-01-04 17:00:59", true);
        weekly("monday, after the last minute", "2027-01-04 17:01:00", false);
        weekly("tuesday", "2027-01-05 10:00:00", false);
        weekly("thursday", "2027-01-07 12:00:00", true);
        weekly("sunday", "2027-01-10 12:00:00", false);
        // 28 December 2026 is a Monday and 10:00 lies within the hours, so the period alone can
        // refuse it. The same goes for 1 February 2027 below.
        weekly("a monday before the period", "2026-12-28 10:00:00", false);
        weekly("the period's last thursday", "2027-01-28 16:59:00", true);
        weekly("a monday after the period", "2027-02-01 10:00:00", false);
        const auto once = [](const char *name, const char *at, bool holds) {
            QTest::newRow(name) << false << QString::fromLatin1(at) << holds;
        };
        once("a second before the period", "2027-01-05 13:59:59", false);
        once("the period's start", "2027-01-05 14:00:00", true);
        // A period's end counts to the second, unlike the end of the hours: 18:00:00 holds, and
        // 18:00:01 does not.
        once("the period's end", "2027-01-05 18:00:00", true);
        once("a second after the end", "2027-01-05 18:00:01", false);
    }

    void validityAtItsEdges()
    {
        QFETCH(bool, weekly);
        QFETCH(QString, at);
        QFETCH(bool, holds);
        // The weekly kind stores its days as one number, the bits of a Monday and a Thursday
        // joined with OR. They come from the program's own weekdayBit, so the test also shows that
        // program and server mean the same bit by a weekday. The other kind names neither days nor
        // hours and leaves them to the columns' defaults.
        const int id =
            weekly ? authorise(QStringLiteral("nome, valida_de, valida_ate, dias, hora_de, "
                                              "hora_ate, uso_unico"),
                               QStringLiteral("'Diarista', '2027-01-01 00:00', '2027-01-31 "
                                              "23:59:59', %1, '08:00', '17:00', false")
                                   .arg(ExpectedStore::weekdayBit(QDate(2027, 1, 4)) |
                                        ExpectedStore::weekdayBit(QDate(2027, 1, 7))))
                   : authorise(QStringLiteral("placa, valida_de, valida_ate"),
                               QStringLiteral("'ABC1D23', '2027-01-05 14:00', '2027-01-05 18:00'"));
        // The function is given the time to judge along with the row, so fixed dates can be tested
        // whatever the day of the run.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT zandrel_autorizacao_vale(a, CAST(:t AS TIMESTAMP)) "
                                    "FROM Autorizacoes a WHERE id = :id"),
                     {{QStringLiteral(":t"), at}, {QStringLiteral(":id"), id}})
                     .toBool(),
                 holds);
    }

    // The visit that uses a single-use authorisation uses it up in its own transaction; the
    // next one with it is refused in the server's words, and stores nothing.
    void singleUseIsUsedUpOnce()
    {
        const int id = validNow();
        const RecordStore::Write first =
            RecordStore::insert(visitWith(id, 1), QStringLiteral("admin"));
        QVERIFY2(first.ok, qPrintable(first.message));
        QCOMPARE(first.stored.autorizacao, id);
        QCOMPARE(first.stored.destino, QStringLiteral("Bloco A · 101"));
        QVERIFY(usedUp(id));
        // No WHERE is needed, for the table holds one authorisation at this point; the repeated
        // one is added further down.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT usada_na_visita FROM Autorizacoes"))
                     .toString(),
                 first.stored.id);
        const RecordStore::Write second =
            RecordStore::insert(visitWith(id, 2), QStringLiteral("admin"));
        QVERIFY(!second.ok);
        // The refusal has to name the first visit by its id, so a failure of another kind does not
        // pass for it.
        QVERIFY2(
            second.message.contains(QStringLiteral("já foi usada na visita ") + first.stored.id),
            qPrintable(second.message));
        QCOMPARE(visitCount(), 1);
        // A repeated one lets in as often as it holds.
        const int repeated = validNow(false);
        for (int n = 3; n <= 4; ++n)
            QVERIFY(RecordStore::insert(visitWith(repeated, n), QStringLiteral("admin")).ok);
        QVERIFY(!usedUp(repeated));
    }

    // Revoked with a reason, by the account logged in: it lets nobody in, and it cannot be
    // revoked twice.
    void revokedLetsNobodyIn()
    {
        const int id = validNow();
        ExpectedStore::Authorisation authorisation;
        authorisation.id = id;
        // The number of events so far marks where the test's own begin: mid(events) below skips
        // the earlier ones and leaves what the revocation added.
        const int events = AuditRows::all().size();
        QVERIFY(ExpectedStore::revoke(authorisation, QStringLiteral("Morador cancelou"),
                                      QStringLiteral("admin"))
                    .ok);
        const QList<AuditRow> rows = AuditRows::all().mid(events);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().acao, AuditAction::authorisationRevoked);
        QCOMPARE(rows.first().after().value(QStringLiteral("motivo")).toString(),
                 QStringLiteral("Morador cancelou"));
        // The authorisation's hour is still running and no visit has used it, so the revocation
        // alone can be what refuses this one.
        const RecordStore::Write visit =
            RecordStore::insert(visitWith(id, 1), QStringLiteral("admin"));
        QVERIFY(!visit.ok);
        QVERIFY2(visit.message.contains(QStringLiteral("não vale neste momento")),
                 qPrintable(visit.message));
        QCOMPARE(visitCount(), 0);
        const StoreResult again = ExpectedStore::revoke(authorisation, QStringLiteral("De novo"),
                                                        QStringLiteral("admin"));
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("Esta autorização já foi revogada."));
        // Still one event more than at the start: neither the refused visit nor the second
        // revocation left one.
        QCOMPARE(AuditRows::all().size(), events + 1);
    }

    // Two desks use one single-use authorisation at once: the second waits for the first's
    // transaction, then finds it used, and is told; one visit is stored.
    void twoDesksAtOnce()
    {
        const int id = validNow();
        // The semaphores order the two desks. The first tells this thread that the other desk's
        // row is in but not committed; the second tells the other desk that this one is about to
        // try.
        QSemaphore inserted;
        QSemaphore commit;
        const Settings settings = Settings::load();
        const QString role = TestAccounts::role(QStringLiteral("user"));
        // The other desk needs a thread of its own, because its transaction has to stay open while
        // this thread's insert waits in the server. It hands back an empty text on success and the
        // database's error otherwise.
        QFuture<QString> other = QtConcurrent::run([&] {
            QString outcome;
            {
                // Qt lets a connection be used only by the thread that made it, so it is opened in
                // here. The braces end the handle and the query before removeDatabase, which must
                // not find the connection in use.
                QSqlDatabase db = TestDatabase::openConnection(QStringLiteral("zt-other-desk"),
                                                               settings.databaseName, role,
                                                               TestDatabase::operatorPassword());
                QSqlQuery query(db);
                const bool began = db.transaction();
                query.prepare(QStringLiteral(
                    "INSERT INTO ControleAcesso (id, nome, data_entrada, status, unidade, "
                    "autorizacao) SELECT '#TX-900', 'Visitante Esperado', localtimestamp, "
                    "'AUTHORIZED', unidade, id FROM Autorizacoes WHERE id = :id"));
                query.bindValue(QStringLiteral(":id"), id);
                outcome = began && query.exec() ? QString() : query.lastError().text();
                inserted.release();
                // Held while the window's desk tries.
                commit.tryAcquire(1, 10000);
                // The permit comes just before the main thread inserts, so the pause gives that
                // insert time to reach the server and wait there. Without it the commit could come
                // first, and the test would show two uses one after the other instead of at once.
                QThread::msleep(300);
                if (outcome.isEmpty() && !db.commit())
                    outcome = db.lastError().text();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("zt-other-desk"));
            return outcome;
        });
        QVERIFY(inserted.tryAcquire(1, 10000));
        // The permit is given before the insert because the insert blocks until the other
        // transaction ends. The other way round, both sides would wait until the ten seconds of
        // tryAcquire ran out.
        commit.release();
        const RecordStore::Write mine =
            RecordStore::insert(visitWith(id, 1), QStringLiteral("admin"));
        other.waitForFinished();
        // The other desk's failure is ruled out first: had its insert failed, nothing would have
        // stood in the way of this one.
        QCOMPARE(other.result(), QString());
        QVERIFY(!mine.ok);
        QVERIFY2(mine.message.contains(QStringLiteral("já foi usada na visita #TX-900")),
                 qPrintable(mine.message));
        QCOMPARE(visitCount(), 1);
    }

    // Today's list: valid now first, then valid later today; neither one revoked, used up,
    // ended, nor one of tomorrow.
    void todayListsValidNowThenLater()
    {
        // The later authorisation starts in five minutes and ends in six, and both have to fall
        // today, so shortly before midnight the test has no meaning. The server's clock is asked,
        // since the periods below are counted from it.
        if (TestDatabase::scalar(QStringLiteral("SELECT CAST(localtimestamp AS TIME) > '23:50'"))
                .toBool())
            QSKIP("too near the server's midnight for a later one of today");
        const int now = validNow(false);
        const int later =
            authorise(QStringLiteral("documento, valida_de, valida_ate"),
                      QStringLiteral("'529.982.247-25', localtimestamp + interval '5 minutes', "
                                     "localtimestamp + interval '6 minutes'"));
        const int revoked = validNow();
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Autorizacoes SET revogada_em = now(), motivo_revogacao = 'x' "
                           "WHERE id = %1")
                .arg(revoked)));
        // Used up by a real visit, so this one leaves the list through the server's own marking
        // and not through a column set by the test.
        const int used = validNow();
        QVERIFY(RecordStore::insert(visitWith(used, 1), QStringLiteral("admin")).ok);
        authorise(QStringLiteral("nome, valida_de, valida_ate"),
                  QStringLiteral("'Ontem', localtimestamp - interval '2 days', "
                                 "localtimestamp - interval '1 day'"));
        // Adding 1 to today's date and casting gives tomorrow at 00:00, the first instant that is
        // no longer today, so the edge itself is tested.
        authorise(QStringLiteral("nome, valida_de, valida_ate"),
                  QStringLiteral("'Amanhã', CAST(CAST(localtimestamp AS DATE) + 1 AS TIMESTAMP), "
                                 "CAST(CAST(localtimestamp AS DATE) + 2 AS TIMESTAMP)"));
        const ExpectedStore::Listing today = ExpectedStore::today();
        QVERIFY2(today.ok, qPrintable(today.message));
        QList<int> ids;
        for (const ExpectedStore::Authorisation &a : today.authorisations)
            ids << a.id;
        // Order and contents are compared together, so one id too many fails as well. The outer
        // brackets keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(ids, (QList<int>{now, later}));
        const ExpectedStore::Authorisation &first = today.authorisations.first();
        QVERIFY(first.validNow);
        QCOMPARE(first.unitShown, QStringLiteral("Bloco A · 101"));
        QCOMPARE(first.residentName, QStringLiteral("Ana Souza"));
        QCOMPARE(first.createdBy, QStringLiteral("admin"));
        QVERIFY(!today.authorisations.at(1).validNow);
        QVERIFY(today.authorisations.at(1).startsToday > first.startsToday);
    }

    // One entered through the store names the account logged in and the server's time, and its
    // event holds what it lets in.
    void enteredByTheAccountLoggedIn()
    {
        ExpectedStore::Authorisation a;
        // The ids are read from the tables rather than assumed, since a plain TRUNCATE does not
        // set a sequence back to 1.
        a.unit = unitId(QStringLiteral("A"), QStringLiteral("101"));
        a.resident = TestDatabase::scalar(QStringLiteral("SELECT id FROM Moradores WHERE nome = "
                                                         "'Ana Souza'"))
                         .toInt();
        a.unitShown = QStringLiteral("Bloco A · 101");
        a.residentName = QStringLiteral("Ana Souza");
        a.plate = QStringLiteral("ABC1D23");
        a.from = QDateTime(QDate(2027, 1, 4), QTime(8, 0));
        a.until = QDateTime(QDate(2027, 1, 4), QTime(17, 0));
        const int events = AuditRows::all().size();
        const StoreResult added = ExpectedStore::add(a, QStringLiteral("admin"));
        QVERIFY2(added.ok, qPrintable(added.message));
        // The test's session is the cluster's superuser, which names the account itself.
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT criada_por FROM Autorizacoes")).toString(),
            QStringLiteral("admin"));
        const QList<AuditRow> rows = AuditRows::all().mid(events);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().acao, AuditAction::authorisationCreated);
        QCOMPARE(rows.first().after().value(QStringLiteral("placa")).toString(),
                 QStringLiteral("ABC1D23"));
        QCOMPARE(rows.first().after().value(QStringLiteral("periodo")).toString(),
                 QStringLiteral("04/01/2027, 08:00–17:00"));
    }

    // The visit's new values as every read gives them: the write's own row, the loaded list and
    // another desk's read; the unit as the program shows it, which the server writes alike for
    // every form of unit.
    void aVisitKeepsWhomItCameToSee()
    {
        // With authorisation 0 the unit and the resident's name have to be kept without an
        // authorisation to take them from.
        AccessRecord visit = visitWith(0, 1);
        visit.documento = QStringLiteral("529.982.247-25");
        const RecordStore::Write written = RecordStore::insert(visit, QStringLiteral("admin"));
        QVERIFY2(written.ok, qPrintable(written.message));
        QCOMPARE(written.stored.documento, visit.documento);
        QCOMPARE(written.stored.autorizado_por, QStringLiteral("Ana Souza"));
        QList<AccessRecord> loaded;
        QString error;
        QVERIFY2(RecordLoader::fetchAll(&loaded, &error), qPrintable(error));
        QCOMPARE(loaded.size(), 1);
        // The loaded record is compared with the row the insert returned, so a field that one of
        // the two left out or wrote in another form would show.
        QVERIFY(RecordFormat::sameTexts(loaded.first(), written.stored));
        QHash<QString, AccessRecord> changed;
        QVERIFY(RecordChanges::read({written.stored.id}, &changed));
        QVERIFY(RecordFormat::sameTexts(changed.value(written.stored.id), written.stored));
        const QList<AuditRow> rows = AuditRows::all();
        QCOMPARE(rows.last().after().value(QStringLiteral("destino")).toString(),
                 QStringLiteral("Bloco A · 101"));
        // Both forms of unit, with a block and without. The pairs hold character pointers, so "A"
        // and "" give the same type in spite of their different lengths, as the list requires.
        for (const auto &[block, number] : {std::pair{"A", "101"}, std::pair{"", "7"}}) {
            const int unit = unitId(QString::fromLatin1(block), QString::fromLatin1(number));
            // The server's function and the program's display() build the text separately, so a
            // change to one without the other fails here.
            QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT zandrel_destino(:u)"),
                                          {{QStringLiteral(":u"), unit}})
                         .toString(),
                     (UnitName{QString::fromLatin1(block), QString::fromLatin1(number)}.display()));
        }
    }

    // An operator who enters one in another's name, or revokes one so, is named all the same.
    void namedByTheAccountWhateverItSays()
    {
        const int id = validNow();
        {
            // The connection logs in with the operator's role, since the superuser of the main
            // session may name an account itself and would prove nothing here.
            QSqlDatabase db = TestDatabase::openConnection(
                QStringLiteral("zt-operator-desk"), Settings::load().databaseName,
                TestAccounts::role(QStringLiteral("user")), TestDatabase::operatorPassword());
            QSqlQuery query(db);
            QVERIFY2(
                query.exec(QStringLiteral(
                    "INSERT INTO Autorizacoes (unidade, morador, placa, valida_de, valida_ate, "
                    "criada_por) SELECT unidade, id, 'ABC1D23', localtimestamp, "
                    "localtimestamp, 'outro' FROM Moradores WHERE nome = 'Ana Souza'")),
                qPrintable(query.lastError().text()));
            QVERIFY2(
                query.exec(QStringLiteral("UPDATE Autorizacoes SET revogada_em = '2000-01-01', "
                                          "revogada_por = 'outro', motivo_revogacao = "
                                          "'Pedido do morador' WHERE id = %1")
                               .arg(id)),
                qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-operator-desk"));
        // string_agg joins the names of the rows found, so one row gives "user" and two would give
        // "user,user". The authorisation made by validNow has no plate and stays out.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(criada_por, ',') FROM "
                                                     "Autorizacoes WHERE placa = 'ABC1D23'"))
                     .toString(),
                 QStringLiteral("user"));
        // Name and comparison become one text: "user true" needs both the operator's account and a
        // revocation time less than a minute old, which 2000-01-01 is not.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT revogada_por || ' ' || (revogada_em > now() - "
                                    "interval '1 minute') FROM Autorizacoes WHERE id = %1")
                         .arg(id))
                     .toString(),
                 QStringLiteral("user true"));
    }

    // An operator at a desk of the earlier version inserts as it always did, naming the earlier
    // columns only; the visit names no unit, and this version loads it.
    void anEarlierDeskInsertsIntoTheUpgradedTable()
    {
        {
            QSqlDatabase db = TestDatabase::openConnection(
                QStringLiteral("zt-earlier-desk"), Settings::load().databaseName,
                TestAccounts::role(QStringLiteral("user")), TestDatabase::operatorPassword());
            QSqlQuery query(db);
            // Unit, document and the other newer columns are left out, so the insert works only
            // while they accept NULL or have a default. The RETURNING list has to keep working
            // too, with both times cast to text.
            QVERIFY2(query.exec(QStringLiteral(
                         "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, "
                         "data_entrada, data_saida, status, imagem, chave) VALUES ('#TX-77', "
                         "'Versão Anterior', '', '', 'ABC1D23', '', localtimestamp, NULL, "
                         "'AUTHORIZED', NULL, gen_random_uuid()) RETURNING id, nome, telefone, "
                         "email, placa, modelo, data_entrada::text AS data_entrada, "
                         "data_saida::text AS data_saida, status")),
                     qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-earlier-desk"));
        QList<AccessRecord> loaded;
        QString error;
        QVERIFY2(RecordLoader::fetchAll(&loaded, &error), qPrintable(error));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().nome, QStringLiteral("Versão Anterior"));
        QCOMPARE(loaded.first().unidade, 0);
        QVERIFY(loaded.first().destino.isEmpty());
        QVERIFY(loaded.first().documento.isEmpty());
        // Asked of the table itself, for the loaded 0 cannot tell a stored 0 from NULL.
        QVERIFY(TestDatabase::column(QStringLiteral("unidade"), QStringLiteral("#TX-77")).isNull());
    }
};

// No window is opened here, so a QCoreApplication is enough and no display is needed. The moc
// output is included below because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestAuthorisations)
#include "tst_authorisations.moc"
