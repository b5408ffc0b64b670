// Measures the gatehouse day's hot paths: one search keystroke filtering the records in memory,
// the returning-visitor lookup against a full database, and in the real main window over the same
// database one keystroke's filter and the "No local agora" switch, each up to the table showing
// its rows. It prints its figures and checks only that the answers are right; the targets are
// printed beside them, never enforced.
#include "BenchFigures.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/RecordsFilterModel.h"
#include "search/RecordFilter.h"
#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"
#include "storage/VisitorLookup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("zandrel_gatehouse_bench");
constexpr double keystrokeTargetMs = 50.0;
constexpr double lookupTargetMs = 20.0;
constexpr double switchTargetMs = 50.0;

// Visits per phone and per plate come from these many distinct visitors and vehicles, so that a
// returning visitor has several earlier visits to choose the newest from.
constexpr int phoneVisitors = 30000;
constexpr int plateVehicles = 40000;

// Row g of the fill: the entry is g minutes after the first, so a higher g is a newer visit.
// Every row gets the same small photo; the rows the lookups find get a camera-sized one after.
const char *const fillRows =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem) SELECT 'BX-' || g, 'Visitante ' || g, "
    "'(11) 9' || substr(lpad((g % :phones)::text, 8, '0'), 1, 4) || '-' || "
    "substr(lpad((g % :phones)::text, 8, '0'), 5, 4), 'visitante' || g || '@exemplo.com.br', "
    "'AB' || chr(65 + (g % :plates) / 10000) || '-' || lpad((g % :plates % 10000)::text, 4, '0'), "
    "'Onix', timestamp '2024-01-01 08:00' + g * interval '1 minute', "
    "timestamp '2024-01-01 08:45' + g * interval '1 minute', 'AUTHORIZED', :photo "
    "FROM generate_series(1, :rows) AS g";
const char *const setPhoto = "UPDATE ControleAcesso SET imagem = :photo WHERE id = :id";
// One visit in three has left, so the on-site choice shows two thirds of the rows.
const char *const markDepartures = "UPDATE ControleAcesso SET status = 'FINALIZADO' "
                                   "WHERE CAST(substr(id, 4) AS INTEGER) % 3 = 0";
const char *const analyze = "ANALYZE ControleAcesso";

int failures = 0;

void fail(const QString &what)
{
    std::fprintf(stderr, "gatehouse_bench: %s\n", qPrintable(what));
    ++failures;
}

QString phoneOf(int g)
{
    const QString digits = QStringLiteral("%1").arg(g % phoneVisitors, 8, 10, QLatin1Char('0'));
    return QStringLiteral("(11) 9") + digits.left(4) + u'-' + digits.mid(4);
}

QString plateOf(int g)
{
    const int q = g % plateVehicles;
    return QStringLiteral("AB") + QChar(u'A' + q / 10000) + u'-' +
           QStringLiteral("%1").arg(q % 10000, 4, 10, QLatin1Char('0'));
}

// The newest row of the fill, up to `rows`, with the same value of g modulo `period`.
int newestWithSame(int g, int period, int rows)
{
    const int residue = g % period;
    return residue + (rows - residue) / period * period;
}

// Visitor names and models of varied length and accents, none of them a person's.
const QStringList kinds = {QStringLiteral("Visitante"),
                           QStringLiteral("Entregador"),
                           QStringLiteral("Prestador de Serviço"),
                           QStringLiteral("Técnico de Manutenção"),
                           QStringLiteral("Motorista de Aplicativo"),
                           QStringLiteral("Convidado do Apartamento")};
const QStringList models = {QStringLiteral("Onix"),       QStringLiteral("HB20"),
                            QStringLiteral("Gol"),        QStringLiteral("Corolla"),
                            QStringLiteral("Citroën C3"), QStringLiteral("Strada")};

AccessRecord memoryRecord(int g)
{
    AccessRecord r;
    r.id = QStringLiteral("#TX-%1").arg(g);
    r.nome = QStringLiteral("%1 %2").arg(kinds.at(g % kinds.size())).arg(g);
    r.telefone = phoneOf(g);
    r.email = QStringLiteral("visitante%1@exemplo.com.br").arg(g);
    r.placa = plateOf(g);
    r.modelo = models.at(g % models.size());
    const QDateTime entry = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(g) * 60);
    r.data_entrada = entry.toString(RecordFormat::dateTimeFormat);
    r.data_saida = entry.addSecs(45 * 60).toString(RecordFormat::dateTimeFormat);
    r.status = QStringLiteral("AUTHORIZED");
    return r;
}

