// Measures "📦 Encomendas" at ten years of a large condominium: the window's opening on its
// waiting list, a search by unit, resident, carrier and code over every parcel, and a parcel
// received until the list shows it. It prints its figures and checks only that the answers are
// right; the targets are printed beside them, never enforced.
#include "BenchFigures.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "deliveries/DeliveryStore.h"
#include "deliveries/ui/DeliveriesDialog.h"
#include "deliveries/ui/ReceiveForm.h"
#include "units/UnitStore.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("zandrel_deliveries_bench");
const UserInfo desk{QStringLiteral("Operador"), QStringLiteral("user"), QStringLiteral("comum")};
constexpr double openTargetMs = 200.0;
constexpr double searchTargetMs = 50.0;
constexpr double receiveTargetMs = 20.0;

// Raised by fail() and turned into the exit status by main; a failed check does not keep the later
// benchmarks from running.
int failures = 0;

void fail(const QString &what)
{
    std::fprintf(stderr, "deliveries_bench: %s\n", qPrintable(what));
    ++failures;
}

// Blocks "A" to "T" of 250 units each as far as `units` goes, four residents a unit; the parcels
// spread evenly over ten years, to a unit and a resident in turn, from eight carriers, all taken
// or returned but those of the last days, which wait. Written with the guard off, since it names
// the times and states that only the server writes.
bool fill(int units, int parcels, int waiting)
{
    // The order matters: the guard is off only around the parcels' insert, and ANALYZE comes last
    // so that the planner knows the filled tables. Ids are counted from min(id) because TRUNCATE
    // does not restart the sequences. Unit 250 is A 250 and unit 251 is B 1. Parcel g goes to unit
    // offset g % units and resident offset g % (units * 4), so the resident lives in that unit:
    // with 5000 units, parcel 12345 gets offsets 2345 and 12345, and 12345 % 5000 is 2345. With
    // the defaults, parcels 999701 to 1000000 wait; of the others each fiftieth is returned.
    const QList<QPair<QString, QVariantMap>> steps = {
        {QStringLiteral("TRUNCATE Moradores, Unidades CASCADE"), {}},
        {QStringLiteral("INSERT INTO Unidades (bloco, numero) SELECT chr(65 + (g - 1) / 250), "
                        "CAST((g - 1) % 250 + 1 AS TEXT) FROM generate_series(1, :n) AS g"),
         {{QStringLiteral(":n"), units}}},
        {QStringLiteral("INSERT INTO Moradores (unidade, nome) SELECT (SELECT min(id) FROM "
                        "Unidades) + (g - 1) % :u, 'Morador ' || g FROM generate_series(1, :n) "
                        "AS g"),
         {{QStringLiteral(":u"), units}, {QStringLiteral(":n"), units * 4}}},
        {QStringLiteral("ALTER TABLE Encomendas DISABLE TRIGGER USER"), {}},
        {QStringLiteral(
             "INSERT INTO Encomendas (unidade, morador, transportadora, codigo, descricao, "
             "recebida_em, recebida_por, estado, entregue_em, entregue_por, retirada_por_nome, "
             "retirada_por_documento, devolvida_em, devolvida_por, motivo_devolucao) "
             "SELECT (SELECT min(id) FROM Unidades) + g % %1, (SELECT min(id) FROM Moradores) + "
             "g % (%1 * 4), (ARRAY['Correios', 'Mercado Livre', 'Amazon', 'Shopee', 'Magalu', "
             "'Jadlog', 'Loggi', 'Total Express'])[g % 8 + 1], 'BR' || lpad(CAST(g AS TEXT), 9, "
             "'0') || 'BR', 'Caixa', at, 'user', CASE WHEN g > %2 - %3 THEN 'AGUARDANDO' WHEN g % "
             "50 = 0 THEN 'DEVOLVIDA' ELSE 'RETIRADA' END, CASE WHEN g <= %2 - %3 AND g % 50 <> 0 "
             "THEN at + interval '1 day' END, CASE WHEN g <= %2 - %3 AND g % 50 <> 0 THEN 'user' "
             "END, CASE WHEN g <= %2 - %3 AND g % 50 <> 0 THEN 'Retirante ' || g END, NULL, "
             "CASE WHEN g <= %2 - %3 AND g % 50 = 0 THEN at + interval '30 days' END, CASE WHEN "
             "g <= %2 - %3 AND g % 50 = 0 THEN 'user' END, CASE WHEN g <= %2 - %3 AND g % 50 = 0 "
             "THEN 'Não procurada' END FROM generate_series(1, %2) AS g, LATERAL (SELECT now() - "
             "(%2 - g) * (interval '3650 days' / %2) AS at) AS t")
             .arg(units)
             .arg(parcels)
             .arg(waiting),
         {}},
        {QStringLiteral("ALTER TABLE Encomendas ENABLE TRIGGER USER"), {}},
        {QStringLiteral("ANALYZE"), {}},
    };
    // Stops at the first statement that fails, since each step builds on the ones before.
    for (const auto &[sql, values] : steps) {
        if (!TestDatabase::exec(sql, values))
            return false;
    }
    return true;
}

