// Measures whom the visitor comes to see at a large condominium: the registration form's opening
// with its units, residents and today's authorisations, each keystroke of the destination, the
// host, the visitor's name and document (completion, the expected visitor's match and the
// returning-visitor lookup), and the opening of "📋 Esperados". It prints its figures and checks
// only that the answers are right; the targets are printed beside them, never enforced.
#include "BenchFigures.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "expected/ExpectedStore.h"
#include "expected/ui/ExpectedDialog.h"
#include "privacy/DeskSettings.h"
#include "registration/RegistrationDialog.h"
#include "units/UnitDirectory.h"
#include "units/UnitStore.h"
#include "visitors/VisitContext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// The run needs a database of its own, because fill() truncates its tables. The same name serves
// to select it before the connection and to drop it at the end.
const QString benchDatabase = QStringLiteral("zandrel_units_bench");
constexpr double keystrokeTargetMs = 16.0;
constexpr double openTargetMs = 200.0;

// benchForm() and benchExpected() return nothing, so this count is how a wrong answer reaches the
// exit code of main().
int failures = 0;

// Reports and counts, but does not stop anything: a caller that cannot go on has to return by
// itself.
void fail(const QString &what)
{
    std::fprintf(stderr, "units_bench: %s\n", qPrintable(what));
    ++failures;
}

// Blocks "A" to "T" of 250 units each as far as `units` goes, four residents a unit, three of
// whom authorise; authorisations as below, each for a visitor named by its number in letters;
// visits, most to a unit, one in three with a CPF-like document.
bool fill(int units, int residents, int authorisations, int visits)
{
    // The order matters: residents are joined to units, authorisations to residents, and ANALYZE
    // comes last so that the planner knows the new rows. TRUNCATE leaves the id sequences running,
    // so the joins count from min(id) and rely on ids without gaps. Unit 251 becomes block B
    // number 1 (250 / 250 = 1, 250 % 250 + 1 = 1). Authorisation 50 is a repeated one with weekday
    // bits 1 and 4, dias = 2 | 16 = 18. Authorisation 1430 is for today alone, as 1430 % 730 - 700
    // = 0.
    const QList<QPair<QString, QVariantMap>> steps = {
        {QStringLiteral("TRUNCATE Moradores, Unidades CASCADE"), {}},
        {QStringLiteral("INSERT INTO Unidades (bloco, numero) SELECT chr(65 + (g - 1) / 250), "
                        "CAST((g - 1) % 250 + 1 AS TEXT) FROM generate_series(1, :n) AS g"),
         {{QStringLiteral(":n"), units}}},
        {QStringLiteral("INSERT INTO Moradores (unidade, nome, autoriza) SELECT u.id, "
                        "'Morador ' || g, g % 4 <> 0 FROM generate_series(1, :n) AS g "
                        "JOIN Unidades u ON u.id = (g - 1) % (SELECT count(*) FROM Unidades) + "
                        "(SELECT min(id) FROM Unidades)"),
         {{QStringLiteral(":n"), residents}}},
        // Visitors of one day each over the last two years and the next month; one in fifty a
        // repeated one over the whole year, on two weekdays from 8:00 to 17:00.
        {QStringLiteral(
             "INSERT INTO Autorizacoes (unidade, morador, nome, documento, placa, valida_de, "
             "valida_ate, dias, hora_de, hora_ate, uso_unico, criada_por) SELECT m.unidade, m.id, "
             "'Esperado ' || translate(CAST(g AS TEXT), '0123456789', 'abcdefghij'), "
             "lpad(CAST(g AS TEXT), 11, '0'), 'EX' || lpad(CAST(g % 100000 AS TEXT), 5, '0'), "
             "CASE WHEN g % 50 = 0 THEN date_trunc('year', localtimestamp) "
             "ELSE date_trunc('day', localtimestamp) + (g % 730 - 700) * interval '1 day' END, "
             "CASE WHEN g % 50 = 0 THEN date_trunc('year', localtimestamp) + interval '1 year' "
             "ELSE date_trunc('day', localtimestamp) + (g % 730 - 699) * interval '1 day' - "
             "interval '1 second' END, "
             "CASE WHEN g % 50 = 0 THEN (1 << (g / 50 % 7)) | (1 << ((g / 50 + 3) % 7)) ELSE 0 "
             "END, CASE WHEN g % 50 = 0 THEN TIME '08:00' END, "
             "CASE WHEN g % 50 = 0 THEN TIME '17:00' END, g % 50 <> 0, 'admin' "
             "FROM generate_series(1, :n) AS g JOIN Moradores m ON m.id = "
             "(g - 1) % (SELECT count(*) FROM Moradores) + (SELECT min(id) FROM Moradores)"),
         {{QStringLiteral(":n"), authorisations}}},
        {QStringLiteral(
             "INSERT INTO ControleAcesso (id, nome, telefone, placa, data_entrada, status, "
             "documento, unidade, autorizado_por) SELECT '#TX-' || g, 'Visitante ' || g, "
             "'(11) 9' || lpad(CAST(g % 90000000 AS TEXT), 8, '0'), 'AB' || lpad(CAST(g % 100000 "
             "AS TEXT), 5, '0'), timestamp '2024-01-01' + g * interval '1 minute', 'SAIU', "
             "CASE WHEN g % 3 = 0 THEN lpad(CAST(g AS TEXT), 11, '7') END, "
             "CASE WHEN g % 5 <> 0 THEN (SELECT min(id) FROM Unidades) + g % :units END, "
             "CASE WHEN g % 5 <> 0 THEN 'portaria' END FROM generate_series(1, :n) AS g"),
         {{QStringLiteral(":n"), visits}, {QStringLiteral(":units"), units}}},
        {QStringLiteral("ANALYZE"), {}},
    };
    // Stops at the first statement that fails, since the later ones select from the rows of the
    // earlier ones.
    for (const auto &[sql, values] : steps) {
        if (!TestDatabase::exec(sql, values))
            return false;
    }
    return true;
}

