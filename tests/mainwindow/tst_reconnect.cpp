// A desk that outlives its server: the server of this test's own is restarted, stopped and
// started again, and the desk's connection cut, while the window is open.
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestServer.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/LoginAttempts.h"
#include "audit/AuditAction.h"
#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "mainwindow/ConnectionStatus.h"
#include "storage/RecordId.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using TestDatabase::column;

namespace {

const QString visitId = QStringLiteral("#TX-41");
const QString savedText = QStringLiteral("Novo cadastro salvo com sucesso!");

enum class Loss { ServerRestarted, BackendTerminated };

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT

    TestServer server;
    std::unique_ptr<WindowFixture> f;

    bool openWindow()
    {
        f = std::make_unique<WindowFixture>();
        return f->show();
    }

    QLabel *status() const { return f->window->findChild<ConnectionStatus *>(); }

    // Ends the desk's own session on the server, as a cut link would; the probe's stays.
    void cutDeskConnection()
    {
        const QVariant pid = TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(pid.isValid());
        {
            QSqlDatabase other =
                TestDatabase::openConnection(QStringLiteral("cutter"), QStringLiteral("postgres"));
            QSqlQuery query(other);
            query.prepare(QStringLiteral("SELECT pg_terminate_backend(:pid)"));
            query.bindValue(QStringLiteral(":pid"), pid);
            QVERIFY2(query.exec() && query.next() && query.value(0).toBool(),
                     qPrintable(query.lastError().text()));
            QSqlQuery gone(other);
            gone.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid"));
            gone.bindValue(QStringLiteral(":pid"), pid);
            QTRY_VERIFY((gone.exec() && gone.next() && gone.value(0).toInt() == 0));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cutter"));
    }

    void waitUntilUp() { QTRY_VERIFY_WITH_TIMEOUT(Connection::instance()->isUp(), 15000); }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.useForDesk();
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init()
    {
        // A case that failed may have left the server stopped.
        QVERIFY(server.ensureRunning());
        waitUntilUp();
        TestDatabase::reset();
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-05-04 09:15:00"))
                                    .id(visitId)
                                    .name(QStringLiteral("Visitante Um")),
                                jpegBytes(QSize(320, 240), Qt::blue));
    }

    void cleanup() { f.reset(); }
    void cleanupTestCase()
    {
        TestDatabase::disconnect();
        TestVideo::useRealCamera();
    }

    void nextEditAfterALostConnectionLands_data()
    {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("server restarted") << Loss::ServerRestarted;
        QTest::newRow("desk's session ended") << Loss::BackendTerminated;
    }