// Counts the rows the list's model holds, which the list's limit may keep below the number of
// parcels that match.
int listed(const DeliveriesDialog &dialog)
{
    return dialog.findChild<QTableView *>()->model()->rowCount();
}

// Finds a button by its exact caption; null when there is none, which the caller has to check.
QPushButton *filterButton(const DeliveriesDialog &dialog, const QString &caption)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Builds a new dialog each round, so that construction, the first read and the first paint are all
// in the figure; its destruction falls after the reading of the timer.
void benchOpen(int rounds, int waiting)
{
    std::vector<double> opens;
    int shown = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        DeliveriesDialog dialog(desk);
        dialog.show();
        // Delivers the pending show and paint events; without it the figure would end before
        // anything was drawn.
        QCoreApplication::processEvents();
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        shown = listed(dialog);
    }
    std::printf("\"📦 Encomendas\", %d openings (target %.0f ms)\n", rounds, openTargetMs);
    std::printf("  %-34s %9s %9s %9s\n", "", "median ms", "p95 ms", "max ms");
    printSpreadRow("open on the waiting list, shown", opens,
                   QStringLiteral("%1 listed").arg(shown));
    // The list is expected to stop at 500 rows: 300 waiting must show 300, while 800 waiting must
    // show 500. Only the last round's count is checked.
    if (shown != std::min(waiting, 500))
        fail(QStringLiteral("%1 parcels listed of %2 waiting").arg(shown).arg(waiting));
}

// Each search as the search field's pause ends: the list read and shown.
void benchSearch(int rounds, int units, int parcels)
{
    DeliveriesDialog dialog(desk);
    dialog.show();
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("DeliverySearch"));
    auto *pause = dialog.findChild<QTimer *>();
    QPushButton *all = filterButton(dialog, QStringLiteral("Todas"));
    if (!field || !pause || !all) {
        fail(QStringLiteral("the search field was not found"));
        return;
    }
    // Leaves the waiting list for every parcel, so that the searches below run over the whole
    // table.
    all->click();
    // With no interval the timer fires on the next pass of the event loop, so the figures hold the
    // search and not the wait for the operator to stop typing.
    pause->setInterval(0);
    struct Search {
        const char *what;
        QString typed;
    };
    // The terms follow from what fill() wrote. With the defaults the resident is number 15021 of
    // 20000, and the code is 1000000 / 3 + 7 = 333340, padded to 000333340 and cut to its last
    // seven digits, 0333340, which lies inside BR000333340BR. The carrier matches one parcel in
    // eight.
    const QList<Search> searches = {
        {"search: a unit (\"a101\")", QStringLiteral("a101")},
        // Names and codes the fill wrote, whatever its size.
        {"search: a resident", QStringLiteral("Morador %1").arg(units * 3 + 21)},
        {"search: a carrier", QStringLiteral("Jadlog")},
        {"search: part of a code",
         QString::number(parcels / 3 + 7).rightJustified(9, u'0').right(7)},
        {"search: nothing found", QStringLiteral("XYZ-NADA")},
    };
    std::printf("\n\"📦 Encomendas\" search over \"Todas\", %d rounds (target %.0f ms)\n", rounds,
                searchTargetMs);
    std::printf("  %-34s %9s %9s %9s\n", "", "median ms", "p95 ms", "max ms");
    for (const Search &search : searches) {
        std::vector<double> ms;
        int found = 0;
        for (int round = 0; round < rounds; ++round) {
            // Setting a text the field already holds would signal no change, so each round starts
            // from an empty field. The events are run before the timer starts, to keep the work of
            // clearing out of the figure.
            field->clear();
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            field->setText(search.typed);
            // Waits for the pause to run out; the pass that fires the timer returns only after its
            // directly connected slots, so their work is counted.
            while (pause->isActive())
                QCoreApplication::processEvents();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            found = listed(dialog);
        }
        printSpreadRow(search.what, ms, QStringLiteral("%1 listed").arg(found));
        // One term is meant to match nothing and is left out of the check; the others must each
        // list at least one parcel.
        if (search.typed != QLatin1String("XYZ-NADA") && found == 0)
            fail(QStringLiteral("nothing found for ") + search.typed);
    }
}

