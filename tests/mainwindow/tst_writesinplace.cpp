// A write changes the one record in the list and the table in place: afterwards the window must
// show exactly what a full reload shows, rows, order, selection and details panel alike.
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/DeskClock.h"
#include "storage/RecordLoader.h"
#include "storage/RecordOrder.h"
#include "storage/RecordPhoto.h"

#include <QScopeGuard>
#include <QTest>
#include <algorithm>

namespace {

// NewPhoto: an update of the photo alone, every text as stored.
enum class Write { Insert, Update, NewPhoto, Delete };

// Every text of every record, in list order.
QString listed()
{
    QStringList lines;
    for (const AccessRecord &r : std::as_const(accessRecords))
        lines << QStringList{r.id,     r.nome,         r.telefone,   r.email, r.placa,
                             r.modelo, r.data_entrada, r.data_saida, r.status}
                     .join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

// Visits with ties of equal entry times (the id decides, in byte order: VIS-1 < VIS-10 <
// VIS-2), a NULL entry, a fraction of a second and a photo on each but one.
void storeVisits()
{
    const QString tie = QStringLiteral("2026-12-01 10:00:00");
    TestDatabase::insertRow(RecordBuilder(1, tie), jpegBytes({64, 48}, Qt::red));
    TestDatabase::insertRow(RecordBuilder(2, tie), jpegBytes({64, 48}, Qt::green));
    TestDatabase::insertRow(RecordBuilder(10, tie), jpegBytes({64, 48}, Qt::blue));
    TestDatabase::insertRow(RecordBuilder(3, QStringLiteral("2026-12-02 10:00:00")),
                            jpegBytes({64, 48}, Qt::yellow));
    TestDatabase::insertRow(RecordBuilder(4, QString()), jpegBytes({64, 48}, Qt::cyan));
    TestDatabase::insertRow(RecordBuilder(5, QStringLiteral("2026-11-30 09:00:00")));
    TestDatabase::insertRow(RecordBuilder(6, QStringLiteral("2026-12-01 09:00:00")),
                            jpegBytes({64, 48}, Qt::magenta));
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE ControleAcesso SET data_entrada = "
                                              "'2026-12-01 10:00:00.25' WHERE id = 'VIS-6'")));
}

// Visits VIS-1 to VIS-count, a hundred distinct entry times among them.
bool fillVisits(int count)
{
    return TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, status, data_entrada) "
                       "SELECT 'VIS-' || n, 'Visitante ' || n, 'AUTHORIZED', "
                       "TIMESTAMP '2026-01-01 00:00:00' + (n % 100) * INTERVAL '1 minute' "
                       "FROM generate_series(1, :count) n"),
        {{QStringLiteral(":count"), count}});
}

} // namespace