    // The operator notices nothing: the edit opens with the stored photo and its save lands.
    void nextEditAfterALostConnectionLands()
    {
        QFETCH(Loss, loss);
        QVERIFY(openWindow());
        QSignalSpy reconnected(Connection::instance(), &Connection::reconnected);
        const int pidBefore =
            TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        if (loss == Loss::ServerRestarted) {
            QVERIFY(server.restart());
            // The probe may have seen the server gone; it sees it back within a second.
            QTest::qWait(200);
            waitUntilUp();
        } else {
            cutDeskConnection();
        }

        ModalAnswerer answerer;
        bool photoShown = false;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                photoShown = form.capture->text() == RegistrationText::retakeText &&
                             !form.preview->pixmap().isNull();
                retype(form.plate, QStringLiteral("XYZ9K87"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);

        QVERIFY(photoShown);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de Visitante Um foi atualizado!"),
                        QMessageBox::Information);
        QCOMPARE(column(QStringLiteral("placa"), visitId).toString(), QStringLiteral("XYZ9K87"));
        // Its transaction ran whole once more: one event, with the change.
        QCOMPARE(AuditRows::count(AuditAction::recordUpdated), 1);
        QCOMPARE(AuditRows::last().after().value(QStringLiteral("placa")).toString(),
                 QStringLiteral("XYZ9K87"));
        // The photo the dialog took over is stored again, not lost.
        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), visitId).toByteArray(), "JPG");
        QCOMPARE(photo.size(), QSize(320, 240));
        QVERIFY(nearColour(centreOf(photo), Qt::blue));
        QCOMPARE(f->cell(0, 1), QStringLiteral("XYZ9K87"));
        // A connection of its own again: the old session is gone.
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() !=
                pidBefore);
        QCOMPARE(status()->text(), ConnectionStatus::connectedText);
        // The new session is set up as the first one was, and those who keep state on the
        // connection were told.
        QVERIFY(reconnected.count() >= 1);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SHOW DateStyle")).toString(),
                 QStringLiteral("ISO, YMD"));
    }

    // The load reads its rows through libpq on the desk's connection: after a cut it reopens the
    // connection and reads them, as a statement would.
    void loadAfterACutReadsTheRows()
    {
        QVERIFY(openWindow());
        QCOMPARE(loadedIds(), QStringList{visitId});
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-05-05 09:15:00")));
        cutDeskConnection();

        ModalAnswerer answerer;
        QVERIFY(f->reload());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(loadedIds(), (QStringList{"VIS-2", visitId}));
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(f->cell(0, 0), QStringLiteral("Visitante 2"));
        QCOMPARE(status()->text(), ConnectionStatus::connectedText);
    }

    void outageKeepsTheDialogUntilTheServerIsBack_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new visitor") << false;
        QTest::newRow("edit") << true;
    }

    // The save while the server is stopped is reported and the dialog keeps what was typed; once
    // the server is back the same dialog saves, and the row lands once.
    void outageKeepsTheDialogUntilTheServerIsBack()
    {
        QFETCH(bool, edit);
        QVERIFY(openWindow());
        QCOMPARE(status()->text(), ConnectionStatus::connectedText);
        const QString name = QStringLiteral("Visitante Durante a Queda");

        ModalAnswerer answerer;
        QPointer<QWidget> first;
        QString redWhileDown;
        bool cameBack = false;
        // Without a camera a new visitor is saved without a photo, once the operator agrees.
        const auto agreeWithoutPhoto = [&] {
            if (!edit)
                answerer.click(QStringLiteral("Salvar sem Foto"));
        };
        answerer.thenOrClose([&](QWidget *modal) {
            first = modal;
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            QVERIFY(server.stop());
            retype(form.name, name);
            retype(form.plate, QStringLiteral("QDA1B23"));
            form.saveAndExpectClosed();
        });
        agreeWithoutPhoto();
        answerer.click(QStringLiteral("Entendi")).thenOrClose([&](QWidget *modal) {
            const RegistrationForm form(modal);
            QCOMPARE(modal, first.data());
            QCOMPARE(form.name->text(), name);
            QCOMPARE(form.plate->text(), QStringLiteral("QDA1B23"));
            redWhileDown = status()->text();
            QVERIFY(server.startAgain());
            QTRY_COMPARE_WITH_TIMEOUT(status()->text(), ConnectionStatus::connectedText, 15000);
            cameBack = true;
            form.saveAndExpectClosed();
        });
        agreeWithoutPhoto();
        answerer.click(QStringLiteral("Entendi"));
        if (edit)
            f->clickEdit(0);
        else
            f->clickNew();
        QVERIFY(answerer.waitUntilDone(60000));
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(cameBack);

        // The question about the photo comes before each save of a new visitor.
        if (!edit)
            answerer.boxes.removeIf(
                [](const ModalAnswerer::SeenBox &box) { return box.title == "Sem Foto"; });
        QCOMPARE(answerer.boxes.size(), 2);
        const ModalAnswerer::SeenBox &failure = answerer.boxes.first();
        const QString prefix = edit ? QStringLiteral("Falha ao atualizar no PostgreSQL:\n")
                                    : QStringLiteral("Falha ao inserir no PostgreSQL:\n");
        COMPARE_ERROR_BOX(
            failure, edit ? QStringLiteral("Erro ao Atualizar") : QStringLiteral("Erro ao Salvar"),
            prefix, QString());
        // Something follows the colon: the driver's text, or that there is no connection.
        QVERIFY2(!failure.text.mid(prefix.size()).trimmed().isEmpty(), qPrintable(failure.text));
        QCOMPARE(redWhileDown, ConnectionStatus::reconnectingText);
        COMPARE_BOX(answerer.boxes.at(1), QStringLiteral("Sucesso"),
                    edit
                        ? QStringLiteral("Cadastro de ") + name + QStringLiteral(" foi atualizado!")
                        : savedText,
                    QMessageBox::Information);

        QCOMPARE(TestDatabase::recordCount(), edit ? 1 : 2);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso "
                                                     "WHERE nome = :n AND placa = 'QDA1B23'"),
                                      {{QStringLiteral(":n"), name}})
                     .toInt(),
                 1);
        // The list shows the save.
        QVERIFY(loadedIds().contains(TestDatabase::idOf(name)));
    }

    // Opening an edit while the server is down says so instead of opening without the photo.
    void editWhileDownSaysSo()
    {
        QVERIFY(openWindow());
        QSignalSpy restored(Connection::instance(), &Connection::restored);
        // Stored behind the window's back: only a reload brings it into the list.
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-05-03 08:00:00")));
        QCOMPARE(loadedIds(), QStringList{visitId});
        QVERIFY(server.stop());
        QTRY_COMPARE_WITH_TIMEOUT(status()->text(), ConnectionStatus::reconnectingText, 15000);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Erro de Conexão"),
                        QStringLiteral("Não foi possível consultar o banco de dados:\n") +
                            SqlStatement::noConnectionText,
                        QMessageBox::Critical);
        QVERIFY(server.startAgain());
        QTRY_COMPARE_WITH_TIMEOUT(status()->text(), ConnectionStatus::connectedText, 15000);
        // Back by itself, the list is loaded once, in the background.
        QTRY_COMPARE_WITH_TIMEOUT(loadedIds(), (QStringList{visitId, QStringLiteral("VIS-2")}),
                                  5000);
        QTest::qWait(1200);
        QCOMPARE(restored.count(), 1);
    }

    // An audited write begins its transaction again after a cut, and none begins while down.
    void auditedWriteAfterACutAndWhileDown()
    {
        cutDeskConnection();
        QString error;
        QVERIFY2(LoginAttempts::succeeded(QStringLiteral("admin"), false, &error),
                 qPrintable(error));

        QVERIFY(server.stop());
        QTRY_VERIFY_WITH_TIMEOUT(!Connection::instance()->isUp(), 15000);
        error.clear();
        QVERIFY(!LoginAttempts::succeeded(QStringLiteral("admin"), false, &error));
        QCOMPARE(error, SqlStatement::noConnectionText);
        QVERIFY(server.startAgain());
    }

    void repeatedInsertAfterACut_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("storedAsSent"); // the row under the id is the one sent
        QTest::addColumn<QString>("landsAs");   // empty: refused
        QTest::newRow("first run landed") << "#TX-500" << true << "#TX-500";
        QTest::newRow("legacy id of another visit") << "LEGADO-7" << false << "";
        QTest::newRow("drawn id of another visit") << "#TX-500" << false << "#TX-501";
    }

    // After a cut the insert runs again; meeting its own id, it checks what is stored.
    void repeatedInsertAfterACut()
    {
        QFETCH(QString, id);
        QFETCH(bool, storedAsSent);
        QFETCH(QString, landsAs);
        QVERIFY(openWindow());
        const AccessRecord record =
            RecordBuilder(7, QStringLiteral("2026-06-01 10:00:00"))
                .id(id)
                .name(QStringLiteral("Visitante Sete"))
                .photo(QImage::fromData(jpegBytes(QSize(64, 48), Qt::red), "JPG"));
        // As the first run would have stored it, or another visit with the same id and another
        // photo.
        const AccessRecord stored =
            storedAsSent
                ? record
                : AccessRecord(
                      RecordBuilder(7, QStringLiteral("2026-06-01 10:00:00"))
                          .id(id)
                          .name(QStringLiteral("Visitante Sete"))
                          .photo(QImage::fromData(jpegBytes(QSize(64, 48), Qt::green), "JPG")));
        TestDatabase::insertRow(stored, RecordFormat::encodePhoto(stored.imagem));
        const int before = TestDatabase::recordCount();
        cutDeskConnection();

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        const bool ok = f->window->insertRecord(record);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        if (landsAs.isEmpty()) {
            QVERIFY(!ok);
            COMPARE_ERROR_BOX(answerer.boxes.first(), QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
                              QLatin1String("duplicate key"));
            QCOMPARE(TestDatabase::recordCount(), before);
            QCOMPARE(AuditRows::count(AuditAction::recordInserted), 0);
            return;
        }
        QVERIFY(ok);
        COMPARE_BOX(answerer.boxes.first(), QStringLiteral("Sucesso"), savedText,
                    QMessageBox::Information);
        QCOMPARE(TestDatabase::recordCount(), storedAsSent ? before : before + 1);
        QCOMPARE(column(QStringLiteral("nome"), landsAs).toString(),
                 QStringLiteral("Visitante Sete"));
        // The transaction ran whole once more after the cut: an event only for a row it stored.
        QCOMPARE(AuditRows::count(AuditAction::recordInserted), storedAsSent ? 0 : 1);
        if (!storedAsSent)
            QCOMPARE(AuditRows::last().registro.toString(), landsAs);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
