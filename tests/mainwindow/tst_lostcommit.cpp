// The link cut right after the server received COMMIT: the desk cannot know whether it was
// stored, asks the server, and stores nothing twice.
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestRelay.h"
#include "TestServer.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/AccountStore.h"
#include "audit/AuditAction.h"

#include <QTemporaryDir>
#include <QTest>

class TestLostCommit : public QObject {
    Q_OBJECT

    TestServer server;
    // The desk reaches the server through this relay, which cuts the next commit when armed.
    TestRelay relay;
    QTemporaryDir videoDir;

    void armCut() { QVERIFY(relay.tell("cut-commit")); }
    bool commitWasCut() { return relay.nextLine() == "cut"; }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        const int relayPort = relay.start(server.port(), 150);
        QVERIFY(relayPort > 0);
        server.useForDesk();
        qputenv("ZANDREL_DB_PORT", QByteArray::number(relayPort));
        QVERIFY(TestDatabase::connect());
        QVERIFY(videoDir.isValid());
        const QString path = videoDir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::writeColourCycle(path));
        TestVideo::useAsCamera(path);
    }

    void init() { TestDatabase::reset(); }

    void cleanupTestCase()
    {
        TestDatabase::disconnect();
        TestVideo::useRealCamera();
    }

    // The new visit's commit reached the server and its answer was lost: the desk finds the
    // visit by its key and says it is saved; nothing is stored twice.
    void newVisitIsStoredOnce()
    {
        WindowFixture f;
        QVERIFY(f.show());
        armCut();
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QVERIFY(form.captureNextFrame().isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Uma Vez"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f.clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(commitWasCut());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Novo cadastro salvo com sucesso!"),
                        QMessageBox::Information);
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM ControleAcesso")).toInt(), 1);
        QCOMPARE(AuditRows::count(AuditAction::recordInserted), 1);
        // Shown as stored, once.
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(accessRecords.first().nome, QStringLiteral("Visitante Uma Vez"));
    }

    // The departure's commit reached the server and its answer was lost: the desk finds the
    // visitor let out at its time and shows it so; a second click changes nothing.
    void departureIsStoredOnce()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 09:00:00")));
        WindowFixture f;
        QVERIFY(f.show());
        f.table->selectRow(0);
        QVERIFY(f.departureButton->isEnabled());
        armCut();
        ModalAnswerer answerer;
        f.clickDeparture();
        QVERIFY(commitWasCut());
        QTest::qWait(100);
        QVERIFY2(answerer.boxes.isEmpty(),
                 qPrintable(answerer.boxes.isEmpty() ? QString() : answerer.boxes.first().text));
        QCOMPARE(AuditRows::count(AuditAction::departure), 1);
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT status FROM ControleAcesso")).toString(),
            QStringLiteral("FINALIZADO"));
        QCOMPARE(f.cell(0, 3), QStringLiteral("FINALIZADO"));
        QVERIFY(!f.departureButton->isEnabled());
    }

    // An account action's commit reached the server and its answer was lost: the store finds
    // the change made and says it succeeded, so the administrator is not offered it again.
    void accountActionIsStoredOnce()
    {
        // An administrator to act, also where the settings seeded none.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Usuarios (nome, login, senha, perfil, ativo) "
                           "VALUES ('Administrador', 'admin', 'x', 'admin', TRUE) "
                           "ON CONFLICT (login) DO NOTHING")));
        armCut();
        const AccountResult created = AccountStore::create(
            QStringLiteral("admin"),
            Account{0, QStringLiteral("Portaria Sul"), QStringLiteral("portaria.sul"),
                    QStringLiteral("comum"), true, true},
            TestAccounts::goodPassword);
        QVERIFY(commitWasCut());
        QVERIFY2(created.ok, qPrintable(created.message));
        QCOMPARE(TestAccounts::account(QStringLiteral("portaria.sul")).nome,
                 QStringLiteral("Portaria Sul"));
        QCOMPARE(AuditRows::count(AuditAction::accountCreated), 1);

        const int id = TestAccounts::account(QStringLiteral("portaria.sul")).id;
        armCut();
        const AccountResult deactivated =
            AccountStore::setActive(QStringLiteral("admin"), id, false);
        QVERIFY(commitWasCut());
        QVERIFY2(deactivated.ok, qPrintable(deactivated.message));
        QVERIFY(!TestAccounts::account(QStringLiteral("portaria.sul")).ativo);
        QCOMPARE(AuditRows::count(AuditAction::accountDeactivated), 1);
    }
};

QTEST_MAIN(TestLostCommit)
#include "tst_lostcommit.moc"