// "Receber Encomenda" from its button to the form shown: the units and residents, the carriers
// named before, the form laid out.
void benchReceiveForm(int rounds)
{
    // The carriers are timed in a call of their own ahead of the form's timer, so their row is a
    // separate reading and not a slice cut out of the form's figure.
    std::vector<double> ms;
    std::vector<double> carriers;
    int named = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer part;
        part.start();
        named = int(DeliveryStore::carriers().size());
        carriers.push_back(double(part.nsecsElapsed()) / 1e6);
        QElapsedTimer timer;
        timer.start();
        // UnitStore::list() is evaluated here, inside the timer, so reading the units counts
        // towards opening the form.
        ReceiveForm form(desk, UnitStore::list(), CameraLink());
        form.show();
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("\n\"Receber Encomenda\", %d openings (target %.0f ms)\n", rounds, openTargetMs);
    printSpreadRow("  of which the carriers named", carriers,
                   QStringLiteral("%1 carriers").arg(named));
    printSpreadRow("open the form, shown", ms, QString());
}

// Keeps one dialog open for all rounds, so each figure covers storing a parcel and refreshing a
// list already on screen, not opening the window.
void benchReceive(int rounds)
{
    DeliveriesDialog dialog(desk);
    dialog.show();
    QCoreApplication::processEvents();
    // The lowest id belongs to the first unit filled, block A number 1, which is what unitShown
    // says below.
    const int unit = TestDatabase::scalar(QStringLiteral("SELECT min(id) FROM Unidades")).toInt();
    std::vector<double> ms;
    int before = listed(dialog);
    for (int round = 0; round < rounds; ++round) {
        DeliveryStore::Parcel p;
        p.unit = unit;
        p.unitShown = QStringLiteral("Bloco A · 1");
        p.carrier = QStringLiteral("Correios");
        p.code = QStringLiteral("BENCH%1").arg(round);
        QElapsedTimer timer;
        timer.start();
        // The reload runs only if the parcel was stored. A failure of either ends this benchmark
        // without printing figures, as the rounds left would measure something else.
        if (!DeliveryStore::receive(p, desk.login).ok || !dialog.reload()) {
            fail(QStringLiteral("a parcel was not received"));
            return;
        }
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("\nreceiving, %d parcels (target %.0f ms)\n", rounds, receiveTargetMs);
    printSpreadRow("stored, audited and listed", ms,
                   QStringLiteral("%1 listed after").arg(listed(dialog)));
    // A list already at 500 rows cannot grow, so growth is asked for only below that: from 300
    // waiting, ten rounds should leave 310.
    if (listed(dialog) <= before && before < 500)
        fail(QStringLiteral("the parcels received were not listed"));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin; a value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int units = 5000;
    int parcels = 1000000;
    int waiting = 300;
    int rounds = 10;
    const QStringList args = QApplication::arguments();
    // --keep leaves the database filled, to look at the statements' plans.
    bool keep = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--keep")) {
            keep = true;
            continue;
        }
        // A matching name moves i on to its value, and a name that does not match leaves i alone
        // for the next call. A bad value such as "--units 0" makes the first call fail and then
        // matches no other name, so it ends in the usage text.
        if (!positiveArgument(args, &i, QStringLiteral("--units"), &units) &&
            !positiveArgument(args, &i, QStringLiteral("--parcels"), &parcels) &&
            !positiveArgument(args, &i, QStringLiteral("--waiting"), &waiting) &&
            !positiveArgument(args, &i, QStringLiteral("--rounds"), &rounds)) {
            std::fprintf(stderr,
                         "usage: deliveries_bench [--units N] [--parcels N] [--waiting N] "
                         "[--rounds N] [--keep]\n  defaults 5000 units, 1000000 parcels of which "
                         "300 waiting, 10 rounds\n");
            return 2;
        }
    }
    TestVideo::useNoCamera();
    // Chosen before connecting, because fill() empties tables and the database is dropped at the
    // end.
    TestDatabase::useOwnDatabase(benchDatabase);
    bool connected = false;
    {
        // The answerer lives only as long as the connecting, so it is gone before the benchmarks
        // open windows of their own.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        connected = TestDatabase::connect();
    }
    // The search for "a101" needs unit 101 to exist. With more waiting than parcels, say 300 of
    // 100, all 100 would wait and benchOpen() would look for 300.
    if (!connected || waiting > parcels || units < 101) {
        fail(QStringLiteral("cannot connect, or more waiting than parcels, or under 101 units"));
        return 1;
    }
    QElapsedTimer filled;
    filled.start();
    if (!fill(units, parcels, waiting)) {
        fail(QStringLiteral("cannot fill the database"));
        return 1;
    }
    std::printf("%d units, %d residents, %d parcels of which %d waiting (filled in %.1f s)\n\n",
                units, units * 4, parcels, waiting, double(filled.elapsed()) / 1000.0);
    benchOpen(rounds, waiting);
    benchSearch(rounds, units, parcels);
    benchReceiveForm(rounds);
    // Runs last because the parcels it adds stay in the waiting list and would upset the count
    // that benchOpen() checks.
    benchReceive(rounds);
    // PostgreSQL refuses to drop a database that still has sessions, so the connection is closed
    // first.
    TestDatabase::disconnect();
    if (!keep)
        TestDatabase::dropDatabase(benchDatabase);
    return failures ? 1 : 0;
}