// A camera-sized photo whose JPEG is as large as a real one: gradients and noise.
QByteArray cameraPhoto(int seed)
{
    QImage image(640, 480, QImage::Format_RGB32);
    quint32 state = 0x9e3779b9u * quint32(seed + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28) - 8;
            line[x] = qRgb((x * 255 / 640 + noise) & 0xff, (y * 255 / 480 + seed) & 0xff,
                           ((x + y) / 5 - noise) & 0xff);
        }
    }
    return RecordFormat::encodePhoto(image);
}

const char *verdict(double ms, double target)
{
    return ms < target ? "within" : "OVER";
}

// Types each query one character at a time, as the operator would, and times every keystroke:
// preparing the query and filtering every record.
void benchSearch(int records, int rounds)
{
    QList<AccessRecord> list;
    list.reserve(records);
    for (int g = records; g >= 1; --g)
        list << memoryRecord(g);

    QElapsedTimer timer;
    timer.start();
    RecordFilter filter(list);
    const double keysMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("search: %d records in memory; building their keys once: %.1f ms\n", records,
                keysMs);

    // A name with accents typed without them, one that no record has, a plate and a phone typed
    // in other forms than stored, two words, an id.
    const QStringList typed = {QStringLiteral("tecnico 4"),
                               QStringLiteral("JOSÉ"),
                               QStringLiteral("aba012"),
                               QStringLiteral("900001234"),
                               QStringLiteral("citroen convidado"),
                               QStringLiteral("#tx-99")};
    std::vector<double> all;
    std::printf("  %-22s %10s %10s %10s %9s\n", "keystroke", "median ms", "p95 ms", "max ms",
                "matches");
    for (const QString &text : typed) {
        for (int length = 1; length <= text.size(); ++length) {
            const QString query = text.left(length);
            if (query.endsWith(u' '))
                continue;
            std::vector<double> times;
            qsizetype matches = 0;
            for (int round = 0; round < rounds; ++round) {
                timer.restart();
                const QList<int> rows = filter.matchingRows(SearchQuery(query));
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
                matches = rows.size();
            }
            const Spread s = spreadOf(times);
            all.insert(all.end(), times.begin(), times.end());
            std::printf("  %-22s %10.2f %10.2f %10.2f %9lld\n", qPrintable(u'"' + query + u'"'),
                        s.median, s.p95, s.max, static_cast<long long>(matches));
        }
    }
    // Correctness, so that a fast but wrong filter does not pass unseen.
    const QList<int> one = filter.matchingRows(SearchQuery(memoryRecord(records / 2).id));
    if (!one.contains(records - records / 2))
        fail(QStringLiteral("the search does not find a record by its id"));
    const Spread s = spreadOf(all);
    std::printf("search keystroke over %d records: median %.2f ms, p95 %.2f ms, max %.2f ms "
                "(target < %.0f ms: %s)\n\n",
                records, s.median, s.p95, s.max, keystrokeTargetMs,
                verdict(s.p95, keystrokeTargetMs));
}

struct Lookup {
    QString telefone;
    QString placa;
    int expected = 0; // row g of the fill, 0 for none
};

