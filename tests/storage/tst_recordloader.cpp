// The records read in parts by several sessions at once against the same records read whole by
// the default connection.
#include "TestDatabase.h"
#include "storage/RecordLoader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString database = QStringLiteral("zt_recordloader");

// Rows whose entry times repeat (seven rows a minute, so that a part's bound falls among equal
// times), ids that sort differently as bytes and as words, NULL entries, the infinities, a date
// before Christ and fractions of a second.
const char *const fillRows =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status) "
    "SELECT CASE WHEN i % 2 = 0 THEN '#TX-' || i ELSE 'vis-' || i END, 'Visitante ' || i, "
    "'(11) 9' || (1000 + i % 9000) || '-0000', 'visitante' || i || '@exemplo.com.br', "
    "'ABC' || (i % 10) || lpad((i % 1000)::text, 3, '0'), "
    "(ARRAY['Onix', 'HB20', 'Gol'])[i % 3 + 1], "
    "CASE WHEN i % 500 = 0 THEN NULL "
    "WHEN i = 7 THEN TIMESTAMP 'infinity' WHEN i = 11 THEN TIMESTAMP '-infinity' "
    "WHEN i = 13 THEN TIMESTAMP '0044-03-15 12:00:00 BC' "
    "WHEN i % 97 = 0 THEN TIMESTAMP '2026-01-01 08:00:00.25' + (i / 7) * INTERVAL '1 minute' "
    "ELSE TIMESTAMP '2026-01-01 08:00:00' + (i / 7) * INTERVAL '1 minute' END, "
    "CASE WHEN i % 3 = 0 THEN NULL "
    "ELSE TIMESTAMP '2026-01-01 09:00:00' + i * INTERVAL '1 second' END, "
    "CASE WHEN i % 3 = 0 THEN 'INSIDE' ELSE 'DEPARTED' END "
    "FROM generate_series(1, 4000) AS i";

// Where two lists first differ, or nothing when they are the same.
QString firstDifference(const QList<AccessRecord> &whole, const QList<AccessRecord> &parted)
{
    for (qsizetype row = 0; row < qMin(whole.size(), parted.size()); ++row) {
        if (whole.at(row).id != parted.at(row).id ||
            !RecordFormat::sameTexts(whole.at(row), parted.at(row)))
            return QStringLiteral("row %1: %2 read whole, %3 in parts")
                .arg(row)
                .arg(whole.at(row).id, parted.at(row).id);
    }
    if (whole.size() != parted.size())
        return QStringLiteral("%1 rows read whole, %2 in parts")
            .arg(whole.size())
            .arg(parted.size());
    return {};
}