class TestWritesInPlace : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_writesinplace"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
        // The stays shown must not move on between the write and the reload they are compared
        // with.
        DeskClock::freezeAt(QDateTime(QDate(2026, 12, 2), QTime(12, 0)));
    }

    void init() { TestDatabase::reset(); }
    void cleanupTestCase()
    {
        TestVideo::useRealCamera();
        DeskClock::freezeAt({});
    }

    void writeShowsWhatAReloadShows_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("row");      // where the record is listed afterwards; -1: gone
        QTest::addColumn<int>("selected"); // the row selected before the write
        const int insert = int(Write::Insert);
        const int update = int(Write::Update);
        const int newPhoto = int(Write::NewPhoto);
        const int remove = int(Write::Delete);
        struct Case {
            const char *name;
            int write;
            const char *id;
            const char *entry;
            int row;
        };
        // Order before: VIS-4 (NULL), VIS-3, VIS-6 (.25), VIS-2, VIS-10, VIS-1, VIS-5.
        const Case cases[] = {
            {"insert newest", insert, "VIS-7", "2026-12-03 08:00:00", 1},
            {"insert oldest", insert, "VIS-7", "2026-01-01 08:00:00", 7},
            {"insert into a tie, between by id", insert, "VIS-11", "2026-12-01 10:00:00", 4},
            {"insert into a tie, first by id", insert, "VIS-9", "2026-12-01 10:00:00", 3},
            {"insert into a tie, last by id", insert, "VIS-0", "2026-12-01 10:00:00", 6},
            {"insert without entry", insert, "VIS-8", "", 0},
            {"insert without entry, before by id", insert, "VIS-0", "", 1},
            {"insert with an unreadable entry", insert, "VIS-7", "2026-12-03T08:00", 0},
            {"update keeping its place", update, "VIS-10", "2026-12-01 10:00:00", 4},
            {"update of the newest", update, "VIS-4", "", 0},
            {"update moving to the top", update, "VIS-5", "2026-12-05 10:00:00", 1},
            {"update moving to the bottom", update, "VIS-3", "2020-01-01 00:00:00", 6},
            {"update moving into a tie", update, "VIS-5", "2026-12-01 10:00:00", 3},
            {"update leaving a tie one place down", update, "VIS-2", "2026-12-01 09:59:59", 5},
            {"update to no entry", update, "VIS-1", "", 1},
            {"update of a record gone meanwhile", update, "VIS-404", "2026-12-01 10:00:00", -1},
            {"new photo of the newest", newPhoto, "VIS-4", "", 0},
            {"new photo of another", newPhoto, "VIS-10", "", 4},
            {"delete the newest", remove, "VIS-4", "", -1},
            {"delete within a tie", remove, "VIS-10", "", -1},
            {"delete the oldest", remove, "VIS-5", "", -1},
            {"delete of a record gone meanwhile", remove, "VIS-404", "", -1},
        };
        // Another row selected, or the newest, as after every write: the newest record stays on
        // view when the write leaves it alone.
        for (const Case &c : cases) {
            for (int selected : {2, 0}) {
                QTest::addRow("%s, row %d selected", c.name, selected)
                    << c.write << QString::fromLatin1(c.id) << QString::fromLatin1(c.entry) << c.row
                    << selected;
            }
        }
    }

    void writeShowsWhatAReloadShows()
    {
        QFETCH(int, write);
        QFETCH(QString, id);
        QFETCH(QString, entry);
        QFETCH(int, row);
        QFETCH(int, selected);
        storeVisits();
        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(loadedIds(),
                 (QStringList{"VIS-4", "VIS-3", "VIS-6", "VIS-2", "VIS-10", "VIS-1", "VIS-5"}));
        // The write must leave the selection as a reload does.
        f.table->selectRow(selected);
        const int before = f.rowCount();
        const bool vanished = id == QLatin1String("VIS-404");

        ModalAnswerer answerer;
        if (write == int(Write::Delete))
            answerer.click(QStringLiteral("Sim, Excluir"));
        answerer.click(QStringLiteral("Entendi"));
        if (write == int(Write::Insert)) {
            AccessRecord r =
                RecordBuilder(id.mid(4).toInt(), entry).id(id).photo(flat({64, 48}, Qt::white));
            r.nome = QStringLiteral("Nova Visita");
            QVERIFY(f.window->insertRecord(r));
        } else if (write == int(Write::Update)) {
            // As the edit dialog hands it over: every text, the status set anew.
            AccessRecord r = RecordBuilder(id.mid(4).toInt(), entry)
                                 .id(id)
                                 .name(QStringLiteral("Visita Corrigida"))
                                 .left(QStringLiteral("2026-12-31 23:00:00"))
                                 .photo(flat({64, 48}, Qt::white));
            QCOMPARE(f.window->updateRecord(r), !vanished);
        } else if (write == int(Write::NewPhoto)) {
            AccessRecord r = accessRecords.at(loadedIds().indexOf(id));
            r.imagem = flat({64, 48}, Qt::white);
            QVERIFY(f.window->updateRecord(r));
        } else {
            f.window->deleteRecord(id);
        }
        VERIFY_ALL_ANSWERED(answerer);
        if (vanished) {
            // The write fails and reloads.
            const bool update = write == int(Write::Update);
            COMPARE_BOX(answerer.boxes.last(),
                        update ? QStringLiteral("Erro ao Atualizar")
                               : QStringLiteral("Erro ao Excluir"),
                        (update ? QStringLiteral("Falha ao atualizar no PostgreSQL:\n")
                                : QStringLiteral("Falha ao apagar do PostgreSQL:\n")) +
                            QStringLiteral("O registro VIS-404 não existe mais."),
                        QMessageBox::Critical);
        } else {
            QCOMPARE(answerer.boxes.last().title, QStringLiteral("Sucesso"));
        }
        QVERIFY(f.waitForLoad());

        const int expectedRows = write == int(Write::Insert)   ? before + 1
                                 : write == int(Write::Delete) ? before - (vanished ? 0 : 1)
                                                               : before;
        QCOMPARE(f.rowCount(), expectedRows);
        QCOMPARE(int(loadedIds().indexOf(id)), row);
        QCOMPARE(f.selectedRow(), 0);
        const QString inPlace = f.shown();
        const QString inPlaceList = listed();

        QVERIFY(f.reload());
        QCOMPARE(inPlaceList, listed());
        QCOMPARE(inPlace, f.shown());
    }

    // The panel filled right after a save decodes the bytes just stored; while the success box
    // stands open, and shown again later, the photo is read from the server, where another desk
    // may have changed it meanwhile.
    void photoJustStoredServesThatWriteOnly()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")),
                                jpegBytes({64, 48}, Qt::red));
        WindowFixture f;
        QVERIFY(f.show());
        ModalAnswerer answerer;
        const QByteArray blue = jpegBytes({64, 48}, Qt::blue);
        QColor readDuringTheBox;
        answerer.then([&](QWidget *box) {
            QVERIFY(TestDatabase::exec(
                QStringLiteral("UPDATE ControleAcesso SET imagem = :imagem WHERE id = 'VIS-7'"),
                {{QStringLiteral(":imagem"), blue}}));
            readDuringTheBox = loadStoredPhoto(QStringLiteral("VIS-7")).image.pixelColor(32, 24);
            QVERIFY(TestDatabase::exec(
                QStringLiteral("UPDATE ControleAcesso SET imagem = :imagem WHERE id = 'VIS-7'"),
                {{QStringLiteral(":imagem"), jpegBytes({64, 48}, Qt::white)}}));
            static_cast<QDialog *>(box)->accept();
        });
        AccessRecord r = RecordBuilder(7, QStringLiteral("2026-12-03 10:00:00"))
                             .id(QStringLiteral("VIS-7"))
                             .photo(flat({64, 48}, Qt::white));
        QVERIFY(f.window->insertRecord(r));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(readDuringTheBox, QImage::fromData(blue).pixelColor(32, 24));
        QCOMPARE(f.selectedRow(), 0);
        const QPoint middle(f.photoLabel->pixmap().width() / 2,
                            f.photoLabel->pixmap().height() / 2);
        QCOMPARE(f.photoLabel->pixmap().toImage().pixelColor(middle), QColor(Qt::white));

        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE ControleAcesso SET imagem = :imagem WHERE id = 'VIS-7'"),
            {{QStringLiteral(":imagem"), jpegBytes({64, 48}, Qt::black)}}));
        f.table->selectRow(1);
        f.table->selectRow(0);
        QCOMPARE(f.photoLabel->pixmap().toImage().pixelColor(middle), QColor(Qt::black));
    }

    // The order kept in memory is the server's, for every form its time text can take and for
    // ids whose code points UTF-16 orders otherwise.
    void memoryOrderIsTheServers()
    {
        const QStringList entries = {
            QString(),
            QStringLiteral("infinity"),
            QStringLiteral("-infinity"),
            QStringLiteral("2026-12-01 10:00:00"),
            QStringLiteral("2026-12-01 10:00:00.5"),
            QStringLiteral("2026-12-01 10:00:00.25"),
            QStringLiteral("2026-12-01 10:00:00.000001"),
            QStringLiteral("2026-12-01 09:59:59.999999"),
            QStringLiteral("0044-03-15 12:00:00 BC"),
            QStringLiteral("0045-03-15 12:00:00 BC"),
            QStringLiteral("0001-01-01 00:00:00"),
            QStringLiteral("0001-01-01 00:00:00 BC"),
            QStringLiteral("12026-01-01 00:00:00"),
            QStringLiteral("9999-12-31 23:59:59"),
        };
        const QStringList ids = {QStringLiteral("A"),
                                 QStringLiteral("B"),
                                 QStringLiteral("a"),
                                 QStringLiteral("Ab"),
                                 QString::fromUtf8("\xEF\xBF\xBD"),     // U+FFFD
                                 QString::fromUtf8("\xF0\x9F\x98\x80"), // U+1F600
                                 QString::fromUtf8("\xC3\x89"),         // U+00C9
                                 QStringLiteral("#TX-10"),
                                 QStringLiteral("#TX-9")};
        int n = 0;
        for (const QString &entry : entries) {
            for (const QString &id : ids) {
                const QString rowId = id + QString::number(n);
                ++n;
                QVERIFY(TestDatabase::exec(
                    QStringLiteral("INSERT INTO ControleAcesso (id, data_entrada) "
                                   "VALUES (:id, CAST(NULLIF(:entrada, '') AS TIMESTAMP))"),
                    {{QStringLiteral(":id"), rowId},
                     {QStringLiteral(":entrada"), entry.isNull() ? QStringLiteral("") : entry}}));
            }
        }
        QList<AccessRecord> records;
        QString error;
        QVERIFY2(RecordLoader::fetchAll(&records, &error), qPrintable(error));
        QCOMPARE(records.size(), qsizetype(entries.size() * ids.size()));
        for (qsizetype i = 1; i < records.size(); ++i) {
            const AccessRecord &a = records.at(i - 1);
            const AccessRecord &b = records.at(i);
            QVERIFY2(RecordOrder::before(a, b) && !RecordOrder::before(b, a),
                     qPrintable(a.data_entrada + QLatin1Char('/') + a.id +
                                QStringLiteral(" then ") + b.data_entrada + QLatin1Char('/') +
                                b.id));
        }
        QCOMPARE(records.first().data_entrada, QString());
        QCOMPARE(records.at(ids.size()).data_entrada, QStringLiteral("infinity"));
        QCOMPARE(records.last().data_entrada, QStringLiteral("-infinity"));
    }

    // A load in any size comes in several batches, every record once.
    void loadReadsEveryRecordOnce()
    {
        constexpr int count = 12345;
        QVERIFY(fillVisits(count));
        WindowFixture f;
        QCOMPARE(f.rowCount(), count);
        QStringList ids = loadedIds();
        QCOMPARE(ids.size(), count);
        QVERIFY(std::is_sorted(accessRecords.cbegin(), accessRecords.cend(), RecordOrder::before));
        ids.removeDuplicates();
        QCOMPARE(ids.size(), count);
        for (const AccessRecord &r : std::as_const(accessRecords))
            QCOMPARE(r.nome, QStringLiteral("Visitante ") + r.id.mid(4));
        // Equal texts share their characters.
        QVERIFY(accessRecords.first().status.constData() ==
                accessRecords.last().status.constData());
    }

    // The server fails the load when thousands of its rows have come: the error is told, the
    // last good list stays, and the connection serves the next load.
    void loadFailingPartWayKeepsTheList()
    {
        constexpr int count = 12345;
        QVERIFY(fillVisits(count));
        WindowFixture f;
        QCOMPARE(f.rowCount(), count);
        // The table behind a view of the same name whose names fail at VIS-1: the rows come in
        // the list's order, as the view's output, up to VIS-1 near the end.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION zt_readable(id text, nome text) RETURNS text "
            "LANGUAGE plpgsql STABLE AS $$BEGIN IF id = 'VIS-1' THEN "
            "RAISE EXCEPTION 'registro ilegível'; END IF; RETURN nome; END$$")));
        QVERIFY(
            TestDatabase::exec(QStringLiteral("ALTER TABLE ControleAcesso RENAME TO zt_controle")));
        const auto restore = qScopeGuard([] {
            TestDatabase::exec(QStringLiteral("RESET enable_sort"));
            TestDatabase::exec(QStringLiteral("DROP VIEW IF EXISTS ControleAcesso"));
            TestDatabase::exec(QStringLiteral("ALTER TABLE zt_controle RENAME TO ControleAcesso"));
        });
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE VIEW ControleAcesso AS SELECT id, zt_readable(id, nome) AS nome, telefone, "
            "email, placa, modelo, data_entrada, data_saida, status, documento, unidade, "
            "autorizado_por, autorizacao FROM zt_controle")));
        QVERIFY(TestDatabase::scalar(
                    QStringLiteral("SELECT count(*) FROM zt_controle "
                                   "WHERE data_entrada > TIMESTAMP '2026-01-01 00:01:00'"))
                    .toInt() > 4096 * 2);
        // This session shares the desk's connection: its load reads through the index.
        QVERIFY(TestDatabase::exec(QStringLiteral("SET enable_sort = off")));
        const QString plan =
            TestDatabase::scalar(QStringLiteral("EXPLAIN SELECT * FROM ControleAcesso ORDER BY "
                                                "data_entrada DESC, id COLLATE \"C\" DESC"))
                .toString();
        QVERIFY2(plan.startsWith(QStringLiteral("Index Scan")), qPrintable(plan));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.reload());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro ao Carregar"),
                          QStringLiteral("Falha ao carregar os registros do PostgreSQL:\n"),
                          QStringLiteral("registro ilegível"));
        QCOMPARE(f.rowCount(), count);
        QCOMPARE(accessRecords.size(), count);

        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE OR REPLACE VIEW ControleAcesso AS SELECT id, nome::text AS nome, telefone, "
            "email, placa, modelo, data_entrada, data_saida, status, documento, unidade, "
            "autorizado_por, autorizacao FROM zt_controle")));
        ModalAnswerer none;
        QVERIFY(f.reload());
        VERIFY_NO_UNEXPECTED_BOX(none);
        QVERIFY(none.boxes.isEmpty());
        QCOMPARE(f.rowCount(), count);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-9999"));
    }
};

QTEST_MAIN(TestWritesInPlace)
#include "tst_writesinplace.moc"