// Fills the database, then times lookups of returning visitors and of new ones.
void benchLookup(int records, int lookups)
{
    TestDatabase::reset();
    QElapsedTimer timer;
    timer.start();
    const QByteArray smallPhoto = RecordFormat::encodePhoto(
        QImage::fromData(cameraPhoto(0))
            .scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!TestDatabase::exec(QString::fromLatin1(fillRows),
                            {{QStringLiteral(":phones"), phoneVisitors},
                             {QStringLiteral(":plates"), plateVehicles},
                             {QStringLiteral(":photo"), smallPhoto},
                             {QStringLiteral(":rows"), records}})) {
        fail(QStringLiteral("filling the database failed"));
        return;
    }

    QRandomGenerator random(20260314);
    std::vector<Lookup> byPhone, byPlate, byBoth, misses;
    for (int i = 0; i < lookups; ++i) {
        const int g = 1 + int(random.bounded(records));
        const int phoneRow = newestWithSame(g, phoneVisitors, records);
        const int plateRow = newestWithSame(g, plateVehicles, records);
        byPhone.push_back({phoneOf(g), QString(), phoneRow});
        byPlate.push_back({QString(), plateOf(g).toLower().remove(u'-'), plateRow});
        byBoth.push_back({phoneOf(g), plateOf(g), std::max(phoneRow, plateRow)});
        misses.push_back({QStringLiteral("(21) 98888-%1").arg(1000 + i),
                          QStringLiteral("ZZZ-%1").arg(1000 + i), 0});
    }
    // The visits found carry a camera-sized photo, so decoding it is measured too.
    QList<int> photographed;
    for (const std::vector<Lookup> *set : {&byPhone, &byPlate, &byBoth}) {
        for (const Lookup &l : *set)
            photographed << l.expected;
    }
    std::sort(photographed.begin(), photographed.end());
    photographed.erase(std::unique(photographed.begin(), photographed.end()), photographed.end());
    for (int g : photographed) {
        if (!TestDatabase::exec(QString::fromLatin1(setPhoto),
                                {{QStringLiteral(":photo"), cameraPhoto(g)},
                                 {QStringLiteral(":id"), QStringLiteral("BX-%1").arg(g)}}))
            fail(QStringLiteral("storing a photo failed"));
    }
    TestDatabase::exec(QString::fromLatin1(analyze));
    std::printf("lookup: %d records in the database (filled in %.1f s), %lld with a 640x480 "
                "photo of %.0f kB\n",
                records, double(timer.elapsed()) / 1000.0,
                static_cast<long long>(photographed.size()),
                double(cameraPhoto(1).size()) / 1024.0);

    std::vector<double> found;
    std::printf("  %-22s %10s %10s %10s\n", "lookup", "median ms", "p95 ms", "max ms");
    const auto run = [&](const char *name, const std::vector<Lookup> &set) {
        std::vector<double> times;
        for (const Lookup &l : set) {
            timer.restart();
            const std::optional<AccessRecord> visit =
                VisitorLookup::findLatest(l.telefone, l.placa);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            const QString expected =
                l.expected ? QStringLiteral("BX-%1").arg(l.expected) : QString();
            const QString got = visit ? visit->id : QString();
            if (got != expected)
                fail(QStringLiteral("%1 found \"%2\" instead of \"%3\"")
                         .arg(QLatin1String(name), got, expected));
            else if (visit && visit->imagem.size() != QSize(640, 480))
                fail(QStringLiteral("%1 found no decoded photo").arg(QLatin1String(name)));
        }
        const Spread s = spreadOf(times);
        std::printf("  %-22s %10.2f %10.2f %10.2f\n", name, s.median, s.p95, s.max);
        return times;
    };
    // Warms the connection and the server's plan first, as the desk's first lookup of the day.
    VisitorLookup::findLatest(byPhone.front().telefone, QString());
    for (const auto &[name, set] :
         {std::pair<const char *, const std::vector<Lookup> *>{"by phone", &byPhone},
          {"by plate", &byPlate},
          {"by phone and plate", &byBoth}}) {
        const std::vector<double> times = run(name, *set);
        found.insert(found.end(), times.begin(), times.end());
    }
    const Spread missed = spreadOf(run("new visitor (no match)", misses));
    const Spread s = spreadOf(found);
    std::printf("recall lookup over %d records: median %.2f ms, p95 %.2f ms, max %.2f ms "
                "(target < %.0f ms: %s); no match: median %.2f ms\n",
                records, s.median, s.p95, s.max, lookupTargetMs, verdict(s.p95, lookupTargetMs),
                missed.median);
}

// The rows the filter lets through, as the table shows them; -1 unless the view has exactly as
// many rows as the filter.
int shownRows(const WindowFixture &fixture, const RecordsFilterModel *filter)
{
    const int rows = filter->rowCount();
    return fixture.table->model()->rowCount() == rows ? rows : -1;
}