// Whether the server takes new sessions to the test's database, set from a session of another
// database: the database's own sessions may not refuse themselves.
bool allowConnections(bool allow)
{
    const QString connection = QStringLiteral("zt-recordloader-admin");
    bool done = false;
    {
        QSqlDatabase db = TestDatabase::openConnection(connection, QStringLiteral("postgres"));
        QSqlQuery query(db);
        done = query.exec(QStringLiteral("ALTER DATABASE ") + database +
                          QStringLiteral(" ALLOW_CONNECTIONS ") +
                          (allow ? QStringLiteral("true") : QStringLiteral("false")));
        if (!done)
            qWarning("%s", qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

void readWhole(QList<AccessRecord> *records, qsizetype rows = 4000)
{
    QString error;
    int used = 0;
    QVERIFY2(RecordLoader::fetchAll(records, &error, 1, &used), qPrintable(error));
    QCOMPARE(used, 1);
    QCOMPARE(records->size(), rows);
}

} // namespace

class TestRecordLoader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(database);
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        TestDatabase::reset();
        QVERIFY(TestDatabase::exec(QString::fromUtf8(fillRows)));
        // The parts' bounds come from the planner's statistics.
        QVERIFY(TestDatabase::exec(QStringLiteral("ANALYZE ControleAcesso")));
    }

    void cleanup() { QVERIFY(allowConnections(true)); }

    void partsReadWhatOneReadReads_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
    }

    void partsReadWhatOneReadReads()
    {
        QFETCH(int, parts);
        QList<AccessRecord> whole;
        readWhole(&whole);
        QList<AccessRecord> parted;
        QString error;
        int used = 0;
        QVERIFY2(RecordLoader::fetchAll(&parted, &error, parts, &used), qPrintable(error));
        QCOMPARE(used, parts);
        QCOMPARE(firstDifference(whole, parted), QString());
        // The default connection is left as it was found: outside a transaction.
        QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN")));
        QVERIFY(TestDatabase::exec(QStringLiteral("ROLLBACK")));
    }

    // Three times the rows the server last counted: the parts joined outgrow the block made for
    // them, and the list is the same; it then takes records before its first and after its last.
    void partsReadMoreRowsThanCounted()
    {
        QVERIFY(TestDatabase::exec(
            QString::fromUtf8(fillRows)
                .replace(QStringLiteral("'#TX-' || i"), QStringLiteral("'#TY-' || i"))
                .replace(QStringLiteral("'vis-' || i"), QStringLiteral("'viz-' || i"))));
        QVERIFY(TestDatabase::exec(
            QString::fromUtf8(fillRows)
                .replace(QStringLiteral("'#TX-' || i"), QStringLiteral("'#TZ-' || i"))
                .replace(QStringLiteral("'vis-' || i"), QStringLiteral("'viw-' || i"))));
        QList<AccessRecord> whole;
        readWhole(&whole, 12000);
        QList<AccessRecord> parted;
        QString error;
        int used = 0;
        QVERIFY2(RecordLoader::fetchAll(&parted, &error, 4, &used), qPrintable(error));
        QCOMPARE(used, 4);
        QCOMPARE(firstDifference(whole, parted), QString());
        AccessRecord newest;
        newest.id = QStringLiteral("#TX-NEW");
        parted.prepend(newest);
        parted.append(newest);
        QCOMPARE(parted.size(), 12002);
        QCOMPARE(parted.first().id, newest.id);
        QCOMPARE(parted.at(1).id, whole.first().id);
        QCOMPARE(parted.last().id, newest.id);
    }

    // The texts of a read share blocks of the heap, yet each behaves as a string of its own:
    // changed, it leaves the others alone; kept, it outlives its list; ended by a zero; accents
    // decoded.
    void textsReadAreStringsOfTheirOwn()
    {
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE ControleAcesso SET nome = 'José Ação ' || id, email = NULL "
                           "WHERE id IN (SELECT id FROM ControleAcesso ORDER BY id LIMIT 3)")));
        QList<AccessRecord> records;
        readWhole(&records);
        QString kept;
        int accented = -1;
        for (int i = 0; i < records.size(); ++i) {
            const QString &id = records.at(i).id;
            QCOMPARE(id.utf16()[id.size()], u'\0');
            if (records.at(i).nome.startsWith(QStringLiteral("José Ação "))) {
                QCOMPARE(records.at(i).nome, QStringLiteral("José Ação ") + id);
                QVERIFY(records.at(i).email.isNull());
                accented = i;
            }
        }
        QVERIFY(accented >= 0);
        const QString nextName = records.at(1).nome;
        const QString nextId = records.at(1).id;
        records[0].nome.append(QStringLiteral(" e mais um texto longo que não cabe"));
        records[0].id[0] = u'X';
        QCOMPARE(records.at(1).nome, nextName);
        QCOMPARE(records.at(1).id, nextId);
        QVERIFY(records.at(0).nome.endsWith(QStringLiteral(" e mais um texto longo que não cabe")));
        kept = records.at(accented).nome;
        const QString expectedKept = kept;
        records = QList<AccessRecord>();
        QCOMPARE(kept, expectedKept);
        kept.append(u'!');
        QCOMPARE(kept, expectedKept + u'!');
    }

    void refusedSessionsLeaveOneRead()
    {
        QList<AccessRecord> whole;
        readWhole(&whole);
        // The server takes no new session; the default connection stays.
        QVERIFY(allowConnections(false));
        QList<AccessRecord> read;
        QString error;
        int used = 0;
        QVERIFY2(RecordLoader::fetchAll(&read, &error, 3, &used), qPrintable(error));
        QCOMPARE(used, 1);
        QCOMPARE(firstDifference(whole, read), QString());
    }
};

QTEST_GUILESS_MAIN(TestRecordLoader)
#include "tst_recordloader.moc"
