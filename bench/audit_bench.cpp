// Measures the audit dialog on a large trail: from building the dialog to its first rows painted,
// the next page as the view scrolls, a search that matches nothing (every row read), and the
// check of the whole hash chain. Filling the trail is timed apart and not part of the figures.
//   audit_bench [--events N] [--runs R]
#include "AuditRows.h"
#include "BenchFigures.h"
#include "PauseClock.h"
#include "TestDatabase.h"
#include "audit/AuditChain.h"
#include "audit/ChainCheckTask.h"
#include "audit/ui/AuditDialog.h"
#include "audit/ui/AuditLogModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("zandrel_audit_bench");

// Notes the first paint of the table's rows.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QTableView *table)
        : table(table)
    {
        table->viewport()->installEventFilter(this);
    }

    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && table->model()->rowCount() > 0)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *table;
};

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int events = 100000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--events"))
            events = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    if (events <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: audit_bench [--events N] [--runs R]\n");
        return 2;
    }

    TestDatabase::useOwnDatabase(benchDatabase);
    if (!TestDatabase::connect()) {
        std::fprintf(stderr, "audit_bench: no database\n");
        return 1;
    }
    TestDatabase::reset();
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!AuditRows::fill(events)) {
        std::fprintf(stderr, "audit_bench: filling the trail failed\n");
        return 1;
    }
    std::printf("audit trail of %d events filled in %.0f ms\n", events, ms(fillTimer));
    TestDatabase::exec(QStringLiteral("VACUUM ANALYZE Auditoria"));

    std::vector<double> opening, nextPage, search;
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        AuditDialog dialog;
        auto *table = dialog.findChild<QTableView *>();
        PaintWatch watch(table);
        dialog.show();
        while (!watch.painted && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        opening.push_back(ms(timer));
        if (!watch.painted || dialog.logModel()->rowCount() != AuditLogModel::pageSize)
            ++failures;

        timer.restart();
        table->scrollToBottom();
        QCoreApplication::processEvents();
        nextPage.push_back(ms(timer));
        if (dialog.logModel()->rowCount() != 2 * AuditLogModel::pageSize)
            ++failures;

        timer.restart();
        auto *searchEdit = dialog.findChild<QLineEdit *>();
        searchEdit->setText(QStringLiteral("nada-aqui"));
        QTest::keyClick(searchEdit, Qt::Key_Return);
        search.push_back(ms(timer));
        if (dialog.logModel()->rowCount() != 0)
            ++failures;
    }

    QSqlDatabase db = QSqlDatabase::database();
    QElapsedTimer chainTimer;
    chainTimer.start();
    const AuditChain::Check check = AuditChain::verify(db);
    const double chain = ms(chainTimer);
    if (!check.intact() || check.checked != events)
        ++failures;

    // The floor of a check: the server computing every row's digest in one statement, the
    // content hashed as the trail's trigger hashes it; on one backend, as the check's session
    // computes them, and with the planner's parallel workers.
    const QString digests =
        QStringLiteral("SELECT count(*) FROM Auditoria WHERE hash = encode(sha256(convert_to("
                       "jsonb_build_array(id, to_char(momento AT TIME ZONE 'UTC', "
                       "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), operador, estacao, acao, registro, "
                       "antes, depois, hash_anterior)::text, 'UTF8')), 'hex')");
    const auto timedDigests = [&](bool parallel) {
        TestDatabase::exec(parallel ? QStringLiteral("RESET max_parallel_workers_per_gather")
                                    : QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        QElapsedTimer timer;
        timer.start();
        if (TestDatabase::scalar(digests).toInt() != events)
            ++failures;
        return ms(timer);
    };
    const double floor = timedDigests(false);
    const double parallelFloor = timedDigests(true);

    // The audit window's checks, on their own thread: the whole trail, then only the events
    // after the one verified, and the window's longest pause during each.
    const auto windowCheck = [&failures](bool whole, double *taken) {
        return longestPauseDuring([&] {
            QElapsedTimer timer;
            timer.start();
            ChainCheckTask task(whole);
            QFuture<AuditLog::Verdict> verdict = task.future();
            if (!QTest::qWaitFor([&] { return verdict.isFinished(); }, 600000) ||
                !verdict.result().chain.intact())
                ++failures;
            *taken = ms(timer);
        });
    };
    double wholeMs = 0;
    double sinceMs = 0;
    const qint64 wholePause = windowCheck(true, &wholeMs);
    if (!AuditRows::fill(1000))
        ++failures;
    const qint64 sincePause = windowCheck(false, &sinceMs);

    std::printf("runs: %d (median, then best)\n", runs);
    std::printf("  dialog open to first rows painted: %7.1f ms  %7.1f ms\n", median(opening),
                *std::min_element(opening.begin(), opening.end()));
    std::printf("  next page while scrolling:         %7.1f ms  %7.1f ms\n", median(nextPage),
                *std::min_element(nextPage.begin(), nextPage.end()));
    std::printf("  search matching nothing:           %7.1f ms  %7.1f ms\n", median(search),
                *std::min_element(search.begin(), search.end()));
    std::printf("  hash chain check of %d events:   %7.1f ms\n", events, chain);
    std::printf("  the server's digests of them alone: %6.1f ms on one backend (ratio %.2f), "
                "%.1f ms with parallel workers\n",
                floor, chain / floor, parallelFloor);
    std::printf("  the window's whole check:          %7.1f ms, longest pause %lld ms\n", wholeMs,
                wholePause);
    std::printf("  its next check, 1000 events later: %7.1f ms, longest pause %lld ms\n", sinceMs,
                sincePause);
    if (failures)
        std::fprintf(stderr, "audit_bench: %d checks failed\n", failures);
    return failures ? 1 : 0;
}
