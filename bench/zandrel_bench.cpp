// Measures the main window's records: the full load up to the details of row 0 beside its floors
// (libpq's raw fetch of the same rows, and a table of items holding the same texts), the resident
// memory a load adds, and a save, an update, an update that moves the record and a delete, each up
// to the table painted with the change, without the time its message boxes wait for their answer.
// Filling the database is not measured.
#include "BenchFigures.h"
#include "ModalAnswerer.h"
#include "PauseClock.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "app/MessageBox.h"
#include "export/ui/CsvExport.h"
#include "privacy/DataSubjectSearch.h"
#include "storage/AccessRecord.h"
#include "storage/RecordId.h"
#include "storage/RecordPhoto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>
#include <thread>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("zandrel_bench");
const QString successButton = QStringLiteral("Entendi");
// Answers boxes on every pass of the event loop, so that answering adds nothing to the times.
constexpr int answerAtOnce = 0;

// Above this many records the photos are small, so the database stays small.
constexpr int largePhotoLimit = 10000;
// The fill stores a few distinct photos over and over, written by the server itself.
constexpr int distinctPhotos = 8;
constexpr int rowsPerFill = 50000;
constexpr int maxFillers = 8;

const char *const createPhotos = "CREATE TABLE bench_photos (k INTEGER PRIMARY KEY, imagem BYTEA)";
const char *const insertPhoto = "INSERT INTO bench_photos (k, imagem) VALUES (:k, :imagem)";
const char *const dropPhotos = "DROP TABLE IF EXISTS bench_photos";
const char *const analyzeRecords = "VACUUM ANALYZE ControleAcesso";
// Record i as makeRecord(i) builds it, photo i modulo distinctPhotos.
const char *const fillRecords =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem) "
    "SELECT '#TX-' || (i + 1), "
    "(ARRAY['Visitante', 'Entregador', 'Prestador de Serviço', 'Técnico de Manutenção', "
    "'Motorista de Aplicativo', 'Convidado do Apartamento'])[i % 6 + 1] || ' ' || i, "
    "'(11) 9' || (1000 + i % 9000) || '-' || (1000 + (i * 7) % 9000), "
    "'visitante' || i || '@exemplo.com.br', "
    "chr(65 + i % 26) || chr(65 + (i / 26) % 26) || chr(65 + (i / 676) % 26) || (i % 10) || "
    "lpad((i % 1000)::text, 3, '0'), "
    "(ARRAY['Onix', 'HB20', 'Gol', 'Corolla', 'Strada', 'Compass'])[i % 6 + 1], "
    "TIMESTAMP '2024-01-01 08:00:00' + i * INTERVAL '37 seconds', "
    "TIMESTAMP '2024-01-01 08:45:00' + i * INTERVAL '37 seconds', 'AUTHORIZED', p.imagem "
    "FROM generate_series(CAST(:first AS INTEGER), CAST(:last AS INTEGER)) AS i "
    "JOIN bench_photos p ON p.k = i % 8";
// The load's statement as one result, for the floor.
const char *const selectForFloor =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status FROM ControleAcesso "
    "ORDER BY ControleAcesso.data_entrada DESC, ControleAcesso.id COLLATE \"C\" DESC";

// Each figure is the median of this many runs.
constexpr int repeats = 5;

int failures = 0;

void fail(const char *what)
{
    std::fprintf(stderr, "zandrel_bench: %s\n", what);
    ++failures;
}

QSize photoSizeFor(int records)
{
    return records > largePhotoLimit ? QSize(160, 120) : QSize(640, 480);
}