// Times a change of what the window shows up to the table being drawn with it: the change, then
// the view's own deferred layout and paint.
template <typename Change>
double timeShown(WindowFixture &fixture, Change change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    fixture.table->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The main window over the database that benchLookup filled: each keystroke of a search through
// the window's own filter and table, and the switch between every record and those on site.
void benchWindow(int records, int rounds)
{
    TestDatabase::exec(QString::fromLatin1(markDepartures));
    TestVideo::useNoCamera();
    QElapsedTimer timer;
    timer.start();
    WindowFixture fixture;
    if (!fixture.show()) {
        fail(QStringLiteral("the main window did not come up"));
        return;
    }
    auto *filter = qobject_cast<RecordsFilterModel *>(fixture.table->model());
    QPushButton *allButton = nullptr;
    QPushButton *onSiteButton = nullptr;
    for (QPushButton *button : fixture.window->findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("Todos")))
            allButton = button;
        else if (button->text().startsWith(QStringLiteral("No local agora")))
            onSiteButton = button;
    }
    if (!filter || !allButton || !onSiteButton || filter->allCount() != records) {
        fail(QStringLiteral("the window shows no filter, no on-site button or not every record"));
        return;
    }
    std::printf("window: %d records loaded and shown in %.1f ms, %d on site\n", records,
                double(timer.elapsed()), filter->onSiteCount());

    const QStringList typed = {QStringLiteral("visitante 4"), QStringLiteral("aba-01"),
                               QStringLiteral("90001"), QStringLiteral("bx-4")};
    std::printf("  %-22s %10s %10s %10s %9s\n", "keystroke in the window", "median ms", "p95 ms",
                "max ms", "rows");
    std::vector<double> keystrokes;
    for (const QString &text : typed) {
        for (int length = 1; length <= text.size(); ++length) {
            const QString query = text.left(length);
            if (query.endsWith(u' '))
                continue;
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round) {
                // From the previous keystroke's text, as typing goes.
                filter->setSearchText(text.left(length - 1));
                QCoreApplication::processEvents();
                times.push_back(timeShown(fixture, [&] { filter->setSearchText(query); }));
            }
            const Spread s = spreadOf(times);
            keystrokes.insert(keystrokes.end(), times.begin(), times.end());
            std::printf("  %-22s %10.2f %10.2f %10.2f %9d\n", qPrintable(u'"' + query + u'"'),
                        s.median, s.p95, s.max, shownRows(fixture, filter));
        }
        // Erasing the search shows every record again.
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            filter->setSearchText(text);
            QCoreApplication::processEvents();
            times.push_back(timeShown(fixture, [&] { filter->setSearchText(QString()); }));
        }
        const Spread s = spreadOf(times);
        keystrokes.insert(keystrokes.end(), times.begin(), times.end());
        std::printf("  %-22s %10.2f %10.2f %10.2f %9d\n", "(search erased)", s.median, s.p95, s.max,
                    shownRows(fixture, filter));
    }
    if (shownRows(fixture, filter) != records)
        fail(QStringLiteral("an erased search does not show every record"));

    std::vector<double> switches;
    std::printf("  %-22s %10s %10s %10s %9s\n", "switch", "median ms", "p95 ms", "max ms", "rows");
    for (const QString &search : {QString(), QStringLiteral("aba-0")}) {
        filter->setSearchText(search);
        QCoreApplication::processEvents();
        for (const bool onSite : {true, false}) {
            std::vector<double> times;
            int rows = 0;
            QPushButton *from = onSite ? allButton : onSiteButton;
            QPushButton *to = onSite ? onSiteButton : allButton;
            for (int round = 0; round < rounds; ++round) {
                from->click();
                QCoreApplication::processEvents();
                times.push_back(timeShown(fixture, [&] { to->click(); }));
                rows = shownRows(fixture, filter);
            }
            const Spread s = spreadOf(times);
            switches.insert(switches.end(), times.begin(), times.end());
            const QString name =
                (onSite ? QStringLiteral("to on site") : QStringLiteral("to all")) +
                (search.isEmpty() ? QString() : QStringLiteral(", searched"));
            std::printf("  %-22s %10.2f %10.2f %10.2f %9d\n", qPrintable(name), s.median, s.p95,
                        s.max, rows);
            if (search.isEmpty() && rows != (onSite ? filter->onSiteCount() : records))
                fail(QStringLiteral("the choice does not show the records it names"));
        }
    }
    const Spread k = spreadOf(keystrokes);
    const Spread w = spreadOf(switches);
    std::printf("window keystroke over %d records: median %.2f ms, p95 %.2f ms, max %.2f ms "
                "(target < %.0f ms: %s)\n",
                records, k.median, k.p95, k.max, keystrokeTargetMs,
                verdict(k.max, keystrokeTargetMs));
    std::printf("window \"No local agora\" switch over %d records: median %.2f ms, p95 %.2f ms, "
                "max %.2f ms (target < %.0f ms: %s)\n",
                records, w.median, w.p95, w.max, switchTargetMs, verdict(w.max, switchTargetMs));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int records = 100000;
    int rounds = 15;
    int lookups = 200;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (!positiveArgument(args, &i, QStringLiteral("--records"), &records) &&
            !positiveArgument(args, &i, QStringLiteral("--rounds"), &rounds) &&
            !positiveArgument(args, &i, QStringLiteral("--lookups"), &lookups)) {
            std::fprintf(stderr,
                         "usage: gatehouse_bench [--records N] [--rounds N] "
                         "[--lookups N]\n  defaults 100000 records, 15 rounds per "
                         "keystroke, 200 lookups of each kind\n  database: the "
                         "settings' server (ZANDREL_CONFIG), database %s\n",
                         qPrintable(benchDatabase));
            return 2;
        }
    }

    benchSearch(records, rounds);

    TestDatabase::useOwnDatabase(benchDatabase);
    bool connected = false;
    {
        // A failed connection shows its box before it returns.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        connected = TestDatabase::connect();
    }
    if (!connected) {
        fail(QStringLiteral("cannot connect to the database"));
        return 1;
    }
    benchLookup(records, lookups);
    std::printf("\n");
    benchWindow(records, rounds);
    TestDatabase::disconnect();
    TestDatabase::dropDatabase(benchDatabase);
    return failures ? 1 : 0;
}
