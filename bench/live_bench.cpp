// Measures how fast another client's change reaches an open window holding many records: from
// the other client's commit to the list showing it, and the window's longest event-loop gap
// meanwhile; also for a burst large enough to load the whole list again.
//   live_bench [--records N] [--changes R]
#include "BenchFigures.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/LiveRecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("zandrel_live_bench");
// Qt's name for the second connection. `measure` looks it up by this name, so it must be open
// before the first call and stay registered until the last.
const QString otherName = QStringLiteral("live-bench-other");

// Ids run from R-1 to R-count, each entry one minute after the one before; with 10000 records the
// last is 2026-01-07 22:40. The cast settles the type of the bound count, since generate_series
// has several overloads.
const char *const fillRecords =
    "INSERT INTO ControleAcesso (id, nome, telefone, placa, modelo, data_entrada, status) "
    "SELECT 'R-' || n, 'Visitante ' || n, '1199999' || n, 'ABC' || n, 'Modelo', "
    "TIMESTAMP '2026-01-01 00:00' + n * INTERVAL '1 minute', 'AUTHORIZED' "
    "FROM generate_series(1, CAST(:count AS INTEGER)) AS n";

// The defaults are what a failed statement returns: not shown, which `main` counts as a failure.
struct Figure {
    double latencyMs = 0;
    double gapMs = 0;
    bool shown = false;
};

