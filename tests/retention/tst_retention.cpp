// The retention job against the real server: what each pair of periods removes, row by row; the
// lock and the note that keep two desks from running it together; and the run that the main
// window starts, with its "Foto expirada".
#include "AuditRows.h"
#include "HeldChange.h"
#include "ModalAnswerer.h"
#include "RetentionRun.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "privacy/Anonymisation.h"
#include "privacy/DeskSettings.h"
#include "retention/RetentionJob.h"
#include "retention/SettingsUpdate.h"
#include "schema/Schema.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <QUuid>

namespace {

// The test's own connection, the threads of Desk and the session of OtherDesk all have to open
// this same database: PostgreSQL keeps advisory locks per database, so a desk connected elsewhere
// would never meet the lock.
const QString databaseName = QStringLiteral("zt_retention");

using Result = RetentionJob::Result;
using Row = QMap<QString, QString>;

// The visits every case starts from, by age in days; a negative age has no entry date-time.
struct Visit {
    int number;
    // In days, with fractions allowed, so that insertVisits() can place the exit a tenth of a day
    // after the entry.
    double age;
    bool photo;
};
// The position counts, not only the number: letter i of a `fates` string belongs to visits[i], so
// a visit added here needs a letter in each data row. Visits 2 and 5 differ only in the photo, and
// visit 6 has no date by which a period could catch it.
const Visit visits[] = {
    {1, 400, true}, {2, 200, true}, {3, 100, true}, {4, 10, true}, {5, 200, false}, {6, -1, true},
};

QString idOf(int number)
{
    // Has to agree with the id that RecordBuilder gives the same number, since rows are stored by
    // the builder and read back by this id.
    return QStringLiteral("VIS-%1").arg(number);
}

void insertVisits()
{
    for (const Visit &visit : visits) {
        // The exit lies 0.1 day, or 2.4 hours, after the entry: a visit of age 10 left 9.9 days
        // ago. A negative age leaves both texts empty.
        const AccessRecord record =
            RecordBuilder(visit.number, visit.age < 0 ? QString() : entryDaysAgo(visit.age))
                .left(visit.age < 0 ? QString() : entryDaysAgo(visit.age - 0.1));
        // The red part differs from visit to visit, from 40 for number 1 to 240 for number 6, so
        // that each photo has a digest of its own and a mix-up between rows would show.
        TestDatabase::insertRow(
            record, visit.photo ? QVariant(jpegBytes({64, 48}, QColor(40 * visit.number, 90, 160)))
                                : TestDatabase::nullPhoto());
    }
}

// Every column of the row as text, NULL as "NULL", the photo by its digest.
Row rowOf(const QString &id)
{
    QSqlQuery query;
    // Dates and the flag are cast to text by the server, so rows compare as plain strings. md5()
    // of a NULL photo is NULL, which is how a removed photo shows.
    query.prepare(QStringLiteral(
        "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
        "data_saida::text AS data_saida, status, md5(imagem) AS foto, "
        "foto_expirada::text AS foto_expirada FROM ControleAcesso WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    Row row;
    // A failed query or a missing row gives an empty map, which differs from any row that was
    // read, so a visit deleted by the job would be noticed.
    if (!query.exec() || !query.next())
        return row;
    const QSqlRecord columns = query.record();
    // NULL is told from the empty text on purpose: an anonymised column has to be empty and a
    // removed photo NULL, and toString() would make both the same.
    for (int i = 0; i < columns.count(); ++i)
        row.insert(columns.fieldName(i),
                   query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
    return row;
}

QMap<QString, Row> allRows()
{
    QMap<QString, Row> rows;
    // Keyed by id, so that two states of the table can be compared as a whole and single rows
    // looked up as the expected starting point.
    for (const Visit &visit : visits)
        rows.insert(idOf(visit.number), rowOf(idOf(visit.number)));
    return rows;
}

// What a fate leaves of a row: 'k' keeps it, 'p' removes its photo, 'a' anonymises it.
Row expectedAfter(Row row, QChar fate)
{
    if (fate == u'p') {
        // Only the photo and its mark change: name, contacts, plate and dates stay as they were.
        row[QStringLiteral("foto")] = QStringLiteral("NULL");
        row[QStringLiteral("foto_expirada")] = QStringLiteral("true");
    } else if (fate == u'a') {
        // The mark has to be worked out before the photo is set to NULL below. Visit 1 had a photo
        // and gets "true", visit 5 never had one and stays "false"; in the other order both would
        // read "false".
        row[QStringLiteral("foto_expirada")] =
            row.value(QStringLiteral("foto")) == QLatin1String("NULL") ? QStringLiteral("false")
                                                                       : QStringLiteral("true");
        row[QStringLiteral("foto")] = QStringLiteral("NULL");
        row[QStringLiteral("nome")] = Anonymisation::anonymisedName;
        // These become empty texts, not NULL. The dates and the status are left alone, so the
        // visit still counts as one.
        for (const char *column : {"telefone", "email", "placa", "modelo"})
            row[QString::fromLatin1(column)] = QString();
    }
    return row;
}

// The texts of the visits that identify their visitors, which no audit event may hold.
QStringList personalTexts()
{
    QStringList texts;
    for (const Visit &visit : visits) {
        // Built without a date, since only the texts that follow from the number matter here. They
        // have to be non-empty, because every string contains the empty one and the check against
        // the audit event would then fail.
        const AccessRecord r = RecordBuilder(visit.number);
        texts << r.nome << r.telefone << r.email << r.placa << r.modelo;
    }
    return texts;
}

void storePeriods(int photoDays, int dataDays)
{
    // An upsert, so that a period can be stored whether or not its key is there already. Zero
    // stands for keeping for ever, as the expected fates of the data rows show.
    for (const auto &[key, value] : {std::pair{DeskSettings::photoDaysKey, photoDays},
                                     std::pair{DeskSettings::dataDaysKey, dataDays}})
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, :v) "
                           "ON CONFLICT (chave) DO UPDATE SET valor = EXCLUDED.valor"),
            {{QStringLiteral(":k"), key}, {QStringLiteral(":v"), QString::number(value)}}));
}

