// A server with a certificate of the suite's own authority: a desk that verifies it connects, and
// one that reaches the server under a name the certificate does not carry is refused.
#include "ModalAnswerer.h"
#include "ProgramStart.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "database/Connection.h"

#include <QTest>

class TestTls : public QObject {
    Q_OBJECT

    TestServer server;
    // Path of the authority's certificate, filled in initTestCase before the data function reads
    // it. It has to end in "ca.crt": the "another authority" row cuts those six characters off and
    // appends "server.crt" to reach the file beside it.
    QString authority;

private slots:
    void initTestCase()
    {
        QStringList tls;
        QVERIFY(server.makeCertificate(QStringLiteral("localhost"), &tls, &authority));
        QVERIFY(server.start(tls));
    }

    // Runs after each data row, so a row that connected leaves no connection behind for the next
    // row's check that there is none.
    void cleanup() { TestDatabase::disconnect(); }

    void verifiedConnection_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("refusal"); // empty: connects

        const QString verify = QStringLiteral("sslmode=verify-full sslrootcert=") + authority;
        QTest::newRow("the certificate's name") << "localhost" << verify << "";
        QTest::newRow("an address the certificate does not name")
            << "127.0.0.1" << verify << "does not match host name";
        // The server's own certificate is no authority.
        QTest::newRow("another authority")
            << "localhost"
            << QStringLiteral("sslmode=verify-full sslrootcert=") +
                   authority.chopped(int(qstrlen("ca.crt"))) + QStringLiteral("server.crt")
            << "certificate verify failed";
    }

    void verifiedConnection()
    {
        QFETCH(QString, host);
        QFETCH(QString, options);
        QFETCH(QString, refusal);
        server.useForDesk(host, options);

        ModalAnswerer answerer;
        // Queued before connecting, because the error box is opened and answered inside
        // connectAsTheProgram().
        if (!refusal.isEmpty())
            answerer.click(QStringLiteral("Entendi"));
        const bool connected = connectAsTheProgram();
        VERIFY_ALL_ANSWERED(answerer);

        if (!refusal.isEmpty()) {
            QVERIFY(!connected);
            QVERIFY(!Connection::instance());
            QCOMPARE(answerer.boxes.size(), 1);
            COMPARE_ERROR_BOX(answerer.boxes.first(), QStringLiteral("Erro Crítico"),
                              QStringLiteral("Falha ao conectar no BD PostgreSQL:\n"), refusal);
            return;
        }
        QVERIFY(connected);
        QVERIFY(answerer.boxes.isEmpty());
        // Asks the server about this very session: pg_stat_ssl has a row per backend, and
        // pg_backend_pid() picks the one serving this connection.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
                     .toBool(),
                 true);
        QVERIFY(Connection::instance()->isUp());
    }
};

QTEST_MAIN(TestTls)
#include "tst_tls.moc"
