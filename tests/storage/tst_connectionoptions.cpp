// How the settings become the driver's connection: the port list, the timeouts and the further
// options, joined the way libpq reads them; tried on the suite's server.
#include "TestDatabase.h"
#include "database/ConnectionOptions.h"
#include "database/Settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Checks the connection string made from the settings, first as text and then against a running
// server. The text cases fill a Settings by hand and compare the whole string. The connection
// cases start from a copy of the suite's settings, loaded once before the first test, put their
// own hosts, ports and options in it, and open a PostgreSQL session that has to answer a query or
// fail with a known message.
class TestConnectionOptions : public QObject {
    Q_OBJECT

    Settings suite;

private slots:
    void initTestCase() { suite = Settings::load(); }

    void optionsText_data()
    {
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("expected");
        // Built from the class's own constants, so another timeout value leaves these rows valid.
        // What they pin down is the order: ports, built-in options, then the options of the
        // settings.
        const QString timeouts = QString::fromLatin1(ConnectionOptions::timeouts) + u' ' +
                                 QString::fromLatin1(ConnectionOptions::fixedNames);
        QTest::newRow("defaults") << QList<int>{5432} << ""
                                  << "port=5432 " + timeouts;
        QTest::newRow("one port per host") << QList<int>{5432, 5433} << ""
                                           << "port=5432,5433 " + timeouts;
        // The order matters when a keyword is repeated: libpq keeps the last value, so
        // connect_timeout=3 has to stand behind the built-in options to take effect.
        QTest::newRow("further options last, blanks around dropped")
            << QList<int>{6000} << "  target_session_attrs=read-write connect_timeout=3 "
            << "port=6000 " + timeouts + " target_session_attrs=read-write connect_timeout=3";
    }

    void optionsText()
    {
        QFETCH(QList<int>, ports);
        QFETCH(QString, options);
        QFETCH(QString, expected);
        Settings settings;
        settings.ports = ports;
        settings.options = options;
        QCOMPARE(ConnectionOptions::forSettings(settings), expected);
    }

    void realConnection_data()
    {
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<QString>("ports");   // "<port>" is the suite's server's
        QTest::addColumn<QString>("options"); // "<port>" likewise
        QTest::addColumn<QString>("refusal"); // empty: connects
        QTest::newRow("one host") << "127.0.0.1"
                                  << "<port>"
                                  << ""
                                  << "";
        // Port 1 is expected to refuse, after which libpq goes on to the second host with the
        // second port.
        QTest::newRow("the second of two hosts, each with its port") << "127.0.0.1,127.0.0.1"
                                                                     << "1,<port>"
                                                                     << ""
                                                                     << "";
        QTest::newRow("an option of the settings wins over the same built-in one")
            << "127.0.0.1"
            << "<port>"
            << "connect_timeout=3 application_name=desk-a"
            << "";
        QTest::newRow("semicolons between options") << "127.0.0.1"
                                                    << "<port>"
                                                    << "connect_timeout=3;application_name=desk-a"
                                                    << "";
        // libpq accepts a single port for all hosts or exactly one per host. Three ports for two
        // hosts are refused before a connection is tried.
        QTest::newRow("ports that do not match the hosts") << "127.0.0.1,127.0.0.1"
                                                           << "1,2,<port>"
                                                           << ""
                                                           << "could not match 3 port numbers";
        QTest::newRow("an unknown option") << "127.0.0.1"
                                           << "<port>"
                                           << "no_such_option=1"
                                           << "invalid connection option";
    }

    void realConnection()
    {
        QFETCH(QString, hosts);
        QFETCH(QString, ports);
        QFETCH(QString, options);
        QFETCH(QString, refusal);
        Settings settings = suite;
        settings.host = hosts;
        settings.ports.clear();
        // Puts the suite's port in place of the marker: with the server on 5432, "1,<port>"
        // becomes the list 1, 5432.
        for (const QString &port : ports.split(u','))
            settings.ports << (port == QLatin1String("<port>") ? suite.ports.first()
                                                               : port.toInt());
        settings.options = options;
        settings.databaseName = QStringLiteral("postgres");

        const QString name = QStringLiteral("options-test");
        {
            // The inner block ends the lives of db and query before removeDatabase, which warns
            // about a connection still in use if a handle is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, name);
            ConnectionOptions::configure(db, settings);
            // -1 is Qt's value for a port that was not set. The ports travel in the option text
            // instead, because this property holds one number and could not carry a list.
            QCOMPARE(db.port(), -1);
            const bool opened = db.open();
            if (!refusal.isEmpty()) {
                QVERIFY(!opened);
                QVERIFY2(db.lastError().text().contains(refusal),
                         qPrintable(db.lastError().text()));
            } else {
                QVERIFY2(opened, qPrintable(db.lastError().text()));
                QSqlQuery query(db);
                // The server itself names the port it was reached on, which shows for two hosts
                // that the second pair was used.
                QVERIFY(query.exec(QStringLiteral("SELECT inet_server_port(), "
                                                  "current_setting('application_name')")));
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toInt(), suite.ports.first());
                if (options.contains(QLatin1String("application_name")))
                    QCOMPARE(query.value(1).toString(), QStringLiteral("desk-a"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(TestConnectionOptions)
#include "tst_connectionoptions.moc"