// Resident set size of this process, in kB.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // A /proc file has no size, so it is read whole rather than line by line up to atEnd().
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Gradients with noise: JPEGs of a camera-like size, not the few kB of a flat picture.
QImage makePhoto(int k, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 0x9e3779b9u * quint32(k + 1);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int r = (x * 255 / size.width() + k * 40 + noise) & 0xff;
            const int g = (y * 255 / size.height() + noise) & 0xff;
            const int b = ((x + y) * 128 / size.width() + k * 70 - noise) & 0xff;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// Visitor names of varied length, none of them a person's.
const QStringList visitorKinds = {QStringLiteral("Visitante"),
                                  QStringLiteral("Entregador"),
                                  QStringLiteral("Prestador de Serviço"),
                                  QStringLiteral("Técnico de Manutenção"),
                                  QStringLiteral("Motorista de Aplicativo"),
                                  QStringLiteral("Convidado do Apartamento")};
const QStringList models = {QStringLiteral("Onix"),   QStringLiteral("HB20"),
                            QStringLiteral("Gol"),    QStringLiteral("Corolla"),
                            QStringLiteral("Strada"), QStringLiteral("Compass")};

const QDateTime firstEntry = QDateTime(QDate(2024, 1, 1), QTime(8, 0));

// Record number i, as the fill writes it; a higher number entered later, so the newest is
// listed first.
AccessRecord makeRecord(int i)
{
    AccessRecord rec;
    rec.id = QStringLiteral("#TX-%1").arg(i + 1);
    rec.nome = QStringLiteral("%1 %2").arg(visitorKinds.at(i % visitorKinds.size())).arg(i);
    rec.telefone = QStringLiteral("(11) 9%1-%2").arg(1000 + i % 9000).arg(1000 + (i * 7) % 9000);
    rec.email = QStringLiteral("visitante%1@exemplo.com.br").arg(i);
    rec.placa = QString(QChar(u'A' + i % 26)) + QChar(u'A' + (i / 26) % 26) +
                QChar(u'A' + (i / 676) % 26) + QString::number(i % 10) +
                QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
    rec.modelo = models.at(i % models.size());
    const QDateTime entry = firstEntry.addSecs(qint64(i) * 37);
    rec.data_entrada = entry.toString(RecordFormat::dateTimeFormat);
    rec.data_saida = entry.addSecs(45 * 60).toString(RecordFormat::dateTimeFormat);
    rec.status = QStringLiteral("AUTHORIZED");
    return rec;
}

bool execOn(QSqlQuery &query, const char *sql, const QVariantMap &values = {})
{
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(QString::fromUtf8(sql));
    } else {
        query.prepare(QString::fromUtf8(sql));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            query.bindValue(it.key(), it.value());
        ok = query.exec();
    }
    if (!ok)
        std::fprintf(stderr, "zandrel_bench: %s\n", qPrintable(query.lastError().text()));
    return ok;
}

