// The gatehouse day: a visitor's departure from the details panel, the line under the entry
// (the exit, or how long the visitor has been inside) and the status colours that follow the
// desk's clock.
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "database/Settings.h"
#include "mainwindow/DeskClock.h"
#include "storage/DepartureStore.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The desk's frozen time in every test.
const QDateTime deskTime(QDate(2026, 12, 30), QTime(11, 22, 33));
// The same instant as deskTime, in the form the server writes a timestamp; the two must be changed
// together.
const QString deskTimeText = QStringLiteral("2026-12-30 11:22:33");

const QString departed = QStringLiteral("FINALIZADO");
// Tests use this as a status value; statusColours() hides it with a local number of the same name.
const QString inside = QStringLiteral("AUTHORIZED");
// Expected text colours of the status column: green for a visitor inside, grey for one who left,
// yellow for one inside longer than the limit.
const QColor green(QStringLiteral("#3fb950"));
const QColor grey(QStringLiteral("#8b949e"));
const QColor yellow(QStringLiteral("#e3b341"));

const QString failureTitle = QStringLiteral("Erro ao Registrar Saída");
const QString failurePrefix = QStringLiteral("Falha ao registrar a saída no PostgreSQL:\n");

// The desk's time this many seconds before now, as a record holds it.
QString before(qint64 seconds)
{
    // Counted from the frozen time and not from the real clock, so before(30 * 60) is 2026-12-30
    // 10:52:33 on every run.
    return deskTime.addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every column of the row as the server writes it, the photo by its digest.
QStringList storedRow(const QString &id)
{
    // Runs on the default connection. The callers index the result by position: 4 is the plate, 7
    // the exit, 8 the status and 9 the photo's digest. A failed query or an unknown id gives an
    // empty list, which is why a caller checks the size or reads with value().
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text, data_saida::text, "
        "status, md5(imagem) FROM ControleAcesso WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    QStringList values;
    if (!query.exec() || !query.next())
        return values;
    // NULL gets a text of its own, so a column that turns from NULL into an empty string still
    // shows as a change.
    for (int i = 0; i < query.record().count(); ++i)
        values << (query.isNull(i) ? QStringLiteral("<NULL>") : query.value(i).toString());
    return values;
}

// Everything stored but the row with this id.
QString otherRows(const QString &id)
{
    // The rows are joined in id order, because without it the server may aggregate them in another
    // order after an update and two equal tables would compare as different.
    return TestDatabase::scalar(
               QStringLiteral("SELECT string_agg(concat_ws('|', id, nome, telefone, email, placa, "
                              "modelo, data_entrada, data_saida, status, md5(imagem)), ',' "
                              "ORDER BY id) FROM ControleAcesso WHERE id <> :id"),
               {{QStringLiteral(":id"), id}})
        .toString();
}

// VIS-1 entered half an hour ago, VIS-2 two hours and a quarter ago with the exit the
// registration dialog planned and a photo, VIS-3 left yesterday: rows 0, 1 and 2.
void storeTheDay()
{
    // The entries are 10:52:33 and 09:07:33 today and 08:00:00 yesterday, and the list shows the
    // newest entry first, which gives the row numbers the tests use. The planned exit of VIS-2
    // makes a departure overwrite a value instead of filling an empty column.
    TestDatabase::insertRow(RecordBuilder(1, before(30 * 60)));
    TestDatabase::insertRow(
        RecordBuilder(2, before(2 * 3600 + 15 * 60)).left(QStringLiteral("2026-12-30 18:00:00")),
        jpegBytes({640, 480}, Qt::red));
    TestDatabase::insertRow(RecordBuilder(3, QStringLiteral("2026-12-29 08:00:00"))
                                .left(QStringLiteral("2026-12-29 17:00:00"))
                                .status(departed));
}

// The window's timer of this interval, under the given object.
QTimer *minuteTimer(QObject *owner)
{
    // Found by its interval alone, searching children at every depth, so a test must look it up
    // before shortening the interval. Gives null when there is no such timer, which the callers
    // check before using it.
    for (QTimer *timer : owner->findChildren<QTimer *>())
        if (timer->interval() == 60 * 1000)
            return timer;
    return nullptr;
}

} // namespace