void forgetLastRun()
{
    // Without this note the next runScheduled() no longer answers RecentlyRun, which lets a case
    // run the job twice in a row.
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Configuracoes WHERE chave = :k"),
                               {{QStringLiteral(":k"), RetentionJob::lastRunKey}}));
}

RetentionJob::Outcome runHere(const QString &login = QStringLiteral("admin"))
{
    // Uses the default connection, on the thread of the test itself. The login is the name that
    // the audit event carries as its operator.
    return RetentionJob(QSqlDatabase::database(), login).runScheduled();
}

// A desk of its own: a connection on a thread, running the job once it is let go.
class Desk : public QThread {
public:
    Desk(const QString &name, QSemaphore &go)
        : name(name)
        , go(go)
    {
    }

    // Written by the thread in run(), so it may be read only after wait() has returned true.
    RetentionJob::Outcome outcome;

protected:
    void run() override
    {
        {
            // Opened inside run(), because Qt allows a connection to be used only in the thread
            // that created it. It comes before the wait for `go`, so that the time taken to
            // connect is no part of the race.
            QSqlDatabase db = TestDatabase::openConnection(name, databaseName);
            go.acquire();
            outcome = RetentionJob(db, name).runScheduled();
        }
        // Only after the block above has ended the handle and the job that used it.
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString name;
    // Held by reference, so the semaphore has to outlive the thread.
    // twoDesksStartingTogetherRunItOnce() declares it before both desks for that reason.
    QSemaphore &go;
};

// Another desk's session on this thread, holding the retention lock while it lives.
class OtherDesk {
public:
    OtherDesk() { TestDatabase::openConnection(name, databaseName); }
    // No unlock is needed: removing the connection ends the session, and PostgreSQL frees the
    // advisory locks of a session with it. The end of a block is thus the moment at which the lock
    // is let go.
    ~OtherDesk() { QSqlDatabase::removeDatabase(name); }

    bool lock()
    {
        QSqlQuery query(QSqlDatabase::database(name));
        // The lock belongs to the session and not to a transaction, so it stays after the
        // statement is done. The call waits until the lock is granted, and true therefore means
        // that it is held. The cast picks the form that takes one BIGINT key.
        query.prepare(QStringLiteral("SELECT pg_advisory_lock(CAST(:k AS BIGINT))"));
        query.bindValue(QStringLiteral(":k"), RetentionJob::lockKey);
        return query.exec();
    }

private:
    // Initialised before the constructor body uses it. The name is fixed, so only one such desk
    // can exist at a time.
    const QString name = QStringLiteral("other-desk");
};

// Many visits with photos, so that a run takes long enough for a second desk to meet it.
void insertBatch(int count)
{
    // The server makes the rows itself, LOTE-1 up to LOTE-n, in one statement. Each entered 200
    // days ago, beyond the 90 days used with it, and carries 4000 bytes as its photo, about 1.6 MB
    // for 400 visits.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, telefone, data_entrada, status, "
                       "imagem) SELECT 'LOTE-' || g, 'Visitante ' || g, '(11) 9' || g, "
                       "LOCALTIMESTAMP - interval '200 days', 'AUTHORIZED', "
                       "decode(repeat('ab', 4000), 'hex') FROM generate_series(1, :n) AS g"),
        {{QStringLiteral(":n"), count}}));
}

} // namespace