// Runs the statement as the other client, then the event loop until the window shows it.
Figure measure(const QString &sql, const std::function<bool()> &shown)
{
    Figure figure;
    QElapsedTimer sinceTick;
    QTimer ticker;
    // The gap is the longest time between two ticks. An idle loop ticks about every millisecond,
    // while a handler that blocks for 80 ms holds back the next tick and raises the gap to about
    // 80.
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figure.gapMs = std::max(figure.gapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QSqlQuery query(QSqlDatabase::database(otherName));
    if (!query.exec(sql)) {
        std::fprintf(stderr, "live_bench: %s\n", qPrintable(query.lastError().text()));
        return figure;
    }
    // The statement ran in autocommit: it is committed now.
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // Started only after the statement has run, because `exec` blocks this same thread and would
    // otherwise count as a gap. It must also be running before the first tick reads it.
    sinceTick.start();
    ticker.start();
    // The condition is tested before the time limit, so a change that appears in the last pass
    // still counts. After 10 s without it, `shown` stays false and the latency is about 10000 ms.
    while (!(figure.shown = shown()) && sinceCommit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    figure.latencyMs = double(sinceCommit.nsecsElapsed()) / 1e6;
    // The pass that showed it ran since the last tick.
    figure.gapMs = std::max(figure.gapMs, double(sinceTick.nsecsElapsed()) / 1e6);
    ticker.stop();
    return figure;
}

// Looks in the records held in memory, not in the painted table. Matching the name as well as the
// id keeps the update from being taken as shown while the list still has the inserted "Novo".
bool holds(const QString &id, const QString &nome)
{
    return std::any_of(accessRecords.cbegin(), accessRecords.cend(),
                       [&](const AccessRecord &r) { return r.id == id && r.nome == nome; });
}

bool lacks(const QString &id)
{
    return std::none_of(accessRecords.cbegin(), accessRecords.cend(),
                        [&](const AccessRecord &r) { return r.id == id; });
}

double worst(const std::vector<double> &values)
{
    // An empty vector has no largest element to dereference, hence the 0.
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int records = 10000;
    int changes = 20;
    const QStringList args = app.arguments();
    // Stops one short of the end, so a flag given last without a value is ignored and its default
    // stays. A value that is not a number becomes 0 and is refused by the check below.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--records"))
            records = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--changes"))
            changes = args[i + 1].toInt();
    }
    if (records <= 0 || changes <= 0) {
        std::fprintf(stderr, "usage: live_bench [--records N] [--changes R]\n");
        return 2;
    }

    TestDatabase::useOwnDatabase(benchDatabase);
    if (!TestDatabase::connect()) {
        std::fprintf(stderr, "live_bench: no database\n");
        return 1;
    }
    TestDatabase::reset();
    TestVideo::useNoCamera();
    // Filled before the window exists, so its first load brings in every row. The row count
    // checked after `show` also catches a fill that failed.
    TestDatabase::exec(QString::fromLatin1(fillRecords), {{QStringLiteral(":count"), records}});
    if (!TestDatabase::openConnection(otherName, benchDatabase).isOpen()) {
        std::fprintf(stderr, "live_bench: no second connection\n");
        return 1;
    }

    int failures = 0;
    {
        // The window lives in its own block so that it is destroyed before the connections it
        // works over are closed.
        WindowFixture f;
        if (!f.show() || f.rowCount() != records) {
            std::fprintf(stderr, "live_bench: the window did not show the records\n");
            return 1;
        }
        // Index 0 is insert, 1 update and 2 delete, the same order as `steps` and `names`.
        std::vector<double> latency[3], gap[3];
        for (int n = 0; n < changes; ++n) {
            const QString id = QStringLiteral("L-%1").arg(n);
            const QString name = QStringLiteral("Mudou %1").arg(n);
            // A braced list is evaluated left to right, so each change is waited for before the
            // next is sent: the update needs the inserted row, and `lacks` means something only
            // once the row has been listed. The delete leaves the table at its original size for
            // the next round.
            const Figure steps[3] = {
                measure(QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                                       "VALUES ('%1', 'Novo', '2026-03-01 10:00')")
                            .arg(id),
                        [&] { return holds(id, QStringLiteral("Novo")); }),
                measure(QStringLiteral("UPDATE ControleAcesso SET nome = '%1', "
                                       "data_entrada = '2027-01-01 10:00' WHERE id = '%2'")
                            .arg(name, id),
                        [&] { return holds(id, name); }),
                measure(QStringLiteral("DELETE FROM ControleAcesso WHERE id = '%1'").arg(id),
                        [&] { return lacks(id); }),
            };
            for (int k = 0; k < 3; ++k) {
                failures += steps[k].shown ? 0 : 1;
                latency[k].push_back(steps[k].latencyMs);
                gap[k].push_back(steps[k].gapMs);
            }
        }
        const char *names[3] = {"insert", "update", "delete"};
        std::printf("%d records, %d changes of each kind (debounce %d ms; targets: shown under "
                    "300 ms, longest event-loop gap under 200 ms)\n",
                    records, changes, LiveRecords::debounceMs);
        std::printf("%-28s %12s %12s %12s %12s\n", "change", "median ms", "worst ms", "gap med ms",
                    "gap worst ms");
        for (int k = 0; k < 3; ++k)
            std::printf("%-28s %12.1f %12.1f %12.1f %12.1f\n", names[k], median(latency[k]),
                        worst(latency[k]), median(gap[k]), worst(gap[k]));

        // Beyond the pass's limit: one full load of the list.
        const int burst = LiveRecords::reloadBeyond + 1;
        // A single statement, so all its rows arrive in one commit. R-1 is in the burst whatever
        // its size. Only existing rows are updated, so the limit is passed only when the window
        // holds at least `burst` records.
        const Figure reload = measure(
            QStringLiteral("UPDATE ControleAcesso SET nome = 'Lote' WHERE id IN (SELECT 'R-' || n "
                           "FROM generate_series(1, %1) AS n)")
                .arg(burst),
            [] { return holds(QStringLiteral("R-1"), QStringLiteral("Lote")); });
        failures += reload.shown ? 0 : 1;
        // There is one sample, so the worst columns have nothing to show.
        std::printf("%-28s %12.1f %12s %12.1f %12s\n",
                    qPrintable(QStringLiteral("burst of %1: full reload").arg(burst)),
                    reload.latencyMs, "-", reload.gapMs, "-");
    }
    // Qt wants no query left on a connection being removed; those in `measure` were local and are
    // gone. PostgreSQL refuses a plain drop while sessions are connected, so both connections are
    // closed before it.
    QSqlDatabase::removeDatabase(otherName);
    TestDatabase::disconnect();
    TestDatabase::dropDatabase(benchDatabase);
    if (failures)
        std::fprintf(stderr, "live_bench: %d changes were not shown within 10 s\n", failures);
    // Only changes that were not shown affect the exit code; missing the printed targets does not.
    return failures ? 1 : 0;
}