// Runs each test against a real window and a real database with the desk's clock frozen. The order
// matters: init() empties the tables and resets clock and environment, the test stores its rows
// and sets its variables, and only then opens the window, which reads what it finds. Later changes
// of time are made by freezing the clock again at another moment.
class TestDeparture : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    // The window reads its list when it is made, so rows stored after this call show only after a
    // reload or through an action of the window. The profile is the account's role; the result
    // tells whether the window came up and belongs in a QVERIFY.
    bool openWindow(const QString &profile = QStringLiteral("admin"))
    {
        f = std::make_unique<WindowFixture>(profile);
        return f->show();
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_departure"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // The limit variable is removed here as well as in cleanup(), so a value set in the shell that
    // starts the tests cannot change the expected colours.
    void init()
    {
        TestDatabase::reset();
        DeskClock::freezeAt(deskTime);
        qunsetenv("ZANDREL_OVERSTAY_HOURS");
    }

    // Qt Test calls this after a failed test too, so neither the window nor a limit set by one
    // test lives on into the next. The window goes first, before the next init() resets the tables
    // under it.
    void cleanup()
    {
        f.reset();
        qunsetenv("ZANDREL_OVERSTAY_HOURS");
    }

    void cleanupTestCase()
    {
        TestVideo::useRealCamera();
        DeskClock::freezeAt({});
    }

    // Takes the whole stored row before the click, changes only the two expected columns in that
    // copy, and compares it with the row afterwards. A column touched by mistake fails the test
    // without being named in it.
    void departureWritesTheExitAndTheStatusOnly()
    {
        storeTheDay();
        const QString id = QStringLiteral("VIS-2");
        QVERIFY(openWindow());
        f->table->selectRow(1);
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>No local há:</b> 2 h 15 min"));
        QCOMPARE(f->foreground(1, 3), green);
        QVERIFY(f->departureButton->isEnabled());
        // Read before the click, as the pattern for the row afterwards: the exit at index 7 and
        // the status at index 8 are replaced below, and the other eight values must stay as they
        // are.
        QStringList expected = storedRow(id);
        QCOMPARE(expected.size(), 10);
        const QString others = otherRows(id);

        // No box of any kind after a departure.
        ModalAnswerer answerer;
        QString unexpected;
        // This answer should stay unused. If a box does open, its title is kept for the failure
        // message and the box is closed, so the test does not hang on it.
        answerer.then([&](QWidget *modal) {
            unexpected = modal->windowTitle();
            modal->close();
        });
        f->clickDeparture();
        // Runs the event loop for a moment, so a box opened late would also be caught before the
        // checks.
        QTest::qWait(50);
        QCOMPARE(unexpected, QString());
        QCOMPARE(answerer.pending(), 1);

        // The exit at the desk's time to the second, the status; nothing else of the row and
        // nothing of the other rows.
        expected[7] = deskTimeText;
        expected[8] = departed;
        QCOMPARE(storedRow(id), expected);
        QCOMPARE(otherRows(id), others);

        // Shown in place, the same record still selected.
        QCOMPARE(f->rowCount(), 3);
        QCOMPARE(f->selectedRow(), 1);
        QCOMPARE(accessRecords.at(1).id, id);
        QCOMPARE(accessRecords.at(1).data_saida, deskTimeText);
        QCOMPARE(f->cell(1, 3), departed);
        QCOMPARE(f->foreground(1, 3), grey);
        // The phone is shown with a no-break space after the area code; a plain space in this text
        // would not compare equal.
        QCOMPARE(f->nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante 2  |  <b>Tel:</b> (11)\u00a090000-0002"));
        // The exit planned for 18:00:00 is gone, replaced by the actual one.
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>Saída:</b> ") + deskTimeText);
        QVERIFY(!f->departureButton->isEnabled());
        // The 640x480 photo scaled to a width of 280 keeps its proportions: 480 * 280 / 640 = 210.
        // It must still be on view after the row was updated.
        QCOMPARE(f->photoLabel->pixmap().size(), QSize(280, 210));

        // Exactly what a reload shows with that row selected.
        const QString inPlace = f->shown();
        QVERIFY(f->reload());
        // A reload selects a row by itself. Clearing that first makes the selection of row 1 a
        // real change, so the panel is filled anew before the texts are compared.
        f->table->selectionModel()->clear();
        f->table->selectRow(1);
        QCOMPARE(f->shown(), inPlace);
    }

    void departureButtonFollowsTheSelection_data()
    {
        // Only the exact status AUTHORIZED on a selected row enables the button; the profile makes
        // no difference. The row in small letters shows that the status is compared with its
        // letter case.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("inside") << inside << "admin" << true << true;
        QTest::newRow("inside, operator") << inside << "comum" << true << true;
        QTest::newRow("left") << departed << "admin" << true << false;
        QTest::newRow("left, operator") << departed << "comum" << true << false;
        QTest::newRow("denied") << "DENIED"
                                << "admin" << true << false;
        QTest::newRow("other status") << "PENDENTE"
                                      << "admin" << true << false;
        QTest::newRow("other letter case") << "authorized"
                                           << "admin" << true << false;
        QTest::newRow("no status") << ""
                                   << "admin" << true << false;
        QTest::newRow("inside, nothing selected") << inside << "admin" << false << false;
    }

    void departureButtonFollowsTheSelection()
    {
        QFETCH(QString, status);
        QFETCH(QString, profile);
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        // Entered an hour ago, so it stands at row 1, below the visitor who entered a minute ago.
        // The test starts on row 0 with the button enabled, so a disabled button later must come
        // from the change of selection.
        TestDatabase::insertRow(RecordBuilder(1, before(3600)).status(status));
        // A visitor inside on the row selected first, whatever the case's record.
        TestDatabase::insertRow(RecordBuilder(2, before(60)));
        QVERIFY(openWindow(profile));
        QCOMPARE(f->selectedRow(), 0);
        QVERIFY(f->departureButton->isEnabled());

        // Under the panel's texts, in the window's own button look.
        QWidget *panel = f->window->findChild<QWidget *>(QStringLiteral("DetailsPanel"));
        QVERIFY(f->departureButton->isVisibleTo(f->window.get()));
        QVERIFY(panel->isAncestorOf(f->departureButton));
        // Both positions are mapped to the panel, since y() alone is relative to each widget's own
        // parent and could not be compared.
        QVERIFY(f->departureButton->mapTo(panel, QPoint()).y() >
                f->stayLabel->mapTo(panel, QPoint()).y());
        QVERIFY(f->stayLabel->mapTo(panel, QPoint()).y() >
                f->entryLabel->mapTo(panel, QPoint()).y());
        // Without a style sheet or an object name of its own, the button gets the general button
        // rules of the window's style sheet, and no rule written for a named widget applies to it.
        QCOMPARE(f->departureButton->styleSheet(), QString());
        QCOMPARE(f->departureButton->objectName(), QString());
        QCOMPARE(f->departureButton->cursor().shape(), Qt::PointingHandCursor);

        f->table->selectRow(1);
        QCOMPARE(f->nameLabel->text().contains(QStringLiteral("Visitante 1")), true);
        if (!selected) {
            // clearSelection() leaves the current index where it was, so the button must follow
            // the selection and not the current row.
            f->table->clearSelection();
            // The panel keeps the visitor it showed.
            QVERIFY(f->nameLabel->text().contains(QStringLiteral("Visitante 1")));
        }
        QCOMPARE(f->departureButton->isEnabled(), enabled);
        // What an enabled button does is left to the departure tests; the rest concerns the
        // disabled one.
        if (enabled)
            return;

        // A click on the disabled button writes nothing and says nothing.
        const QString stored = TestDatabase::contents();
        ModalAnswerer answerer;
        // Closes a box that should not come, so the test fails on the pending count below and does
        // not hang.
        answerer.then([](QWidget *modal) { modal->close(); });
        f->clickDeparture();
        QTest::qWait(50);
        QCOMPARE(answerer.pending(), 1);
        QCOMPARE(TestDatabase::contents(), stored);
    }

    void lineUnderTheEntry_data()
    {
        // The status decides which line is shown, not the presence of an exit: an inside visitor
        // with an exit still gets a stay, and a departed one without an exit still gets the exit
        // line.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("line");
        QTest::newRow("inside") << inside << before(2 * 3600 + 15 * 60) << ""
                                << "<b>No local há:</b> 2 h 15 min";
        // Entered at 08:17:33 the day before, with an exit planned for 15:22:33 that day. The plan
        // has passed, but the stay counts on to the desk's time: 27 h 5 min.
        QTest::newRow("inside, planned exit passed")
            << inside << before(27 * 3600 + 5 * 60) << before(20 * 3600)
            << "<b>No local há:</b> 27 h 5 min";
        QTest::newRow("inside, no entry") << inside << ""
                                          << ""
                                          << "<b>No local há:</b> -";
        // The entry is ten minutes ahead, at 11:32:33, as when two clocks disagree. The stay is
        // held at 0 min and never shown as negative.
        QTest::newRow("inside, entry after the desk's time")
            << inside << deskTime.addSecs(600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ""
            << "<b>No local há:</b> 0 min";
        QTest::newRow("left") << departed << before(5 * 3600) << before(3600)
                              << "<b>Saída:</b> " + before(3600);
        QTest::newRow("left, no exit") << departed << before(5 * 3600) << ""
                                       << "<b>Saída:</b> ";
        QTest::newRow("denied") << "DENIED" << before(5 * 3600) << before(5 * 3600)
                                << "<b style=\"color: #f85149\">Entrada negada</b>";
        // A status outside the known ones leaves the line empty, even with an entry and an exit
        // stored.
        QTest::newRow("other status") << "PENDENTE" << before(5 * 3600) << before(3600) << "";
    }

    void lineUnderTheEntry()
    {
        QFETCH(QString, status);
        QFETCH(QString, entry);
        QFETCH(QString, exit);
        QFETCH(QString, line);
        TestDatabase::insertRow(RecordBuilder(1, entry).left(exit).status(status));
        QVERIFY(openWindow());
        QCOMPARE(f->stayLabel->text(), line);
        // Rich text like the lines above it.
        QCOMPARE(f->stayLabel->textFormat(), f->entryLabel->textFormat());
    }

    // The stay in whole minutes, hours past the first, days counted in hours.
    void stayIsShownInWholeMinutes_data()
    {
        // Seconds are cut off, not rounded: 35 * 60 + 59 = 2159 s is shown as 35 min. A part that
        // is zero is left out once there are hours, so 3600 s is "1 h" and not "1 h 0 min".
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("just entered") << qint64(0) << "0 min";
        QTest::newRow("59 s") << qint64(59) << "0 min";
        QTest::newRow("1 min") << qint64(60) << "1 min";
        QTest::newRow("35 min") << qint64(35 * 60 + 59) << "35 min";
        QTest::newRow("59 min") << qint64(3599) << "59 min";
        QTest::newRow("1 h") << qint64(3600) << "1 h";
        QTest::newRow("1 h 1 min") << qint64(3660) << "1 h 1 min";
        QTest::newRow("2 h 15 min") << qint64(2 * 3600 + 15 * 60) << "2 h 15 min";
        QTest::newRow("23 h 59 min") << qint64(24 * 3600 - 1) << "23 h 59 min";
        QTest::newRow("a day") << qint64(24 * 3600) << "24 h";
        // 27 * 3600 + 5 * 60 = 97500 s; dividing by 3600 gives 27 hours and leaves 300 s, which is
        // 5 minutes.
        QTest::newRow("27 h 5 min") << qint64(27 * 3600 + 5 * 60) << "27 h 5 min";
        QTest::newRow("ten days") << qint64(240 * 3600 + 60) << "240 h 1 min";
    }

    void stayIsShownInWholeMinutes()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        // Rows such as 59 s lie one second below the next minute, so they hold only because the
        // clock stands still between storing the entry and showing it.
        TestDatabase::insertRow(RecordBuilder(1, before(seconds)));
        QVERIFY(openWindow());
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>No local há:</b> ") + shown);
    }

    void stayIsRefreshedEachMinute()
    {
        storeTheDay();
        QVERIFY(openWindow());
        f->table->selectRow(1);
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>No local há:</b> 2 h 15 min"));
        // The panel's own timer, looked up while its interval is still a minute. The colours of
        // the table are driven by another timer, under the records model.
        QTimer *timer = minuteTimer(f->stayLabel->parentWidget());
        QVERIFY(timer);
        QVERIFY(timer->isActive());

        // A minute later by the desk's clock; the timer made quick to see it fire.
        DeskClock::freezeAt(deskTime.addSecs(60));
        // Changing the interval of a running timer restarts it, so it now fires every 5 ms. The
        // time shown still comes from the frozen clock, not from the number of ticks.
        timer->setInterval(5);
        QTRY_COMPARE(f->stayLabel->text(), QStringLiteral("<b>No local há:</b> 2 h 16 min"));
        // 2 h 15 min at the start plus 45 min is exactly 3 h, which also shows the minutes being
        // dropped on a refresh.
        DeskClock::freezeAt(deskTime.addSecs(45 * 60));
        QTRY_COMPARE(f->stayLabel->text(), QStringLiteral("<b>No local há:</b> 3 h"));

        // A visitor who left has no stay to count.
        f->table->selectRow(2);
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>Saída:</b> 2026-12-29 17:00:00"));
        QVERIFY(!timer->isActive());
    }

    void statusColours_data()
    {
        QTest::addColumn<QByteArray>("limit"); // ZANDREL_OVERSTAY_HOURS; null: not set
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("inside"); // seconds since the entry; -1: no entry
        QTest::addColumn<QColor>("colour");
        // The limit must be exceeded, not just reached: with 1 h, 3600 s stays green and 3601 s
        // turns yellow. It concerns only visitors inside, so the departed, denied and other
        // statuses keep their colour after 7200 s.
        const QByteArray one("1");
        QTest::newRow("1 h limit, 2 h inside") << one << inside << qint64(7200) << yellow;
        QTest::newRow("1 h limit, 30 min inside") << one << inside << qint64(1800) << green;
        QTest::newRow("1 h limit, exactly 1 h") << one << inside << qint64(3600) << green;
        QTest::newRow("1 h limit, 1 h 1 s") << one << inside << qint64(3601) << yellow;
        QTest::newRow("1 h limit, no entry") << one << inside << qint64(-1) << green;
        QTest::newRow("1 h limit, left") << one << departed << qint64(7200) << grey;
        QTest::newRow("1 h limit, left just now") << one << departed << qint64(60) << grey;
        QTest::newRow("1 h limit, denied")
            << one << "DENIED" << qint64(7200) << QColor(QStringLiteral("#f85149"));
        QTest::newRow("1 h limit, other status") << one << "PENDENTE" << qint64(7200) << green;
        QTest::newRow("default limit, 7 h 59 min")
            << QByteArray() << inside << qint64(8 * 3600 - 60) << green;
        QTest::newRow("default limit, 8 h 1 s")
            << QByteArray() << inside << qint64(8 * 3600 + 1) << yellow;
        // A limit that cannot be used falls back to 8 hours. Taken as 0, the text "uma" would turn
        // this visitor yellow after 2 h; with the fallback it stays green.
        QTest::newRow("invalid limit, 2 h inside")
            << QByteArray("uma") << inside << qint64(7200) << green;
        QTest::newRow("invalid limit, 9 h inside")
            << QByteArray("0") << inside << qint64(9 * 3600) << yellow;
    }

    void statusColours()
    {
        QFETCH(QByteArray, limit);
        QFETCH(QString, status);
        // From here on this name is the number of seconds and no longer the status text of the
        // same name above.
        QFETCH(qint64, inside);
        QFETCH(QColor, colour);
        // A null value leaves the variable unset, for the rows on the default limit. It has to be
        // set before the window opens.
        if (!limit.isNull())
            qputenv("ZANDREL_OVERSTAY_HOURS", limit);
        // ignoreMessage() also demands the message: the test fails if the warning does not come.
        // For "0" this is the proof that the value was refused, since 9 h inside would be yellow
        // under a limit of 0 as well.
        if (limit == "uma" || limit == "0")
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Limite de permanência inválido \"%1\" "
                                                           "na variável ZANDREL_OVERSTAY_HOURS "
                                                           "(desk/overstay_hours); usando o "
                                                           "padrão de 8 horas.")
                                                .arg(QString::fromLatin1(limit))));
        // Minus one stands for a visitor without an entry, stored from a null text; such a visitor
        // has no stay to measure and stays green.
        TestDatabase::insertRow(
            RecordBuilder(1, inside < 0 ? QString() : before(inside)).status(status));
        QVERIFY(openWindow());
        QCOMPARE(f->foreground(0, 3), colour);
        QCOMPARE(f->cell(0, 3), status);
    }

    // The colour follows the clock: each minute the status column is announced as changed.
    void colourFollowsTheClock()
    {
        qputenv("ZANDREL_OVERSTAY_HOURS", "1");
        TestDatabase::insertRow(RecordBuilder(1, before(30 * 60)));
        TestDatabase::insertRow(RecordBuilder(2, before(40 * 60)));
        TestDatabase::insertRow(RecordBuilder(3, before(50 * 60)).status(departed));
        QVERIFY(openWindow());
        QCOMPARE(f->foreground(0, 3), green);
        QCOMPARE(f->foreground(1, 3), green);
        // This timer belongs to the records model, so the colours are refreshed whichever visitor
        // the panel shows.
        QTimer *timer = minuteTimer(f->recordsModel());
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QSignalSpy changed(f->recordsModel(), &QAbstractItemModel::dataChanged);

        // 25 minutes on: the second visitor has been inside for more than the hour.
        DeskClock::freezeAt(deskTime.addSecs(25 * 60));
        // By the new time the stays are 55, 65 and 75 minutes against a limit of 60. Only the
        // second row turns yellow: the first is still under the limit and the third has left.
        timer->setInterval(5);
        QTRY_COMPARE(f->foreground(1, 3), yellow);
        QCOMPARE(f->foreground(0, 3), green);
        QCOMPARE(f->foreground(2, 3), grey);
        QVERIFY(changed.size() >= 1);
        // The arguments are the first cell, the last cell and the roles. One signal covers the
        // status column from row 0 to row 2 and names only the foreground, so views need not
        // reread texts.
        const QList<QVariant> first = changed.first();
        QCOMPARE(first.at(0).toModelIndex(), f->recordsModel()->index(0, 3));
        QCOMPARE(first.at(1).toModelIndex(), f->recordsModel()->index(2, 3));
        QCOMPARE(first.at(2).value<QList<int>>(), QList<int>{Qt::ForegroundRole});
    }

    // A limit saved at another desk reaches this one's table within two seconds, through the
    // server's notification.
    void limitSavedElsewhereShowsAtOnce()
    {
        // Two hours inside is green under the default 8 hours and yellow under the limit of 1
        // saved below. The clock stays frozen, so only the new limit can change the colour.
        TestDatabase::insertRow(RecordBuilder(1, before(2 * 3600)));
        QVERIFY(openWindow());
        QCOMPARE(f->foreground(0, 3), green);
        {
            // The same database the window uses, since PostgreSQL delivers notifications only
            // within one database. The block ends the life of the connection object and the query
            // before removeDatabase(), which warns about a connection still in use otherwise.
            QSqlDatabase other = TestDatabase::openConnection(QStringLiteral("zt-other-desk"),
                                                              Settings::load().databaseName);
            QSqlQuery save(other);
            // Inserts the setting or overwrites it, so the statement works whether or not the key
            // is already stored.
            QVERIFY(save.exec(QStringLiteral(
                "INSERT INTO Configuracoes (chave, valor) VALUES ('permanencia_longa_horas', '1') "
                "ON CONFLICT (chave) DO UPDATE SET valor = EXCLUDED.valor")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-other-desk"));
        // qWaitFor() runs the event loop, without which the notification would not be handled. Two
        // seconds are far too short for the minute timer to refresh the colours instead.
        QVERIFY(QTest::qWaitFor([&] { return f->foreground(0, 3) == yellow; }, 2000));
    }

    // The form has no status: correcting a visitor who left keeps "FINALIZADO" and the exit the
    // departure wrote.
    void editOfADepartedVisitorKeepsTheDeparture()
    {
        storeTheDay();
        const QString id = QStringLiteral("VIS-2");
        QVERIFY(openWindow());
        f->table->selectRow(1);
        f->clickDeparture();
        QCOMPARE(TestDatabase::column(QStringLiteral("status"), id).toString(), departed);

        // Later in the day, by the desk's clock.
        DeskClock::freezeAt(deskTime.addSecs(3600));
        ModalAnswerer answerer;
        // The answers are queued before the click and used in the order the windows open: first
        // the form, then the success box.
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                // QVERIFY inside a lambda returns from the lambda only, so a failed check ends
                // this step and not the test function.
                QVERIFY(form.complete());
                QCOMPARE(form.name->text(), QStringLiteral("Visitante 2"));
                retype(form.plate, QStringLiteral("XYZ9K87"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(1);
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de Visitante 2 foi atualizado!"),
                        QMessageBox::Information);

        // value() gives an empty text when the row is missing, so the comparisons fail instead of
        // stopping the program on an index out of range.
        const QStringList row = storedRow(id);
        QCOMPARE(row.value(4), QStringLiteral("XYZ9K87"));
        QCOMPARE(row.value(7), deskTimeText);
        QCOMPARE(row.value(8), departed);
        // The row is looked up by id, so the checks do not depend on where the list puts the
        // record after the edit.
        const int shownRow = int(loadedIds().indexOf(id));
        QCOMPARE(f->cell(shownRow, 1), QStringLiteral("XYZ9K87"));
        QCOMPARE(f->cell(shownRow, 3), departed);
        QCOMPARE(f->foreground(shownRow, 3), grey);
        f->table->selectRow(shownRow);
        QCOMPARE(f->stayLabel->text(), QStringLiteral("<b>Saída:</b> ") + deskTimeText);
        QVERIFY(!f->departureButton->isEnabled());
    }

    void failedDepartureTellsTheServersError()
    {
        storeTheDay();
        QVERIFY(openWindow());
        f->table->selectRow(1);
        const QString shownBefore = f->shown();
        // With the table gone the server itself refuses the update. The tests after this one rely
        // on reset() in init() to bring the table back.
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE ControleAcesso")));

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        f->clickDeparture();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        // The table's name is expected in small letters, because PostgreSQL folds an unquoted name
        // to lower case and reports it that way.
        COMPARE_ERROR_BOX(answerer.boxes.first(), failureTitle, failurePrefix,
                          QLatin1String("controleacesso"));
        QCOMPARE(answerer.boxes.first().parentTitle, mainWindowTitle);

        // Nothing changed on screen: the visitor can still be let out once the server is back.
        QCOMPARE(f->shown(), shownBefore);
        QVERIFY(f->departureButton->isEnabled());
    }

    void departureOfAVanishedRecordReloads()
    {
        storeTheDay();
        QVERIFY(openWindow());
        f->table->selectRow(1);
        // Behind the window's back: the record is deleted, another one stored.
        QVERIFY(
            TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-2'")));
        // Entered at 11:12:33, so it becomes the newest row. Its appearance proves that the list
        // was read again and not merely relieved of the missing row.
        TestDatabase::insertRow(RecordBuilder(4, before(10 * 60)));
        // Taken after both changes, so the comparison below covers only what the departure does.
        const QString stored = TestDatabase::contents();

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        f->clickDeparture();
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, failureTitle,
                        failurePrefix + QStringLiteral("O registro VIS-2 não existe mais."),
                        QMessageBox::Critical);

        // The reload runs in the background, so the list may be checked only once it has ended.
        QVERIFY(f->waitForLoad());
        QCOMPARE(TestDatabase::contents(), stored);
        QCOMPARE(loadedIds(), (QStringList{"VIS-4", "VIS-1", "VIS-3"}));
        // The record selected before is gone; the newest row is selected in its place, and the
        // panel follows it.
        QCOMPARE(f->selectedRow(), 0);
        QVERIFY(f->nameLabel->text().contains(QStringLiteral("Visitante 4")));
    }

    // Two desks had the visitor selected; the other let the visitor out first. This desk's
    // departure changes nothing, writes no second event, and says who did it.
    void secondDepartureOfOneVisitorChangesNothing()
    {
        storeTheDay();
        QVERIFY(openWindow());
        f->table->selectRow(1);
        QVERIFY(f->departureButton->isEnabled());
        AccessRecord stored;
        QString error;
        // Goes straight to the store under another user's name, at 10:09:22, more than an hour
        // before this desk's time, so the two departures can be told apart by their exits.
        QCOMPARE(DepartureStore::record(QStringLiteral("outra_estacao"), QStringLiteral("VIS-2"),
                                        QStringLiteral("2026-12-30 10:09:22"), &stored, &error),
                 DepartureStore::Outcome::Recorded);
        // This desk's own connection hears nothing of it: its row still shows the visitor inside.
        QVERIFY(f->departureButton->isEnabled());
        // Both are taken after the first departure, so its exit and its audit event are part of
        // the state that must not change.
        const QString storedBefore = TestDatabase::contents();
        const int events = AuditRows::count();

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        f->clickDeparture();
        VERIFY_ALL_ANSWERED(answerer);
        // The hour comes from the exit already stored, 10:09:22 shown without its seconds, and not
        // from this desk's clock at 11:22:33.
        COMPARE_ONE_BOX(answerer, QStringLiteral("Saída já Registrada"),
                        QStringLiteral("A saída de Visitante 2 foi registrada às 10:09 por "
                                       "outra_estacao."),
                        QMessageBox::Warning);

        QCOMPARE(TestDatabase::contents(), storedBefore);
        // Had the second departure gone through, the exit would be 2026-12-30 11:22:33.
        QCOMPARE(storedRow(QStringLiteral("VIS-2")).at(7), QStringLiteral("2026-12-30 10:09:22"));
        QCOMPARE(AuditRows::count(), events);
        // The row as the other desk left it, still selected.
        QCOMPARE(f->selectedRow(), 1);
        QCOMPARE(f->cell(1, 3), departed);
        QVERIFY(!f->departureButton->isEnabled());
    }
};

// The tests work on real widgets, so they need the full QApplication this macro makes. The moc
// file is included because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestDeparture)
#include "tst_departure.moc"
