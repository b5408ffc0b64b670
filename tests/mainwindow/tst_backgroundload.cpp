// The list loads on a thread of its own: the first load shows the newest screen and fills in the
// rest behind it, a reload keeps the rows on view until the new list replaces them, and nothing
// at the desk writes meanwhile. Whatever way it came, the list and its search are those of a
// plain read.
#include "LoginForm.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "login/LoginDialog.h"
#include "mainwindow/RecordsFilterModel.h"
#include "search/SearchQuery.h"
#include "storage/RecordLoader.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString searchPlaceholder =
    QStringLiteral("🔍 Buscar por nome, placa, telefone, e-mail ou código");

// Visits VIS-1 to VIS-count, each a minute after the one before, every seventh on site; the names
// repeat every 50 visits.
bool fillVisits(int count)
{
    return TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, telefone, placa, status, "
                       "data_entrada) "
                       "SELECT 'VIS-' || n, 'Visitante ' || (n % 50), '(11) 9' || lpad(n::text, "
                       "4, '0') || '-0000', 'PLC' || lpad(n::text, 4, '0'), "
                       "CASE WHEN n % 7 = 0 THEN 'AUTHORIZED' ELSE 'DEPARTED' END, "
                       "TIMESTAMP '2026-01-01 00:00:00' + n * INTERVAL '1 minute' "
                       "FROM generate_series(1, :count) n"),
        {{QStringLiteral(":count"), count}});
}

// Every text of every record, in list order.
QStringList listed(const QList<AccessRecord> &records)
{
    QStringList lines;
    for (const AccessRecord &r : records)
        lines << QStringList{r.id,     r.nome,         r.telefone,   r.email, r.placa,
                             r.modelo, r.data_entrada, r.data_saida, r.status}
                     .join(QLatin1Char('|'));
    return lines;
}

QStringList plainRead()
{
    QList<AccessRecord> records;
    QString error;
    if (!RecordLoader::fetchAll(&records, &error))
        qWarning("the plain read failed: %s", qPrintable(error));
    return listed(records);
}

int sessionsOfThisDatabase()
{
    return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                               "datname = current_database()"))
        .toInt();
}

// What the window showed the moment its first screen was on view.
struct FirstScreen {
    bool seen = false;
    int rows = 0;
    bool searchEnabled = true;
    QString placeholder;
    bool newEnabled = true;
};

} // namespace

class TestBackgroundLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_backgroundload"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init() { TestDatabase::reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void firstScreenThenTheRestBehindIt_data()
    {
        QTest::addColumn<int>("visits");
        QTest::addColumn<int>("firstRows");
        QTest::newRow("fewer than a screen") << 20 << 20;
        QTest::newRow("one read") << 3000 << 64;
        // Read in parts by several sessions at once.
        QTest::newRow("in parts") << 120000 << 64;
    }

    void firstScreenThenTheRestBehindIt()
    {
        QFETCH(int, visits);
        QFETCH(int, firstRows);
        QVERIFY(fillVisits(visits));
        QVERIFY(TestDatabase::exec(QStringLiteral("ANALYZE ControleAcesso")));
        const QStringList expected = plainRead();

        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"), WindowFixture::FirstLoad::DontWait);
        auto *search = f.window->findChild<QLineEdit *>(QStringLiteral("SearchField"));
        auto *newButton = f.window->findChild<QPushButton *>(QStringLiteral("BtnNew"));
        QVERIFY(search && newButton);
        FirstScreen first;
        connect(f.window.get(), &Zandrel::listShown, this, [&] {
            first.seen = true;
            first.rows = f.rowCount();
            first.searchEnabled = search->isEnabled();
            first.placeholder = search->placeholderText();
            first.newEnabled = newButton->isEnabled();
            // The operator picks a row while the rest comes.
            if (f.rowCount() > 3)
                f.table->selectRow(3);
        });
        QVERIFY(f.waitForLoad());

        QVERIFY(first.seen);
        QCOMPARE(first.rows, firstRows);
        QVERIFY(!first.searchEnabled);
        QVERIFY2(first.placeholder.startsWith(QStringLiteral("Carregando registros…")),
                 qPrintable(first.placeholder));
        QVERIFY(!first.newEnabled);

        // Whole, as one read gives it, with the row the operator picked still picked.
        QCOMPARE(listed(accessRecords), expected);
        QCOMPARE(f.rowCount(), visits);
        QCOMPARE(f.selectedRow(), visits > 3 ? 3 : 0);
        QCOMPARE(f.nameLabel->text().contains(accessRecords.at(f.selectedRow()).nome), true);
        QVERIFY(search->isEnabled());
        QCOMPARE(search->placeholderText(), searchPlaceholder);
        QVERIFY(newButton->isEnabled());

        // The keys built with the load find what keys built here find, to the oldest record.
        const SearchQuery query(QStringLiteral("plc0001"));
        QList<int> here;
        for (int row = 0; row < accessRecords.size(); ++row) {
            if (query.matches(RecordSearchKey(accessRecords.at(row))))
                here << row;
        }
        QVERIFY(!here.isEmpty());
        auto *filter = qobject_cast<RecordsFilterModel *>(f.table->model());
        QVERIFY(filter);
        filter->setSearchText(QStringLiteral("plc0001"));
        QList<int> shown;
        for (int row = 0; row < filter->rowCount(); ++row)
            shown << filter->sourceRow(row);
        QCOMPARE(shown, here);
        filter->setSearchText(QString());
        filter->setOnSiteOnly(true);
        QCOMPARE(filter->rowCount(), visits / 7);
    }

    // The rows on view stay until the new list replaces them, and nothing writes meanwhile.
    void reloadKeepsTheRowsUntilTheNewList()
    {
        QVERIFY(fillVisits(3));
        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(f.rowCount(), 3);
        f.table->selectRow(1);
        const QString before = f.shown();
        TestDatabase::insertRow(RecordBuilder(9, QStringLiteral("2026-12-31 10:00:00")));

        ModalAnswerer none;
        f.window->loadRecords();
        QVERIFY(f.window->isLoading());
        QCOMPARE(f.shown().section(QLatin1Char('\n'), 0, 3),
                 before.section(QLatin1Char('\n'), 0, 3));
        auto *newButton = f.window->findChild<QPushButton *>(QStringLiteral("BtnNew"));
        QVERIFY(!newButton->isEnabled());
        QVERIFY(!f.departureButton->isEnabled());
        // A row's buttons open nothing while the list is read.
        f.clickEdit(0);
        f.clickDelete(0);
        QVERIFY(f.waitForLoad());
        VERIFY_NO_UNEXPECTED_BOX(none);
        QVERIFY(none.boxes.isEmpty());

        // As a reload shows it: the new list, its newest row selected.
        QCOMPARE(f.rowCount(), 4);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-9"));
        QCOMPARE(f.selectedRow(), 0);
        QVERIFY(newButton->isEnabled());
        QVERIFY(f.departureButton->isEnabled());
    }

    // A load asked for while one runs reads once more afterwards: a change committed after the
    // first one's snapshot is not lost.
    void loadAskedForDuringALoadRunsAgain()
    {
        QVERIFY(fillVisits(20000));
        WindowFixture f;
        QSignalSpy ended(f.window.get(), &Zandrel::loadEnded);
        f.window->loadRecords();
        TestDatabase::insertRow(RecordBuilder(99999, QStringLiteral("2027-01-01 10:00:00")));
        f.window->loadRecords();
        QVERIFY(f.waitForLoad());
        QCOMPARE(ended.size(), 2);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-99999"));
        QCOMPARE(f.rowCount(), 20001);
    }

    // A window that goes while its list is read leaves no session behind, and nothing of the read
    // reaches the next window.
    void windowClosedDuringItsLoad()
    {
        QVERIFY(fillVisits(120000));
        QVERIFY(TestDatabase::exec(QStringLiteral("ANALYZE ControleAcesso")));
        const int sessions = sessionsOfThisDatabase();
        {
            WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                            QStringLiteral("admin"), WindowFixture::FirstLoad::DontWait);
            QVERIFY(f.window->isLoading());
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(sessionsOfThisDatabase(), sessions, 5000);
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso")));
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-31 10:00:00")));
        WindowFixture next;
        QTest::qWait(100);
        QCOMPARE(next.rowCount(), 1);
    }

    // The login dialog stays, saying how far the load got, until the window can show its rows;
    // Escape no longer leaves the program then.
    void loginDialogWaitsForTheFirstScreen()
    {
        QVERIFY(fillVisits(3000));
        QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE")));
        LoginDialog dialog;
        std::unique_ptr<Zandrel> window;
        QString loadingText;
        bool barShown = false;
        bool buttonHidden = false;
        dialog.setAfterLogin([&](const UserInfo &user) {
            window = std::make_unique<Zandrel>(user);
            connect(window.get(), &Zandrel::loadProgress, &dialog, &LoginDialog::showLoading);
            connect(window.get(), &Zandrel::listShown, &dialog, &QDialog::accept);
            auto *label = dialog.findChild<QLabel *>(QStringLiteral("Loading"));
            loadingText = label ? label->text() : QString();
            barShown = dialog.findChild<QProgressBar *>()->isVisible();
            buttonHidden = !LoginForm(dialog).enter->isVisible();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        ModalAnswerer none;
        LoginForm(dialog).submit(QStringLiteral("admin"), TestDatabase::adminPassword());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);
        VERIFY_NO_UNEXPECTED_BOX(none);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(loadingText.startsWith(QStringLiteral("Carregando registros…")),
                 qPrintable(loadingText));
        QVERIFY(barShown);
        QVERIFY(buttonHidden);
        QVERIFY(window);
        QVERIFY(QTest::qWaitFor([&] { return !window->isLoading(); }, 10000));
        QCOMPARE(accessRecords.size(), 3000);
    }
};

QTEST_MAIN(TestBackgroundLoad)
#include "tst_backgroundload.moc"