// Most cases follow one path: insertVisits() and storePeriods() set the scene, the job runs
// through runHere(), a thread or the main window, and the result is judged by the outcome it
// returns, the contents of the tables and the number of audit events. The others add a rival to
// this, which holds the lock, has left its note or changes the settings meanwhile.
class TestRetention : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestVideo::useNoCamera();
        TestDatabase::useOwnDatabase(databaseName);
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        // A case that failed halfway may have left the injected failure on. It is lifted before
        // every case, or the following ones would fail for a reason that is not their own.
        AuditRows::stopFailingAppends();
        TestDatabase::reset();
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void periodsCatchOldVisitsAndSpareTheOthers_data()
    {
        QTest::addColumn<int>("photoDays");
        QTest::addColumn<int>("dataDays");
        // One fate per visit of `visits`, in order: 400, 200, 100 and 10 days old with a
        // photo, 200 days old without one, and without an entry date-time.
        QTest::addColumn<QString>("fates");
        QTest::addColumn<int>("photosRemoved");
        QTest::addColumn<int>("anonymised");
        // Ages 400, 200 and 100 lie beyond 90 days and lose their photos, which makes 3. Age 10 is
        // too young, visit 5 has no photo to lose, and visit 6 has no date.
        QTest::newRow("photos for 90 days") << 90 << 0 << "pppkkk" << 3 << 0;
        // Visits 1, 2 and 5 are older than 180 days. The photos of the first two go as well, but
        // as part of the anonymisation, so the count of removed photos stays 0.
        QTest::newRow("data for 180 days") << 0 << 180 << "aakkak" << 0 << 3;
        // Visits 1 and 2 are past both periods and count only as anonymised. That leaves visit 3,
        // at 100 days between the two, as the single removed photo.
        QTest::newRow("photos 90, data 180") << 90 << 180 << "aapkak" << 1 << 3;
        // Only age 400 exceeds 365. Ages 200 and 100 exceed 30 and lose their photos, while age 10
        // keeps everything.
        QTest::newRow("photos 30, data 365") << 30 << 365 << "appkkk" << 2 << 1;
        QTest::newRow("photos for 5 days only") << 5 << 0 << "ppppkk" << 4 << 0;
        // A period is set, so the job does run and reports Applied, although it finds no visit and
        // writes no event.
        QTest::newRow("data longer than any visit") << 0 << 1000 << "kkkkkk" << 0 << 0;
    }

    void periodsCatchOldVisitsAndSpareTheOthers()
    {
        QFETCH(int, photoDays);
        QFETCH(int, dataDays);
        QFETCH(QString, fates);
        QFETCH(int, photosRemoved);
        QFETCH(int, anonymised);
        insertVisits();
        storePeriods(photoDays, dataDays);
        const QMap<QString, Row> before = allRows();

        RetentionJob::Counts preview;
        QString error;
        // The preview is handed its periods instead of reading the stored ones. It has to give the
        // same counts as the run below and, as the comparison after it shows, must leave every row
        // as it was.
        QVERIFY2(RetentionJob::preview({photoDays, dataDays, DeskSettings::defaultOverstayHours},
                                       QDateTime::currentDateTime(), &preview, &error),
                 qPrintable(error));
        QCOMPARE(preview.photosRemoved, photosRemoved);
        QCOMPARE(preview.recordsAnonymised, anonymised);
        QCOMPARE(allRows(), before);

        const RetentionJob::Outcome outcome = runHere();
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.result, Result::Applied);
        QCOMPARE(outcome.counts.photosRemoved, photosRemoved);
        QCOMPARE(outcome.counts.recordsAnonymised, anonymised);
        for (int i = 0; i < int(std::size(visits)); ++i) {
            const QString id = idOf(visits[i].number);
            // All six visits are compared column by column, the spared ones too, so a change to a
            // wrong row or column shows even when the counts agree.
            QCOMPARE(rowOf(id), expectedAfter(before.value(id), fates.at(i)));
        }

        const bool changed = photosRemoved + anonymised > 0;
        // One event for the whole run, not one per visit, and none when nothing changed. The
        // second comparison counts events of all kinds, so no other may slip in beside it.
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), changed ? 1 : 0);
        QCOMPARE(AuditRows::count(), changed ? 1 : 0);
        if (!changed)
            return;
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.operador, QStringLiteral("admin"));
        // The event speaks of many visits at once, so it names no single record and keeps no state
        // from before, which would preserve the very data that was removed.
        QVERIFY(event.registro.isNull());
        QVERIFY(event.antes.isNull());
        const QJsonObject after = event.after();
        QCOMPARE(after.value(QStringLiteral("fotos_removidas")).toInt(), photosRemoved);
        QCOMPARE(after.value(QStringLiteral("registros_anonimizados")).toInt(), anonymised);
        QCOMPARE(after.value(DeskSettings::photoDaysKey).toInt(), photoDays);
        QCOMPARE(after.value(DeskSettings::dataDaysKey).toInt(), dataDays);
        QCOMPARE(after.value(QStringLiteral("origem")).toString(), QStringLiteral("agendada"));
        // The whole row is searched, not just its state after the change, so a name or plate in
        // any column of the event is found.
        for (const QString &text : personalTexts())
            QVERIFY2(!event.wholeRow.contains(text), qPrintable(text));
    }

    // Whom a resident expected and who was kept out are personal data too: an authorisation that
    // ended, or a restriction lifted or ended, before the data period loses its person with the
    // visits of then; one of since, or in force, keeps it.
    void endedAuthorisationsAndRestrictionsLoseTheirPerson()
    {
        insertVisits();
        storePeriods(90, 180);
        // Two authorisations come from one statement: d = 200 ran from 200 to 199 days ago, d = 10
        // from 10 to 9 days ago. With a data period of 180 days only the first ended early enough
        // to lose its person.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('R', '1') RETURNING id), "
            "m AS (INSERT INTO Moradores (unidade, nome) SELECT id, 'Morador Teste' FROM u "
            "RETURNING id, unidade) INSERT INTO Autorizacoes (unidade, morador, nome, documento, "
            "placa, observacao, valida_de, valida_ate, criada_por) SELECT m.unidade, m.id, "
            "'Visitante ' || d, '529.982.247-25', 'ABC1D23', 'portão 2', "
            "localtimestamp - d * interval '1 day', localtimestamp - (d - 1) * interval '1 day', "
            "'admin' FROM m, (VALUES (200), (10)) AS ended (d)")));
        // The first restriction ended 200 days ago, beyond the period. The second has no end and
        // is still in force, so its person has to stay however old it grows.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Restricoes (nome, placa, motivo, valida_ate, criada_por) VALUES "
            "('Restrita Antiga', 'ABC1D23', 'Ex-funcionário', localtimestamp - interval '200 "
            "days', "
            "'admin'), ('Restrita Em Vigor', '', 'Ordem judicial', NULL, 'admin')")));
        QCOMPARE(runHere().result, Result::Applied);
        // The anonymised row is left with the fixed name and an empty plate. The second had no
        // plate from the start, hence the bare '|' after its name too.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(nome || '|' || placa, ',' "
                                                     "ORDER BY id) FROM Restricoes"))
                     .toString(),
                 Anonymisation::anonymisedName + QStringLiteral("|,Restrita Em Vigor|"));
        // Ordered by the end of validity, so the older one comes first. string_agg() skips NULL,
        // and a single NULL column would make the joined text NULL, so this also checks that the
        // columns are emptied and not nulled.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT string_agg(nome || '|' || documento || '|' || placa || "
                                    "'|' || observacao, ',' ORDER BY valida_ate) FROM "
                                    "Autorizacoes"))
                     .toString(),
                 Anonymisation::anonymisedName +
                     QStringLiteral("|||,Visitante 10|529.982.247-25|ABC1D23|portão 2"));
        // CASCADE extends the truncation to tables with foreign keys to these two. The parcel case
        // enters the same unit, R 1, again.
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
    }

    // Who took a parcel, and the photo of its label, are personal data: a parcel handed over
    // before the data period loses its taker, one whose photo is older than the photo period
    // loses the photo, unless it still waits; those of since keep both.
    void oldParcelsLoseTheirTakerAndTheirPhoto()
    {
        storePeriods(90, 180);
        // Four parcels of one unit, told apart by their code. The doubled backslash reaches the
        // server as a single one, the start of a bytea in hex form.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('R', '1') RETURNING id) "
            "INSERT INTO Encomendas (unidade, codigo, foto, recebida_por) SELECT id, c, "
            "'\\xffd8', 'admin' FROM u, (VALUES ('ANTIGA'), ('MEDIA'), ('RECENTE'), "
            "('ESPERANDO')) AS codes (c)")));
        // Three are handed over, each to a taker whose name ends in the code of the parcel, so
        // that a taker on the wrong row would be seen. ESPERANDO stays waiting.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE Encomendas SET estado = 'RETIRADA', entregue_por = 'admin', "
            "retirada_por_nome = 'Quem Retirou ' || codigo, retirada_por_documento = "
            "'529.982.247-25' WHERE codigo <> 'ESPERANDO'")));
        // Receipt and delivery are both moved d days back. The CASE has no ELSE, so the parcel
        // still waiting gets NULL as its delivery time.
        QVERIFY(TestDatabase::execAsOwner(QStringLiteral(
            "UPDATE Encomendas SET recebida_em = now() - d * interval '1 day', entregue_em = "
            "CASE estado WHEN 'RETIRADA' THEN now() - d * interval '1 day' END FROM (VALUES "
            "('ANTIGA', 200), ('MEDIA', 100), "
            "('RECENTE', 10), ('ESPERANDO', 200)) AS ages (c, d) WHERE codigo = c")));
        QCOMPARE(runHere().result, Result::Applied);
        // ANTIGA, at 200 days, is past both periods and loses taker and photo. MEDIA, at 100, is
        // past the 90 days of photos only, and RECENTE past neither. ESPERANDO is as old as ANTIGA
        // but keeps its photo because it still waits. COALESCE keeps a parcel without a taker in
        // the list.
        QCOMPARE(
            TestDatabase::scalar(
                QStringLiteral("SELECT string_agg(codigo || '|' || COALESCE(retirada_por_nome, "
                               "'') || '|' || COALESCE(retirada_por_documento, '') || '|' || "
                               "(foto IS NOT NULL), ',' ORDER BY id) FROM Encomendas"))
                .toString(),
            QStringLiteral("ANTIGA|%1||false,MEDIA|Quem Retirou MEDIA|529.982.247-25|false,"
                           "RECENTE|Quem Retirou RECENTE|529.982.247-25|true,"
                           "ESPERANDO|||true")
                .arg(Anonymisation::anonymisedName));
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
    }

    void foreverChangesNothingAndLocksNothing()
    {
        insertVisits();
        const QString before = TestDatabase::contents();
        // Another desk holding the lock does not matter: nothing is due.
        {
            OtherDesk other;
            QVERIFY(other.lock());
            // Busy here would mean that the job went for the lock before it looked at the periods.
            // None are stored, so it has to stop earlier.
            QCOMPARE(runHere().result, Result::NothingToDo);
        }
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(AuditRows::count(), 0);
    }

    void aSecondRunFindsNothingLeftAndWritesNoEvent()
    {
        insertVisits();
        storePeriods(90, 180);
        QCOMPARE(runHere().result, Result::Applied);
        const QString after = TestDatabase::contents();
        // The finished run left its note, which turns this one away before it looks at any visit.
        QCOMPARE(runHere().result, Result::RecentlyRun);
        forgetLastRun();
        const RetentionJob::Outcome again = runHere();
        QCOMPARE(again.result, Result::Applied);
        // Anonymised visits and removed photos must not be caught again, old as they still are.
        // Otherwise each run would count them anew and write another event.
        QVERIFY(!again.counts.any());
        QCOMPARE(TestDatabase::contents(), after);
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), 1);
    }

    void aRunOfAnyDeskHoldsTheNextBackForAWhile_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a minute ago") << 60 << false;
        // The two rows around the gap stay a minute away from it, so that the seconds which pass
        // between storing the note and running the job cannot tip the result.
        QTest::newRow("just inside the gap") << RetentionJob::minimumGapSeconds - 60 << false;
        QTest::newRow("just beyond the gap") << RetentionJob::minimumGapSeconds + 60 << true;
        // A note from the future, as a clock that was set back would leave it, must not hold the
        // job back, or no desk would run it until that time had come.
        QTest::newRow("an hour in the future") << -3600 << true;
    }

    void aRunOfAnyDeskHoldsTheNextBackForAWhile()
    {
        QFETCH(int, secondsAgo);
        QFETCH(bool, runs);
        insertVisits();
        storePeriods(90, 0);
        // The note is a count of seconds since 1970, stored as text and reckoned from the server's
        // clock: 60 gives a minute ago, and -3600, being subtracted, an hour ahead.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, "
                           "CAST(CAST(floor(extract(epoch FROM now())) AS BIGINT) - :s AS TEXT))"),
            {{QStringLiteral(":k"), RetentionJob::lastRunKey},
             {QStringLiteral(":s"), secondsAgo}}));
        const QString before = TestDatabase::contents();
        const RetentionJob::Outcome outcome = runHere();
        QCOMPARE(outcome.result, runs ? Result::Applied : Result::RecentlyRun);
        // The contents have to be unchanged exactly when the run was held back, so one comparison
        // serves both kinds of row.
        QCOMPARE(TestDatabase::contents() == before, !runs);
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), runs ? 1 : 0);
    }

    void aDeskHoldingTheLockMakesTheOtherSkip()
    {
        insertVisits();
        storePeriods(90, 180);
        const QString before = TestDatabase::contents();
        {
            OtherDesk other;
            QVERIFY(other.lock());
            // The scheduled job gives up at once when the lock is taken. Were it to wait, this
            // case would hang, because the holder lives on the same thread and cannot let go
            // meanwhile.
            const RetentionJob::Outcome skipped = runHere();
            QCOMPARE(skipped.result, Result::Busy);
            QVERIFY(!skipped.counts.any());
            QCOMPARE(TestDatabase::contents(), before);
            QCOMPARE(AuditRows::count(), 0);
        }
        // The end of the block has freed the lock. That this run is Applied and not RecentlyRun
        // shows that the skipped one left no note behind.
        const RetentionJob::Outcome outcome = runHere();
        QCOMPARE(outcome.result, Result::Applied);
        QCOMPARE(outcome.counts.photosRemoved, 1);
        QCOMPARE(outcome.counts.recordsAnonymised, 3);
    }

    void twoDesksStartingTogetherRunItOnce()
    {
        int busy = 0;
        // Which desk wins, and what the other one meets, depends on timing, so the race is run
        // several times. init() does not run between the rounds, hence the reset inside the loop.
        for (int round = 0; round < 5; ++round) {
            TestDatabase::reset();
            insertBatch(400);
            storePeriods(90, 0);
            QSemaphore go;
            Desk first(QStringLiteral("guarita-1"), go);
            Desk second(QStringLiteral("guarita-2"), go);
            first.start();
            second.start();
            // One permit for each desk. A thread that has not connected yet finds its permit
            // waiting when it gets there.
            go.release(2);
            QVERIFY(first.wait(60000));
            QVERIFY(second.wait(60000));
            // Should neither desk have applied the periods, `ran` is the second one and the
            // comparison of its result below fails.
            const Desk *ran = first.outcome.result == Result::Applied ? &first : &second;
            const Desk *other = ran == &first ? &second : &first;
            QVERIFY2(ran->outcome.error.isEmpty(), qPrintable(ran->outcome.error));
            QCOMPARE(ran->outcome.result, Result::Applied);
            QCOMPARE(ran->outcome.counts.photosRemoved, 400);
            // The other one was skipped: it met the lock, or the note of the finished run.
            QVERIFY2(other->outcome.result == Result::Busy ||
                         other->outcome.result == Result::RecentlyRun,
                     qPrintable(other->outcome.error));
            QVERIFY(!other->outcome.counts.any());
            // The bool adds 1 for a desk that met the lock. The sum is only reported at the end
            // and not checked, because meeting the note is just as right.
            busy += other->outcome.result == Result::Busy;
            QCOMPARE(AuditRows::count(AuditAction::retentionApplied), 1);
            QCOMPARE(
                TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso WHERE "
                                                    "imagem IS NULL AND foto_expirada"))
                    .toInt(),
                400);
        }
        qInfo("the second desk met the lock in %d of 5 rounds, the note otherwise", busy);
    }

    // Saving new periods waits for a run of another desk instead of running beside it.
    void savingPeriodsWaitsForAnotherDesksRun()
    {
        insertVisits();
        QSemaphore locked;
        // The permit is given only once the lock is held, so the save below cannot get in first.
        // If the lock is not granted, tryAcquire() gives up after ten seconds and the case fails
        // there. The lock goes when `other` leaves its scope, after the 600 ms.
        QThread *holder = QThread::create([&locked] {
            OtherDesk other;
            if (other.lock())
                locked.release();
            QThread::msleep(600);
        });
        holder->start();
        QVERIFY(locked.tryAcquire(1, 10000));
        QElapsedTimer waited;
        waited.start();
        RetentionJob::Counts applied;
        QString error;
        // The three numbers are the days for photos, the days for data and the hours of overstay.
        // Unlike runScheduled(), a save does not give up on a taken lock.
        QVERIFY2(SettingsUpdate::save(QStringLiteral("admin"), {90, 0, 8},
                                      QDateTime::currentDateTime(), &applied, &error),
                 qPrintable(error));
        // The holder sleeps for 600 ms, of which a little has passed before the timer starts. The
        // limit of 400 leaves 200 ms for that and still proves a real wait.
        QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
        // The new periods take effect with the save itself: the photos of the visits 400, 200 and
        // 100 days old are gone without a run of the job.
        QCOMPARE(applied.photosRemoved, 3);
        QVERIFY(holder->wait(10000));
        // QThread::create() leaves the thread to its caller, and a thread may be deleted only
        // after it has finished, hence the wait() before.
        delete holder;
    }

    void failedRunChangesNothing()
    {
        insertVisits();
        storePeriods(90, 180);
        const QString before = TestDatabase::contents();
        // The audit event is the step that fails, after the job has found visits to change. The
        // contents can stay equal only if changes and event stand or fall together.
        AuditRows::failAppendsOf(AuditAction::retentionApplied);
        const RetentionJob::Outcome outcome = runHere();
        QCOMPARE(outcome.result, Result::Failed);
        QVERIFY2(outcome.error.contains(QStringLiteral("falha injetada")),
                 qPrintable(outcome.error));
        QCOMPARE(TestDatabase::contents(), before);
        // Not noted as run either: the next desk tries again.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT count(*) FROM Configuracoes WHERE chave = :k"),
                     {{QStringLiteral(":k"), RetentionJob::lastRunKey}})
                     .toInt(),
                 0);
    }

    void windowAppliesStoredPeriodsOnceItIsUp()
    {
        insertVisits();
        storePeriods(90, 180);
        const QString before = TestDatabase::contents();
        // The first load is not waited for, so that the state between building the window and the
        // run can be looked at.
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"), QStringLiteral("user"),
                        WindowFixture::FirstLoad::DontWait);
        // Set up before the window gets to load anything, so that the run, which starts by itself,
        // cannot be over before someone is listening.
        FirstRetentionRun firstRun(f);
        // Built, not yet run: the run waits for the window's first load.
        QCOMPARE(TestDatabase::contents(), before);
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.rowCount(), 6);
        QVERIFY(f.show());
        const RetentionJob::Outcome outcome = firstRun.wait();
        QCOMPARE(outcome.result, Result::Applied);
        // The same periods as the "photos 90, data 180" row, and the same counts: visit 3 loses
        // its photo, and visits 1, 2 and 5 are anonymised.
        QCOMPARE(outcome.counts.photosRemoved, 1);
        QCOMPARE(outcome.counts.recordsAnonymised, 3);
        // The list was loaded again and shows the anonymised visits like any other.
        QStringList names;
        for (const AccessRecord &record : std::as_const(accessRecords))
            names << record.nome;
        QCOMPARE(names.count(Anonymisation::anonymisedName), 3);
        QCOMPARE(f.rowCount(), 6);
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::retentionApplied);
        // The run is recorded under the login of whoever is at the window, an ordinary operator
        // here: applying the stored periods takes no administrator.
        QCOMPARE(event.operador, QStringLiteral("user"));
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), 1);
    }

    void panelTellsAnExpiredPhotoFromOneNeverTaken()
    {
        const QColor recentColour(0xe3, 0x30, 0x30);
        TestDatabase::insertRow(RecordBuilder(1, entryDaysAgo(1)),
                                jpegBytes({640, 480}, recentColour));
        TestDatabase::insertRow(RecordBuilder(2, entryDaysAgo(100)),
                                jpegBytes({640, 480}, Qt::blue));
        // Also older than the 90 days, but without a photo, so it must not be marked as expired.
        // The count of 1 below depends on that.
        TestDatabase::insertRow(RecordBuilder(3, entryDaysAgo(101)), TestDatabase::nullPhoto());
        storePeriods(90, 0);
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"), WindowFixture::FirstLoad::DontWait);
        FirstRetentionRun firstRun(f);
        QVERIFY(f.show());
        QCOMPARE(firstRun.wait().counts.photosRemoved, 1);
        // The newest entry comes first, at 1, 100 and 101 days, so table rows 0, 1 and 2 are
        // visits 1, 2 and 3. The selections below rely on this order.
        QCOMPARE(loadedIds(), (QStringList{"VIS-1", "VIS-2", "VIS-3"}));

        f.table->selectRow(1);
        // The text stands in place of a picture: the label must not keep a pixmap, not even the
        // placeholder of a photo never taken.
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Foto expirada"));
        QVERIFY(f.photoLabel->pixmap().isNull());
        QVERIFY(f.nameLabel->text().contains(QStringLiteral("Visitante 2")));

        // Never taken: the grey placeholder, as before.
        f.table->selectRow(2);
        QVERIFY(f.photoLabel->text().isEmpty());
        QVERIFY(!f.photoLabel->pixmap().isNull());
        QCOMPARE(centreOf(f.photoLabel->pixmap().toImage()), QColor(0x30, 0x36, 0x3d));

        f.table->selectRow(0);
        QVERIFY(f.photoLabel->text().isEmpty());
        // Compared with some tolerance, since JPEG compression does not keep colours exactly.
        QVERIFY(nearColour(centreOf(f.photoLabel->pixmap().toImage()), recentColour));

        // A photo taken again after it expired is shown, whatever the mark says.
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE ControleAcesso SET imagem = :img "
                                                  "WHERE id = 'VIS-2'"),
                                   {{QStringLiteral(":img"), jpegBytes({640, 480}, Qt::green)}}));
        // Row 0 was selected in between, so this is a real change of selection and the panel has
        // to show the visit anew. The UPDATE set only the image, which has to be enough for the
        // photo to win over the mark.
        f.table->selectRow(1);
        QVERIFY(f.photoLabel->text().isEmpty());
        QVERIFY(nearColour(centreOf(f.photoLabel->pixmap().toImage()), Qt::green));
    }

    void failedRunAtTheWindowTellsTheOperator()
    {
        insertVisits();
        storePeriods(90, 0);
        const QString before = TestDatabase::contents();
        AuditRows::failAppendsOf(AuditAction::retentionApplied);
        ModalAnswerer answerer;
        // Armed before the window exists, because the run starts without any click and its error
        // box would otherwise stay open with nobody to close it.
        answerer.click(QStringLiteral("Entendi"));
        WindowFixture f;
        QVERIFY(f.show());
        QVERIFY(answerer.waitUntilDone());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro na Retenção"),
                          QStringLiteral("Falha ao aplicar os períodos de guarda dos dados no "
                                         "PostgreSQL:\n"),
                          QStringLiteral("falha injetada"));
        QCOMPARE(answerer.boxes[0].parentTitle, mainWindowTitle);
        // The failure is told to the operator, but the visits are as they were and the list still
        // shows all six.
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(f.rowCount(), 6);
    }

    // Another administrator turns the data period off while the job has read the periods but
    // not yet taken its lock: the job applies the periods stored once it holds the lock. The
    // desk's reads of the settings are slowed by a row security policy (which a superuser would
    // bypass, so the job runs as a desk), long enough for the change to commit in between.
    void periodsAreThoseStoredUnderTheLock()
    {
        insertVisits();
        storePeriods(30, 365);
        // The administrator's own role, as its desk works after the login.
        const QString role =
            TestDatabase::scalar(QStringLiteral("SELECT zandrel_papel('admin')")).toString();
        const QString password = TestDatabase::adminPassword();
        // Once row security is on, a role subject to it can do only what a policy allows, so
        // inserting and updating need policies of their own for the settings to stay writable. The
        // sleep sits in a subquery that does not depend on the row, so it runs once per read,
        // about 0.3 seconds, and not once per setting.
        for (const char *sql :
             {"ALTER TABLE Configuracoes ENABLE ROW LEVEL SECURITY",
              "CREATE POLICY zt_lenta ON Configuracoes FOR SELECT "
              "USING ((SELECT true FROM pg_sleep(0.3)))",
              "CREATE POLICY zt_inclui ON Configuracoes FOR INSERT WITH CHECK (true)",
              "CREATE POLICY zt_altera ON Configuracoes FOR UPDATE USING (true) WITH CHECK (true)"})
            QVERIFY2(TestDatabase::exec(QString::fromLatin1(sql)), sql);

        const QString deskName = QStringLiteral("zt-retention-desk");
        QSqlDatabase desk = TestDatabase::openConnection(deskName, databaseName, role, password);
        QVERIFY(desk.isOpen());
        // The change has to be committed while the job's first read still sleeps. That read then
        // gives 365 days for the data, and only a second one under the lock sees the 0.
        HeldChange otherAdministrator(databaseName,
                                      QStringLiteral("UPDATE Configuracoes SET valor = '0' "
                                                     "WHERE chave = 'retencao_dados_dias'"),
                                      {}, 150);
        const RetentionJob::Outcome outcome =
            RetentionJob(desk, QStringLiteral("admin")).runScheduled(QDateTime::currentDateTime());
        QVERIFY(otherAdministrator.finish());
        desk.close();
        // Assigning an empty handle drops the reference that `desk` still holds, which
        // removeDatabase() needs to find the connection unused.
        desk = QSqlDatabase();
        QSqlDatabase::removeDatabase(deskName);

        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.result, Result::Applied);
        // Photos for 30 days, the data for ever: no visit anonymised.
        QCOMPARE(outcome.counts.recordsAnonymised, 0);
        // With the periods read first, 30 and 365, visit 1 would have been anonymised and the
        // counts would be 2 photos and 1 visit. With the data kept for ever, visits 1, 2 and 3
        // lose just their photos.
        QCOMPARE(outcome.counts.photosRemoved, 3);
    }
};

QTEST_MAIN(TestRetention)
#include "tst_retention.moc"
