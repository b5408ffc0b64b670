// Measures the main window's record loading: the full load up to the details of row 0, one insert
// with its reload, and the resident memory a load adds. Filling the database is not measured.
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "storage/AccessRecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <cstdio>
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
constexpr int baseImageCount = 8;
constexpr int rowsPerInsert = 64;
constexpr int maxFillers = 12;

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
QImage makeBaseImage(int k, QSize size)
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

QImage makePhoto(const std::vector<QImage> &bases, int number, QSize size)
{
    QImage photo = bases[size_t(number) % bases.size()].copy();
    QPainter painter(&photo);
    const quint32 hash = quint32(number) * 2654435761u;
    const int w = size.width();
    const int h = size.height();
    for (int shape = 0; shape < 3; ++shape) {
        const quint32 v = hash >> (shape * 8);
        painter.fillRect(int(v % quint32(w)) - w / 8, int((v >> 4) % quint32(h)) - h / 8, w / 4,
                         h / 4, QColor::fromRgb(QRgb(0xff000000u | (v * 0x01010101u))));
    }
    QFont font = painter.font();
    font.setPixelSize(h / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(photo.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    return photo;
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

// Record number i; a higher number entered later, so the newest is listed first.
AccessRecord makeRecord(int i)
{
    AccessRecord rec;
    rec.id = QStringLiteral("#TX-%1").arg(i + 1);
    rec.nome = QStringLiteral("%1 %2").arg(visitorKinds.at(i % visitorKinds.size())).arg(i);
    rec.telefone = QStringLiteral("(11) 9%1-%2").arg(1000 + i % 9000).arg(1000 + (i * 7) % 9000);
    rec.email = QStringLiteral("visitante%1@exemplo.com.br").arg(i);
    rec.placa = QStringLiteral("%1%2%3%4%5")
                    .arg(QChar(u'A' + i % 26))
                    .arg(QChar(u'A' + (i / 26) % 26))
                    .arg(QChar(u'A' + (i / 676) % 26))
                    .arg(i % 10)
                    .arg(QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
    rec.modelo = models.at(i % models.size());
    const QDateTime entry = firstEntry.addSecs(qint64(i) * 37);
    rec.data_entrada = entry.toString(RecordFormat::dateTimeFormat);
    rec.data_saida = entry.addSecs(45 * 60).toString(RecordFormat::dateTimeFormat);
    rec.status = QStringLiteral("AUTHORIZED");
    return rec;
}

QString multiRowInsert(int rows)
{
    QString sql = QStringLiteral("INSERT INTO ControleAcesso (id, nome, telefone, email, placa, "
                                 "modelo, data_entrada, data_saida, status, imagem) VALUES ");
    for (int r = 0; r < rows; ++r)
        sql += (r ? QStringLiteral(",") : QString()) +
               QStringLiteral("(?,?,?,?,?,?,CAST(? AS TIMESTAMP),CAST(? AS TIMESTAMP),?,?)");
    return sql;
}

bool insertRows(QSqlQuery &query, int first, const std::vector<QByteArray> &jpegs)
{
    int slot = 0;
    for (size_t r = 0; r < jpegs.size(); ++r) {
        const AccessRecord rec = makeRecord(first + int(r));
        query.bindValue(slot++, rec.id);
        query.bindValue(slot++, rec.nome);
        query.bindValue(slot++, rec.telefone);
        query.bindValue(slot++, rec.email);
        query.bindValue(slot++, rec.placa);
        query.bindValue(slot++, rec.modelo);
        query.bindValue(slot++, RecordFormat::toColumn(rec.data_entrada));
        query.bindValue(slot++, RecordFormat::toColumn(rec.data_saida));
        query.bindValue(slot++, rec.status);
        query.bindValue(slot++, jpegs[r]);
    }
    if (query.exec())
        return true;
    std::fprintf(stderr, "zandrel_bench: insert failed: %s\n",
                 qPrintable(query.lastError().text()));
    return false;
}

struct FillState {
    std::vector<QImage> bases;
    QSize size;
    int count = 0;
    QString database;
    std::atomic<int> nextRecord{0};
    std::atomic<qint64> photoBytes{0};
    std::atomic<bool> failed{false};
};

// One filler: its own connection and transaction, taking batches of records until none is left.
void fillBatches(FillState &state, int worker)
{
    const QString connection = QStringLiteral("zandrel-bench-fill-%1").arg(worker);
    {
        QSqlDatabase db = TestDatabase::openConnection(connection, state.database);
        bool ok = db.isOpen() && db.transaction();
        QSqlQuery full(db);
        full.prepare(multiRowInsert(rowsPerInsert));
        while (ok && !state.failed) {
            const int first = state.nextRecord.fetch_add(rowsPerInsert);
            if (first >= state.count)
                break;
            const int rows = std::min(rowsPerInsert, state.count - first);
            std::vector<QByteArray> jpegs;
            for (int r = 0; r < rows; ++r) {
                jpegs.push_back(
                    RecordFormat::encodePhoto(makePhoto(state.bases, first + r, state.size)));
                state.photoBytes += jpegs.back().size();
            }
            if (rows == rowsPerInsert) {
                ok = insertRows(full, first, jpegs);
            } else {
                QSqlQuery tail(db);
                tail.prepare(multiRowInsert(rows));
                ok = insertRows(tail, first, jpegs);
            }
        }
        if (!ok)
            state.failed = true;
        if (state.failed || !db.commit()) {
            state.failed = true;
            db.rollback();
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

// Writes `count` records with a photo each into the empty table, on every core.
bool fill(int count, QSize size, qint64 *photoBytes)
{
    FillState state;
    for (int k = 0; k < baseImageCount; ++k)
        state.bases.push_back(makeBaseImage(k, size));
    state.size = size;
    state.count = count;
    state.database = QSqlDatabase::database().databaseName();

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int workers = int(std::min(cores, unsigned(maxFillers)));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(fillBatches, std::ref(state), w);
    fillBatches(state, 0);
    for (std::thread &thread : threads)
        thread.join();
    *photoBytes = state.photoBytes;
    return !state.failed;
}

struct Result {
    int records = 0;
    QSize photo;
    double loadMs = 0;
    double insertMs = 0;
    double rssGrowthMb = 0;
};

class Bench {
public:
    Bench()
        : f(QStringLiteral("admin"), QStringLiteral("Benchmark"))
    {
        if (!f.show() || !f.photoLabel)
            fail("the window has no records table or photo label");
    }

    bool run(int records, Result *result)
    {
        result->records = records;
        result->photo = photoSizeFor(records);

        // An empty window, as after start-up on an empty table.
        TestDatabase::reset();
        f.window->loadRecords();
        QElapsedTimer fillTime;
        fillTime.start();
        qint64 photoBytes = 0;
        if (!fill(records, result->photo, &photoBytes)) {
            fail("filling the database failed");
            return false;
        }
        std::fprintf(stderr, "filled %d records, JPEG %.1f kB on average, in %.1f s\n", records,
                     records ? double(photoBytes) / records / 1024.0 : 0.0,
                     double(fillTime.elapsed()) / 1000.0);
        QApplication::processEvents();
        malloc_trim(0);

        const qint64 rssBefore = residentKb();
        QElapsedTimer timer;
        timer.start();
        f.window->loadRecords();
        result->loadMs = double(timer.nsecsElapsed()) / 1e6;
        const qint64 rssAfter = residentKb();
        result->rssGrowthMb = double(rssAfter - rssBefore) / 1024.0;

        if (!checkShows(records, makeRecord(records - 1).nome))
            return false;
        QApplication::processEvents();

        AccessRecord added = makeRecord(records);
        added.data_entrada = firstEntry.addYears(1).toString(RecordFormat::dateTimeFormat);
        added.imagem = makePhoto({makeBaseImage(0, QSize(640, 480))}, records, QSize(640, 480));
        ModalAnswerer answerer(answerAtOnce);
        answerer.click(successButton);
        timer.restart();
        const bool stored = f.window->insertRecord(added);
        result->insertMs = double(timer.nsecsElapsed()) / 1e6;
        if (!stored || answerer.boxes.size() != 1 ||
            answerer.boxes.first().title != QLatin1String("Sucesso")) {
            const QString seen =
                answerer.boxes.isEmpty() ? QString() : answerer.boxes.first().title;
            fail(qPrintable(QStringLiteral("the insert was not confirmed: ") + seen));
            return false;
        }
        if (!checkShows(records + 1, added.nome))
            return false;
        QApplication::processEvents();
        return true;
    }

    // Whether the table holds `rows` rows and the details panel shows row 0, whose name is given.
    bool checkShows(int rows, const QString &firstName)
    {
        if (f.table->rowCount() != rows) {
            fail("the table does not hold every record");
            return false;
        }
        if (rows == 0)
            return true;
        if (!f.table->item(0, 0) || f.table->item(0, 0)->text() != firstName) {
            fail("row 0 is not the newest record");
            return false;
        }
        if (f.photoLabel->pixmap().isNull()) {
            fail("the details panel shows no photo");
            return false;
        }
        return true;
    }

private:
    WindowFixture f;
};

bool parseSizes(const QString &text, QList<int> *sizes)
{
    sizes->clear();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 999998)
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
        std::printf("%9s  %-8s %10s %18s %15s\n", "records", "photo", "load ms", "insert+reload ms",
                    "RSS growth MB");
        std::fflush(stdout);
        for (int records : std::as_const(sizes)) {
            Result r;
            if (!bench.run(records, &r))
                break;
            std::printf(
                "%9d  %-8s %10.1f %18.1f %15.1f\n", r.records,
                qPrintable(QStringLiteral("%1x%2").arg(r.photo.width()).arg(r.photo.height())),
                r.loadMs, r.insertMs, r.rssGrowthMb);
            std::fflush(stdout);
        }
    }
    TestDatabase::disconnect();
    TestDatabase::dropDatabase(benchDatabase);
    return failures ? 1 : 0;
}