// Each character typed into the field as a key, and what follows it on the window's thread
// (the look-up the form runs after the keystroke), timed.
std::vector<double> typeTimed(QLineEdit *edit, const QString &text)
{
    std::vector<double> ms;
    // Emptied before the clock starts, so that neither the clearing nor its signals count as a
    // keystroke.
    edit->clear();
    for (const QChar ch : text) {
        QElapsedTimer timer;
        timer.start();
        // The key goes through toLatin1(), so the text must stay within Latin-1. The clock stops
        // after processEvents(), which takes in the events the key has queued, such as repaints.
        QTest::keyClick(edit, ch.toLatin1());
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

int rowsOffered(QLineEdit *edit)
{
    // completionModel() holds the rows that match the current prefix, not the completer's whole
    // source. A field without a completer counts as 0.
    return edit->completer() ? edit->completer()->completionModel()->rowCount() : 0;
}

// Each round times the parts of the load one by one, then loads everything again together with the
// dialog. The parts are therefore separate reads and need not add up to the whole.
void benchForm(int rounds)
{
    // One of the authorisations of today.
    const int whole =
        TestDatabase::scalar(QStringLiteral("SELECT max(a.id) FROM Autorizacoes a WHERE "
                                            "zandrel_autorizacao_vale(a, localtimestamp)"))
            .toInt();
    // max() over no rows is NULL, which toInt() turns into 0. A small --authorisations may end
    // here: the first one-day authorisation for today is number 1430, because number 700, which
    // falls on today too, is a repeated one.
    if (whole == 0) {
        fail(QStringLiteral("no authorisation holds now"));
        return;
    }
    std::vector<double> units, directories, today, settings, contexts;
    std::vector<double> opens;
    // These gain one figure a character rather than one a round: "bloco b 12" has 10 characters,
    // so 10 rounds give 100 figures.
    std::vector<double> destination, host, name, document;
    // Overwritten in each round, so the printed answers are those of the last one.
    QString destinationAnswer, hostAnswer, nameAnswer, documentAnswer, unitsAnswer, todayAnswer;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer part;
        part.start();
        const UnitStore::Listing listing = UnitStore::list();
        const int unitCount = listing.units.size();
        units.push_back(double(part.nsecsElapsed()) / 1e6);
        part.restart();
        // Built from the listing just read, so this figure is the index alone, without the query.
        const UnitDirectory directory(listing);
        directories.push_back(double(part.nsecsElapsed()) / 1e6);
        part.restart();
        // The returned list is a temporary, freed at the end of this statement, so its release is
        // part of the time.
        const int todayCount = ExpectedStore::today().authorisations.size();
        today.push_back(double(part.nsecsElapsed()) / 1e6);
        part.restart();
        DeskSettings::load();
        settings.push_back(double(part.nsecsElapsed()) / 1e6);
        unitsAnswer = QStringLiteral("%1 units").arg(unitCount);
        todayAnswer = QStringLiteral("%1 of today").arg(todayCount);
        QElapsedTimer timer;
        // This timer is not restarted before the dialog: the opening's figure includes the
        // context's.
        timer.start();
        VisitContext context = VisitContext::load();
        contexts.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!context.error.isEmpty()) {
            fail(QStringLiteral("the form's context did not load: ") + context.error);
            return;
        }
        // The context is moved into the dialog, so its error has to be looked at before this line.
        RegistrationDialog dialog(nullptr, nullptr, std::move(context));
        // Shown with show() rather than exec(), which would block until the dialog closed.
        // processEvents() then lets it be laid out and painted before the clock stops.
        dialog.show();
        QCoreApplication::processEvents();
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        auto *destinationEdit = dialog.findChild<QLineEdit *>(QStringLiteral("DestinationEdit"));
        auto *hostEdit = dialog.findChild<QLineEdit *>(QStringLiteral("HostEdit"));
        auto *documentEdit = dialog.findChild<QLineEdit *>(QStringLiteral("DocumentEdit"));
        // The first field of the form, the one with the names' validator.
        QLineEdit *nameEdit = nullptr;
        // The name field is found by its place, not by an object name: another field with a
        // validator that came earlier among the children would be taken instead.
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
            if (edit->validator() && !nameEdit)
                nameEdit = edit;
        }
        // findChild() gives null for a name it does not find, and all four fields are dereferenced
        // below.
        if (!destinationEdit || !hostEdit || !documentEdit || !nameEdit) {
            fail(QStringLiteral("the form's fields were not found"));
            return;
        }
        // Block B begins with unit 251, so its number 12 is unit 262 and exists only with at least
        // that many units. The number offered is printed, not checked.
        for (const double ms : typeTimed(destinationEdit, QStringLiteral("bloco b 12")))
            destination.push_back(ms);
        destinationAnswer = QStringLiteral("%1 offered").arg(rowsOffered(destinationEdit));
        // The names of all residents in the fill begin with this word.
        for (const double ms : typeTimed(hostEdit, QStringLiteral("Morador")))
            host.push_back(ms);
        hostAnswer = QStringLiteral("%1 offered").arg(rowsOffered(hostEdit));
        // A name has no digits: those of the number as letters, as the fill writes them.
        const int number =
            TestDatabase::scalar(QStringLiteral("SELECT translate(substr(nome, 10), 'abcdefghij', "
                                                "'0123456789') FROM Autorizacoes WHERE id = :id"),
                                 {{QStringLiteral(":id"), whole}})
                .toInt();
        QString letters = QString::number(number);
        // The way back, digit by digit: 1430 becomes "beda", as 1 is b, 4 is e, 3 is d and 0 is a.
        for (QChar &ch : letters)
            ch = QChar(u'a' + ch.digitValue());
        for (const double ms : typeTimed(nameEdit, QStringLiteral("Esperado ") + letters))
            name.push_back(ms);
        const auto *band = dialog.findChild<QWidget *>(QStringLiteral("ExpectedBand"));
        // The button is looked up only once the band is known to exist and be visible. isVisible()
        // also needs the dialog itself to be shown.
        nameAnswer = band && band->isVisible() &&
                             dialog.findChild<QPushButton *>(QStringLiteral("BtnUseAuthorisation"))
                                 ->isVisible()
                         ? QStringLiteral("matched")
                         : QStringLiteral("NOT matched");
        // The round goes on, so the figures are still printed. The message quotes the field's own
        // text, which may differ from what was typed if the validator refused a key.
        if (nameAnswer != QLatin1String("matched"))
            fail(QStringLiteral("the expected visitor was not matched: \"%1\" typed")
                     .arg(nameEdit->text()));
        // Padded with zeros to 11 digits, as the fill writes the documents of authorisations:
        // after number 1430 this types 00000001431, the document of the next number.
        for (const double ms :
             typeTimed(documentEdit, QStringLiteral("%1").arg(number + 1, 11, 10, QChar(u'0'))))
            document.push_back(ms);
        documentAnswer = QStringLiteral("with the look-up of a returning visitor");
        // A question of the recall, if any, is not the benchmark's.
        dialog.done(QDialog::Rejected);
    }
    std::printf("registration form, %d openings (target per keystroke %.0f ms)\n", rounds,
                keystrokeTargetMs);
    std::printf("  %-34s %9s %9s %9s\n", "", "median ms", "p95 ms", "max ms");
    // The indented rows stand above the row they belong to, "read units, residents, today", which
    // in turn is contained in "open the form, shown".
    printSpreadRow("  of which units and residents", units, unitsAnswer);
    printSpreadRow("  of which their completion's index", directories, QString());
    printSpreadRow("  of which today's authorisations", today, todayAnswer);
    printSpreadRow("  of which the desk settings", settings, QString());
    printSpreadRow("read units, residents, today", contexts, QString());
    printSpreadRow("open the form, shown", opens, QString());
    printSpreadRow("keystroke: destination", destination, destinationAnswer);
    printSpreadRow("keystroke: host", host, hostAnswer);
    printSpreadRow("keystroke: name (match)", name, nameAnswer);
    printSpreadRow("keystroke: document", document, documentAnswer);
}