// Writes `count` records into the empty table: the server builds the rows, several connections
// at a time.
bool fill(int count, QSize size)
{
    QSqlQuery query;
    if (!execOn(query, dropPhotos) || !execOn(query, createPhotos))
        return false;
    for (int k = 0; k < distinctPhotos; ++k) {
        if (!execOn(query, insertPhoto,
                    {{QStringLiteral(":k"), k},
                     {QStringLiteral(":imagem"), RecordFormat::encodePhoto(makePhoto(k, size))}}))
            return false;
    }

    const QString database = QSqlDatabase::database().databaseName();
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto worker = [&](int number) {
        const QString connection = QStringLiteral("zandrel-bench-fill-%1").arg(number);
        {
            QSqlDatabase db = TestDatabase::openConnection(connection, database);
            QSqlQuery insert(db);
            insert.prepare(QString::fromUtf8(fillRecords));
            while (!failed) {
                const int first = next.fetch_add(rowsPerFill);
                if (first >= count)
                    break;
                insert.bindValue(QStringLiteral(":first"), first);
                insert.bindValue(QStringLiteral(":last"), std::min(count, first + rowsPerFill) - 1);
                if (!insert.exec()) {
                    std::fprintf(stderr, "zandrel_bench: fill: %s\n",
                                 qPrintable(insert.lastError().text()));
                    failed = true;
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
    };
    const int workers = std::clamp(count / rowsPerFill, 1, maxFillers);
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(worker, w);
    worker(0);
    for (std::thread &thread : threads)
        thread.join();
    // As a table that has lived a while: statistics known, visibility map set.
    return !failed && execOn(query, dropPhotos) && execOn(query, analyzeRecords);
}

PGconn *connectionHandle()
{
    const QVariant handle = QSqlDatabase::database().driver()->handle();
    return *static_cast<PGconn *const *>(handle.constData());
}

// libpq alone: the load's rows as one result, every value touched.
double libpqFloorMs(int records)
{
    QElapsedTimer timer;
    timer.start();
    PGresult *result = PQexec(connectionHandle(), selectForFloor);
    qint64 bytes = 0;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            bytes += PQgetlength(result, row, column) + *PQgetvalue(result, row, column);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (PQresultStatus(result) != PGRES_TUPLES_OK || rows != records || bytes <= 0)
        fail("the raw fetch did not read every row");
    PQclear(result);
    return ms;
}

// The rows of the load as text, read by `streams` COPY statements at once, each a range of entry
// times of its own session, every byte taken in: the floor of a load read in parts.
double parallelCopyFloorMs(int records, int streams)
{
    const QString database = QSqlDatabase::database().databaseName();
    // The fill's entry times are even steps: equal ranges hold as many rows.
    const QDateTime last = firstEntry.addSecs(qint64(records) * 37 + 1);
    const qint64 span = firstEntry.secsTo(last);
    std::atomic<qint64> bytes{0};
    std::vector<QString> names;
    std::vector<QSqlDatabase> sessions;
    for (int k = 0; k < streams; ++k) {
        names.push_back(QStringLiteral("zandrel-bench-copy-%1").arg(k));
        sessions.push_back(TestDatabase::openConnection(names.back(), database));
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int k = 0; k < streams; ++k) {
        const QString from = firstEntry.addSecs(span * k / streams).toString(Qt::ISODate);
        const QString to = firstEntry.addSecs(span * (k + 1) / streams).toString(Qt::ISODate);
        PGconn *conn =
            *static_cast<PGconn *const *>(sessions[size_t(k)].driver()->handle().constData());
        threads.emplace_back([conn, from, to, &bytes] {
            const QByteArray sql =
                QStringLiteral("COPY (SELECT id, nome, telefone, email, placa, modelo, "
                               "data_entrada, data_saida, status FROM ControleAcesso WHERE "
                               "data_entrada >= '%1' AND data_entrada < '%2' ORDER BY "
                               "data_entrada DESC, id COLLATE \"C\" DESC) TO STDOUT")
                    .arg(from, to)
                    .toUtf8();
            PQclear(PQexec(conn, sql.constData()));
            char *buffer = nullptr;
            int length = 0;
            while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
                bytes += length;
                PQfreemem(buffer);
            }
            PQclear(PQgetResult(conn));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sessions.clear();
    for (const QString &name : names)
        QSqlDatabase::removeDatabase(name);
    if (bytes.load() < records)
        fail("the parallel COPY did not read the rows");
    return ms;
}

// psql's \copy of the export's rows: COPY … TO STDOUT in the export's layout, into a file.
double copyToFileFloorMs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QElapsedTimer timer;
    timer.start();
    PGconn *conn = connectionHandle();
    PQclear(PQexec(conn, "COPY (SELECT nome, placa, telefone, email, modelo, id, data_entrada, "
                         "data_saida, status FROM ControleAcesso ORDER BY data_entrada DESC, id "
                         "COLLATE \"C\" DESC) TO STDOUT WITH (FORMAT csv, DELIMITER ';', HEADER)"));
    char *buffer = nullptr;
    int length = 0;
    while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
        file.write(buffer, length);
        PQfreemem(buffer);
    }
    PQclear(PQgetResult(conn));
    file.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A table of items with the same texts, built as the table was before its model.
double itemsOnlyMs()
{
    QElapsedTimer timer;
    timer.start();
    {
        QTableWidget table(0, 5);
        const QBrush statusBrush(QColor(QStringLiteral("#3fb950")));
        table.setRowCount(int(accessRecords.size()));
        for (int i = 0; i < accessRecords.size(); ++i) {
            const AccessRecord &rec = accessRecords.at(i);
            table.setItem(i, 0, new QTableWidgetItem(rec.nome));
            table.setItem(i, 1, new QTableWidgetItem(rec.placa));
            table.setItem(i, 2, new QTableWidgetItem(rec.data_entrada));
            auto *status = new QTableWidgetItem(rec.status);
            status->setForeground(statusBrush);
            table.setItem(i, 3, status);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (table.rowCount() != accessRecords.size())
            fail("the items-only table is incomplete");
        return ms;
    }
}

using Clock = std::chrono::steady_clock;

// A write's own time: from its start to the window painted with the change, less the time each of
// its message boxes from the one given on stood open waiting for its answer, an operator's time.
double writeMs(Clock::time_point start, const ModalAnswerer &answerer, int firstBox = 0)
{
    // A few passes of the event loop: the view lays its rows out on a timer of no delay, and
    // paints them only in the pass after that.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    Clock::duration elapsed = Clock::now() - start;
    for (int i = firstBox; i < answerer.boxes.size(); ++i)
        elapsed -= answerer.boxes.at(i).answeredAt - answerer.boxes.at(i).takenAt;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

struct Result {
    int records = 0;
    QSize photo;
    double floorMs = 0;
    double loadMs = 0;
    double ratio = 0;
    double itemsMs = 0;
    double rssGrowthMb = 0;
    double saveMs = 0;
    double updateMs = 0;
    double moveMs = 0;
    double deleteMs = 0;
    double boxMs = 0;
    QString savedId;
};

// A task of the window at a size: its own time, and the longest the window stood still meanwhile.
struct Task {
    explicit Task(const char *name)
        : name(name)
    {
    }
    const char *name;
    double ms = 0;
    qint64 pauseMs = 0;
    QString floor;
};

class Bench {
public:
    Bench()
        : f(std::make_unique<WindowFixture>(QStringLiteral("admin"), QStringLiteral("Benchmark")))
    {
        if (!f->show() || !f->photoLabel)
            fail("the window has no records table or photo label");
    }

    bool run(int records, Result *result)
    {
        result->records = records;
        result->photo = photoSizeFor(records);

        // An empty window, as after start-up on an empty table.
        TestDatabase::reset();
        f->reload();
        QElapsedTimer fillTime;
        fillTime.start();
        if (!fill(records, result->photo)) {
            fail("filling the database failed");
            return false;
        }
        std::fprintf(stderr, "filled %d records in %.1f s\n", records,
                     double(fillTime.elapsed()) / 1000.0);

        // A first read warms the server's cache for the floor and the load alike; every read
        // starts with the memory freed by the one before given back. The floor and the load take
        // turns, so that both meet the shared machine in the same state, and the ratio is the
        // median of each turn's own. The figures are medians.
        libpqFloorMs(records);
        QList<double> floors;
        QList<double> loads;
        QList<double> ratios;
        for (int k = 0; k < repeats; ++k) {
            malloc_trim(0);
            floors << libpqFloorMs(records);
            // The list of the last load is freed here, not in the next one.
            QApplication::processEvents();
            malloc_trim(0);
            const qint64 rssBefore = residentKb();
            QElapsedTimer timer;
            timer.start();
            f->reload();
            loads << double(timer.nsecsElapsed()) / 1e6;
            ratios << loads.last() / floors.last();
            if (k == 0)
                result->rssGrowthMb = double(residentKb() - rssBefore) / 1024.0;
            if (!checkShows(records, makeRecord(records - 1).nome))
                return false;
        }
        result->floorMs = median(floors);
        result->ratio = median(ratios);
        result->loadMs = median(loads);
        if (!RecordFormat::sameTexts(accessRecords.first(), makeRecord(records - 1)) ||
            !RecordFormat::sameTexts(accessRecords.last(), makeRecord(0))) {
            fail("the records read are not those written");
            return false;
        }
        QApplication::processEvents();

        result->itemsMs = itemsOnlyMs();
        malloc_trim(0);
        QApplication::processEvents();

        QList<double> boxes, saves, updates, moves, deletes;
        for (int k = 0; k < repeats; ++k) {
            boxes << measureBox();
            const int shown = int(accessRecords.size());
            if (!save(shown, k, &saves) || !update(shown + 1, k, &updates) ||
                !move(shown + 1, k, &moves) || !remove(shown + 1, k, &deletes))
                return false;
        }
        result->boxMs = median(boxes);
        result->saveMs = median(saves);
        result->updateMs = median(updates);
        result->moveMs = median(moves);
        result->deleteMs = median(deletes);
        result->savedId = savedIds.join(QLatin1Char(' '));
        return true;
    }

    // The tasks that walk a whole table, each with the window's longest pause while it runs.
    QList<Task> tasks(int records)
    {
        QList<Task> done;
        QElapsedTimer timer;
        // A window opened on the table, as after the login: its first screen, then all of it.
        Task first{"login: first screen"};
        Task whole{"login: whole list"};
        // As a new start of the program: no window, no list.
        f.reset();
        freeTheList();
        const qint64 rssBefore = residentKb();
        bool shown = false;
        first.pauseMs = longestPauseDuring([&] {
            timer.start();
            f = std::make_unique<WindowFixture>(
                QStringLiteral("admin"), QStringLiteral("Benchmark"), QStringLiteral("admin"),
                WindowFixture::FirstLoad::DontWait);
            QObject::connect(f->window.get(), &Zandrel::listShown, [&] {
                if (!shown)
                    first.ms = double(timer.nsecsElapsed()) / 1e6;
                shown = true;
            });
            f->window->showMaximized();
            f->waitForLoad();
            whole.ms = double(timer.nsecsElapsed()) / 1e6;
        });
        whole.pauseMs = first.pauseMs;
        QTest::qWait(200);
        malloc_trim(0);
        const qint64 rss = residentKb();
        if (f->rowCount() != records)
            fail("the window opened does not hold every record");
        whole.floor = QStringLiteral("4 COPY streams %1 ms; RSS %2 MB after it, %3 MB before")
                          .arg(parallelCopyFloorMs(records, 4), 0, 'f', 0)
                          .arg(double(rss) / 1024.0, 0, 'f', 0)
                          .arg(double(rssBefore) / 1024.0, 0, 'f', 0);
        done << first << whole;

        Task reload{"reload (F5)"};
        reload.pauseMs = longestPauseDuring([&] {
            timer.start();
            f->reload();
            reload.ms = double(timer.nsecsElapsed()) / 1e6;
        });
        done << reload;

        // A data subject's visits by each key, the oldest visitor's.
        const AccessRecord oldest = makeRecord(0);
        const std::pair<const char *, std::pair<DataSubjectSearch::Key, QString>> keys[] = {
            {"data subject by phone", {DataSubjectSearch::Key::Phone, oldest.telefone}},
            {"data subject by e-mail", {DataSubjectSearch::Key::Email, oldest.email}},
            {"data subject by name", {DataSubjectSearch::Key::Name, oldest.nome}}};
        for (const auto &[name, key] : keys) {
            Task lookup{name};
            lookup.pauseMs = longestPauseDuring([&] {
                bool ok = false;
                QString error;
                timer.start();
                const QList<AccessRecord> found =
                    DataSubjectSearch::find(key.first, key.second, &ok, &error);
                lookup.ms = double(timer.nsecsElapsed()) / 1e6;
                if (!ok || found.isEmpty())
                    fail("the data subject's lookup found nothing");
            });
            done << lookup;
        }

        // Every row exported, as the search bar's button writes them.
        QTemporaryDir dir;
        Task exported{"CSV export, every row"};
        exported.pauseMs = longestPauseDuring([&] {
            bool stopped = false;
            QString error;
            timer.start();
            if (!CsvExport::writeInBackground(f->window.get(), accessRecords,
                                              dir.filePath(QStringLiteral("acessos.csv")), {},
                                              &stopped, &error))
                fail("the export failed");
            exported.ms = double(timer.nsecsElapsed()) / 1e6;
        });
        exported.floor =
            QStringLiteral("\\copy %1 ms")
                .arg(copyToFileFloorMs(dir.filePath(QStringLiteral("copy.csv"))), 0, 'f', 0);
        done << exported;
        return done;
    }

private:
    static void freeTheList()
    {
        accessRecords = QList<AccessRecord>();
        // The lists of the last window are freed on the pool.
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        malloc_trim(0);
    }

    // One notice box built, shown, answered at once and closed: its building and closing are part
    // of a write's time.
    double measureBox()
    {
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        QElapsedTimer timer;
        timer.start();
        showMessage(f->window.get(), QStringLiteral("Sucesso"),
                    QStringLiteral("Novo cadastro salvo com sucesso!"), QMessageBox::Information);
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // A visitor arriving now, with a camera photo and an id drawn from the clock.
    bool save(int records, int k, QList<double> *times)
    {
        AccessRecord added = makeRecord(records);
        added.id = RecordId::draw(QDateTime::currentMSecsSinceEpoch());
        added.data_entrada =
            firstEntry.addYears(5).addSecs(2 * k).toString(RecordFormat::dateTimeFormat);
        added.imagem = makePhoto(1, QSize(640, 480));
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        const Clock::time_point start = Clock::now();
        const bool stored = f->window->insertRecord(added);
        *times << writeMs(start, answerer);
        if (!stored || !confirmed(answerer))
            return false;
        savedIds << accessRecords.first().id;
        return checkShows(records + 1, added.nome);
    }

    // A correction of a record in the middle of the list: it keeps its place.
    bool update(int records, int k, QList<double> *times)
    {
        const int row = records / 2 + k;
        AccessRecord changed = accessRecords.at(row);
        changed.nome = QStringLiteral("Visitante Corrigido");
        changed.imagem = loadRecordPhoto(changed.id);
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        const Clock::time_point start = Clock::now();
        const bool stored = f->window->updateRecord(changed);
        *times << writeMs(start, answerer);
        if (!stored || !confirmed(answerer))
            return false;
        if (f->cell(row, 0) != changed.nome) {
            fail("the updated record is not shown in its row");
            return false;
        }
        return checkShows(records, accessRecords.first().nome);
    }

    // An entry time corrected to the newest: the record moves from the middle to row 0.
    bool move(int records, int k, QList<double> *times)
    {
        const int row = records / 2 - 1 - k;
        AccessRecord changed = accessRecords.at(row);
        changed.data_entrada =
            firstEntry.addYears(5).addSecs(2 * k + 1).toString(RecordFormat::dateTimeFormat);
        changed.imagem = loadRecordPhoto(changed.id);
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        const Clock::time_point start = Clock::now();
        const bool stored = f->window->updateRecord(changed);
        *times << writeMs(start, answerer);
        if (!stored || !confirmed(answerer))
            return false;
        return checkShows(records, changed.nome);
    }

    // The record in the middle of the list deleted, as its row's button does, from the moment
    // the operator confirms.
    bool remove(int records, int k, QList<double> *times)
    {
        const int row = records / 2 + k + 1;
        const QString id = accessRecords.at(row).id;
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(QStringLiteral("Sim, Excluir")).click(successButton);
        f->window->deleteRecord(id, accessRecords.at(row).data_entrada);
        if (answerer.boxes.size() != 2 || answerer.boxes.at(1).title != QLatin1String("Sucesso")) {
            fail("the delete was not confirmed");
            return false;
        }
        *times << writeMs(answerer.boxes.at(0).answeredAt, answerer, 1);
        if (loadedIds().contains(id)) {
            fail("the deleted record is still listed");
            return false;
        }
        return checkShows(records - 1, accessRecords.first().nome);
    }

    bool confirmed(const ModalAnswerer &answerer)
    {
        if (answerer.boxes.size() == 1 && answerer.boxes.first().title == QLatin1String("Sucesso"))
            return true;
        const QString seen =
            answerer.boxes.isEmpty()
                ? QString()
                : answerer.boxes.first().title + QStringLiteral(": ") + answerer.boxes.first().text;
        fail(qPrintable(QStringLiteral("the write was not confirmed: ") + seen));
        return false;
    }

    // Whether the table holds `rows` rows and the details panel shows row 0, whose name is given.
    bool checkShows(int rows, const QString &firstName)
    {
        if (f->rowCount() != rows || accessRecords.size() != rows) {
            fail("the table does not hold every record");
            return false;
        }
        if (rows == 0)
            return true;
        if (f->cell(0, 0) != firstName || f->selectedRow() != 0) {
            fail("row 0 is not the newest record, selected");
            return false;
        }
        if (f->photoLabel->pixmap().isNull()) {
            fail("the details panel shows no photo");
            return false;
        }
        return true;
    }

    std::unique_ptr<WindowFixture> f;
    QStringList savedIds;
};

bool parseSizes(const QString &text, QList<int> *sizes)
{
    sizes->clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 2 || n > 5000000)
            return false;
        sizes->append(n);
    }
    return !sizes->isEmpty();
}

void usage()
{
    std::fprintf(stderr,
                 "usage: zandrel_bench [--sizes N[,N...]]\n"
                 "  default sizes 1000,10000,100000; up to %d records get 640x480 "
                 "photos, more get 160x120\n"
                 "  database: the settings' server (ZANDREL_CONFIG), database %s\n",
                 largePhotoLimit, qPrintable(benchDatabase));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<int> sizes = {1000, 10000, 100000};
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString value;
        if (arg == QLatin1String("--sizes") && i + 1 < args.size())
            value = args.at(++i);
        else if (arg.startsWith(QLatin1String("--sizes=")))
            value = arg.mid(8);
        else {
            usage();
            return arg == QLatin1String("--help") ? 0 : 2;
        }
        if (!parseSizes(value, &sizes)) {
            usage();
            return 2;
        }
    }

    TestVideo::useNoCamera();
    TestDatabase::useOwnDatabase(benchDatabase);
    bool connected = false;
    {
        // A failed connection shows its box before it returns.
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        connected = TestDatabase::connect();
    }
    if (!connected) {
        fail("cannot connect to the database");
        return 1;
    }
    TestDatabase::reset();

    {
        Bench bench;
        if (failures)
            return 1;
        std::printf("%9s %-8s %9s %8s %6s %9s %8s %8s %8s %8s %8s %8s\n", "records", "photo",
                    "libpq ms", "load ms", "ratio", "items ms", "RSS MB", "save ms", "update ms",
                    "move ms", "delete ms", "box ms");
        std::fflush(stdout);
        QStringList taskTables;
        for (int records : std::as_const(sizes)) {
            Result r;
            if (!bench.run(records, &r))
                break;
            std::printf(
                "%9d %-8s %9.1f %8.1f %6.2f %9.1f %8.1f %8.1f %9.1f %8.1f %9.1f %8.1f\n", r.records,
                qPrintable(QStringLiteral("%1x%2").arg(r.photo.width()).arg(r.photo.height())),
                r.floorMs, r.loadMs, r.ratio, r.itemsMs, r.rssGrowthMb, r.saveMs, r.updateMs,
                r.moveMs, r.deleteMs, r.boxMs);
            std::fflush(stdout);
            std::fprintf(stderr, "saved as %s\n", qPrintable(r.savedId));
            taskTables << QStringLiteral("\nTasks at %L1 records (time, and the window's longest "
                                         "pause of its 10 ms timer meanwhile):\n")
                              .arg(records);
            for (const Task &task : bench.tasks(records))
                taskTables << QStringLiteral("  %1 %2 ms, pause %3 ms %4\n")
                                  .arg(QString::fromLatin1(task.name), -26)
                                  .arg(task.ms, 8, 'f', 1)
                                  .arg(task.pauseMs, 5)
                                  .arg(task.floor.isEmpty()
                                           ? QString()
                                           : QStringLiteral("(floor: ") + task.floor + u')');
        }
        for (const QString &table : std::as_const(taskTables))
            std::printf("%s", qPrintable(table));
    }
    TestDatabase::disconnect();
    TestDatabase::dropDatabase(benchDatabase);
    return failures ? 1 : 0;
}