void benchExpected(int rounds)
{
    std::vector<double> opens;
    int listed = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The clock is already running here, so whatever the constructor reads is counted in the
        // opening.
        ExpectedDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                       QStringLiteral("admin")});
        dialog.show();
        QCoreApplication::processEvents();
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Counted after the clock has stopped. Without a name, findChild() takes the first table
        // view it meets.
        listed = dialog.findChild<QTableView *>()->model()->rowCount();
    }
    std::printf("\n\"📋 Esperados\", %d openings (target %.0f ms)\n", rounds, openTargetMs);
    printSpreadRow("open, listed and shown", opens, QStringLiteral("%1 listed").arg(listed));
    if (listed == 0)
        fail(QStringLiteral("no authorisation of today was listed"));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform while QApplication is constructed, so this has to come first. A
    // platform set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The defaults give 20 blocks of 250 units, the last being T (4999 / 250 = 19). Up to 6500
    // units the block letters stay within A to Z.
    int units = 5000;
    int residents = 20000;
    int authorisations = 100000;
    int visits = 1000000;
    int rounds = 10;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        // The chain ends at the first option that accepts the argument, and the usage is printed
        // when none does. The index is passed by address so that an option can step over its
        // value.
        if (!positiveArgument(args, &i, QStringLiteral("--units"), &units) &&
            !positiveArgument(args, &i, QStringLiteral("--residents"), &residents) &&
            !positiveArgument(args, &i, QStringLiteral("--authorisations"), &authorisations) &&
            !positiveArgument(args, &i, QStringLiteral("--visits"), &visits) &&
            !positiveArgument(args, &i, QStringLiteral("--rounds"), &rounds)) {
            std::fprintf(stderr, "usage: units_bench [--units N] [--residents N] "
                                 "[--authorisations N] [--visits N] [--rounds N]\n  defaults "
                                 "5000 units, 20000 residents, 100000 authorisations, 1000000 "
                                 "visits, 10 rounds\n");
            return 2;
        }
    }
    TestVideo::useNoCamera();
    // Has to precede connect(), so that the fill's TRUNCATE meets the benchmark's own database.
    TestDatabase::useOwnDatabase(benchDatabase);
    bool connected = false;
    {
        // A message box shown while connecting would wait for a click that nobody gives. The
        // answerer presses its button, and lives only as long as this block.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        connected = TestDatabase::connect();
    }
    if (!connected || authorisations < 10) {
        fail(QStringLiteral("cannot connect to the database, or fewer than 10 authorisations"));
        return 1;
    }
    // The filling time is printed for information and enters none of the figures.
    QElapsedTimer filled;
    filled.start();
    if (!fill(units, residents, authorisations, visits)) {
        fail(QStringLiteral("cannot fill the database"));
        return 1;
    }
    std::printf("%d units, %d residents, %d authorisations, %d visits (filled in %.1f s)\n\n",
                units, residents, authorisations, visits, double(filled.elapsed()) / 1000.0);
    benchForm(rounds);
    benchExpected(rounds);
    // PostgreSQL refuses to drop a database that still has sessions, so the connection is closed
    // first.
    TestDatabase::disconnect();
    TestDatabase::dropDatabase(benchDatabase);
    // The count is reduced to 0 or 1 because an exit status keeps 8 bits: 256 failures would
    // otherwise read as success.
    return failures ? 1 : 0;
}
