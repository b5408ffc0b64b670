/*
 * Drives inserts, updates, deletes and departures through the window against a PostgreSQL
 * database, and checks that each stored write leaves one matching audit event while a failed one
 * leaves neither event nor change. The expected values come from the server's own view of the row,
 * not from the record handed to the window. The tests share one database, so each test function
 * and data row starts from a reset and a fresh administrator account. Within a test the order
 * matters: seed rows, build the window, queue the answers for its message boxes, act, then read
 * the table and the audit rows.
 */
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Given to the window, stored in the account row by init() and expected as the operator of the
// events, so all three must stay the same text.
const QString login = QStringLiteral("porteiro.noite");

// The row as the server holds it, computed by the server: texts as stored (a NULL as an empty
// text, as the desk reads it), the photo as the SHA-256 of its stored bytes.
const QString rowAsStored = QStringLiteral(
    "SELECT jsonb_build_object('id', id, 'nome', COALESCE(nome, ''), 'telefone', "
    "COALESCE(telefone, ''), 'email', COALESCE(email, ''), 'placa', COALESCE(placa, ''), "
    "'modelo', COALESCE(modelo, ''), 'data_entrada', COALESCE(data_entrada::text, ''), "
    "'data_saida', COALESCE(data_saida::text, ''), 'status', COALESCE(status, ''), 'imagem', "
    "CASE WHEN length(imagem) > 0 THEN 'sha256:' || encode(sha256(imagem), 'hex') END)::text "
    "FROM ControleAcesso WHERE id = :id");

// QJsonObject keeps its keys sorted, so two objects with equal content give the same text whatever
// order the server wrote them in. Comparing texts also makes a failing QCOMPARE print both rows.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is empty or not JSON gives an empty object rather than an error. Callers therefore
// check a known value or the number of keys before they trust a comparison of whole rows.
QJsonObject storedRow(const QString &id)
{
    const QString text =
        TestDatabase::scalar(rowAsStored, {{QStringLiteral(":id"), id}}).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Asks for the digest with a query separate from rowAsStored. The prefix is added whatever the
// server answers, so this suits only rows that have a photo.
QString digestOf(const QString &id)
{
    return QStringLiteral("sha256:") +
           TestDatabase::scalar(QStringLiteral("SELECT encode(sha256(imagem), 'hex') FROM "
                                               "ControleAcesso WHERE id = :id"),
                                {{QStringLiteral(":id"), id}})
               .toString();
}

// Every write of the table refused by the server, as a constraint of its own would.
void refuseWritesOfRecords()
{
    // The exception text reaches the error box, where the tests look for it, so it must match the
    // text expected in failedWriteLeavesNoTraceAndNoChange_data().
    TestDatabase::exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION gravacao_recusada() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN RAISE EXCEPTION 'gravação recusada'; END $$"));
    // A row trigger fires only for rows that a statement touches: an update or delete that matches
    // no row would not be refused.
    TestDatabase::exec(QStringLiteral(
        "CREATE TRIGGER gravacao_recusada BEFORE INSERT OR UPDATE OR DELETE ON ControleAcesso "
        "FOR EACH ROW EXECUTE FUNCTION gravacao_recusada()"));
}

enum class Write { Insert, Update, Delete };

} // namespace

// Needed before Write can be a column of test data. The macro has to stand outside any namespace
// and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Write)

class TestRecordAudit : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> window()
    {
        // The role, name and login equal those of the account that init() stores. The caller owns
        // the fixture, so it is destroyed when the test function returns, before cleanup() runs.
        return std::make_unique<WindowFixture>(QStringLiteral("admin"),
                                               QStringLiteral("Porteiro Noturno"), login);
    }

private slots:
    void initTestCase()
    {
        // The database is chosen before connecting. If the connection fails, Qt Test runs none of
        // the test functions.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_record_audit"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // Runs before each data row as well as each plain test. Tests expect exactly one event after
    // one write, so the preparation here must leave none behind.
    void init()
    {
        TestDatabase::reset();
        // The night's administrator: edits and deletes check the account on the server.
        QVERIFY(
            TestDatabase::exec(QStringLiteral("INSERT INTO Usuarios (nome, login, senha, perfil) "
                                              "VALUES ('Porteiro Noturno', :login, 'x', 'admin')"),
                               {{QStringLiteral(":login"), login}}));
    }
    // Also runs after a check that failed and returned early, so an injected failure does not
    // carry over into the next test.
    void cleanup() { AuditRows::stopFailingAppends(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // The test stores #TX-123 beforehand. Asking for that id again must give #TX-124, while
    // LEGADO-7 is free and must be kept as it is.
    void insertLeavesTheStoredRow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("storedAs");
        QTest::addColumn<bool>("photo");
        QTest::newRow("drawn id taken, photo") << "#TX-123"
                                               << "#TX-124" << true;
        QTest::newRow("legacy id, no photo") << "LEGADO-7"
                                             << "LEGADO-7" << false;
    }

    void insertLeavesTheStoredRow()
    {
        QFETCH(QString, id);
        QFETCH(QString, storedAs);
        QFETCH(bool, photo);
        // Takes the id without going through the window, so the count of one event below belongs
        // to the insert under test alone.
        TestDatabase::insertRow(
            RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")).id(QStringLiteral("#TX-123")));
        const auto f = window();
        RecordBuilder record(2, QStringLiteral("2026-12-30 08:15:42"));
        record.id(id).left(QStringLiteral("2026-12-30 09:00:00"));
        if (photo)
            record.photo(flat(QSize(32, 24), Qt::red));

        // Answers are queued before the call, because a modal box holds the call until someone
        // closes it.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f->window->insertRecord(record));
        VERIFY_ALL_ANSWERED(answerer);

        QCOMPARE(AuditRows::count(), 1);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, AuditAction::recordInserted);
        QCOMPARE(row.operador, login);
        // The event must name the id that was stored, not the one asked for: #TX-124 in the first
        // row.
        QCOMPARE(row.registro.toString(), storedAs);
        QVERIFY(row.antes.isNull());
        const QJsonObject stored = storedRow(storedAs);
        // Shows that the stored row was really read. Without it, two empty objects would pass the
        // comparison below.
        QCOMPARE(stored.value(QStringLiteral("nome")).toString(), QStringLiteral("Visitante 2"));
        // A missing key is undefined in Qt, not null, so the row without a photo also proves that
        // the key is present with a null value.
        QCOMPARE(stored.value(QStringLiteral("imagem")).isNull(), !photo);
        QCOMPARE(compact(row.after()), compact(stored));
        // The photo may appear in the event only as its digest, not as encoded image data.
        QVERIFY(!row.wholeRow.contains(QLatin1String("base64")));
    }

    // The field names are in alphabetical order because QJsonObject::keys() returns them sorted. A
    // name added out of order would fail the comparison.
    void updateLeavesOnlyTheChangedFields_data()
    {
        QTest::addColumn<bool>("replacePhoto");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("plate changed, photo kept") << false << QStringList{"placa"};
        QTest::newRow("plate and photo changed") << true << QStringList{"imagem", "placa"};
    }

    void updateLeavesOnlyTheChangedFields()
    {
        QFETCH(bool, replacePhoto);
        QFETCH(QStringList, changed);
        const AccessRecord old = RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"));
        TestDatabase::insertRow(old, jpegBytes(QSize(32, 24), Qt::blue));
        const QJsonObject before = storedRow(QStringLiteral("VIS-1"));
        const auto f = window();

        // Same seed and entry time as the stored record, so the plate and the photo are what
        // differ. The green photo is passed in both rows: with Keep it must be ignored and the
        // blue one must stay.
        AccessRecord edited = RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"))
                                  .plate(QStringLiteral("XYZ9K87"))
                                  .photo(flat(QSize(32, 24), Qt::green));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f->window->updateRecord(edited, replacePhoto ? Zandrel::PhotoUpdate::Replace
                                                             : Zandrel::PhotoUpdate::Keep));
        VERIFY_ALL_ANSWERED(answerer);

        const QJsonObject after = storedRow(QStringLiteral("VIS-1"));
        QCOMPARE(after.value(QStringLiteral("placa")).toString(), QStringLiteral("XYZ9K87"));
        // The digest must change exactly when the photo is to be replaced: different for Replace,
        // equal for Keep.
        QCOMPARE(after.value(QStringLiteral("imagem")) != before.value(QStringLiteral("imagem")),
                 replacePhoto);
        QCOMPARE(AuditRows::count(), 1);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, AuditAction::recordUpdated);
        QCOMPARE(row.operador, login);
        QCOMPARE(row.registro.toString(), QStringLiteral("VIS-1"));
        // Whole key lists are compared, so an unchanged field in the event fails the test just as
        // a missing one does.
        QCOMPARE(row.before().keys(), changed);
        QCOMPARE(row.after().keys(), changed);
        for (const QString &key : std::as_const(changed)) {
            QCOMPARE(row.before().value(key), before.value(key));
            QCOMPARE(row.after().value(key), after.value(key));
        }
        if (replacePhoto)
            QCOMPARE(row.after().value(QStringLiteral("imagem")).toString(),
                     digestOf(QStringLiteral("VIS-1")));
    }

    void deleteLeavesTheWholeRow()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"))
                                    .left(QStringLiteral("2026-12-01 11:30:00")),
                                jpegBytes(QSize(32, 24), Qt::blue));
        const QJsonObject before = storedRow(QStringLiteral("VIS-1"));
        // The ten keys built by rowAsStored. This rules out an empty object, and the number must
        // follow if that query gains or loses a field.
        QCOMPARE(before.size(), 10);
        const auto f = window();

        ModalAnswerer answerer;
        // The order is that of the boxes: first the confirmation, then the notice of the result.
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f->window->deleteRecord(QStringLiteral("VIS-1"));
        VERIFY_ALL_ANSWERED(answerer);
        // The result is judged by the second box and the table, as the call's own result is not
        // used here.
        QCOMPARE(answerer.boxes.size(), 2);
        QCOMPARE(answerer.boxes[1].title, QStringLiteral("Sucesso"));

        QCOMPARE(TestDatabase::recordCount(), 0);
        QCOMPARE(AuditRows::count(), 1);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, AuditAction::recordDeleted);
        QCOMPARE(row.operador, login);
        QCOMPARE(row.registro.toString(), QStringLiteral("VIS-1"));
        QCOMPARE(compact(row.before()), compact(before));
        QVERIFY(row.depois.isNull());
    }

    void departureLeavesTheExitAndTheStatus_data()
    {
        QTest::addColumn<bool>("auditFails");
        QTest::newRow("stored with its event") << false;
        QTest::newRow("audit fails: neither stored") << true;
    }

    void departureLeavesTheExitAndTheStatus()
    {
        QFETCH(bool, auditFails);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        const auto f = window();
        QVERIFY(f->show());
        // Taken once the window is open and before the failure is set up, so a difference later
        // can come only from the departure.
        const QString contents = TestDatabase::contents();
        if (auditFails)
            AuditRows::failAppendsOf(AuditAction::departure);

        ModalAnswerer answerer;
        // A departure that succeeds shows no box, so an answer is queued only for the failing
        // case.
        if (auditFails)
            answerer.click(QStringLiteral("Entendi"));
        // A click on a disabled button does nothing. Checking first keeps that case apart from a
        // departure that was tried and failed.
        QVERIFY(f->departureButton->isEnabled());
        f->clickDeparture();
        VERIFY_ALL_ANSWERED(answerer);

        if (auditFails) {
            COMPARE_ERROR_BOX(answerer.boxes.last(), QStringLiteral("Erro ao Registrar Saída"),
                              QStringLiteral("Falha ao registrar a saída no PostgreSQL:\n"),
                              QStringLiteral("falha injetada"));
            // The exit must not stay in the table when its event could not be stored: both are
            // kept or neither is.
            QCOMPARE(TestDatabase::contents(), contents);
            QCOMPARE(AuditRows::count(), 0);
            return;
        }
        QVERIFY(answerer.boxes.isEmpty());
        const QJsonObject stored = storedRow(QStringLiteral("VIS-1"));
        QCOMPARE(stored.value(QStringLiteral("status")).toString(), QStringLiteral("FINALIZADO"));
        QCOMPARE(AuditRows::count(), 1);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, AuditAction::departure);
        QCOMPARE(row.operador, login);
        QCOMPARE(row.registro.toString(), QStringLiteral("VIS-1"));
        // Sorted like the result of keys(), which it is compared with.
        const QStringList changed{QStringLiteral("data_saida"), QStringLiteral("status")};
        QCOMPARE(row.before().keys(), changed);
        QCOMPARE(row.after().keys(), changed);
        QCOMPARE(row.before().value(QStringLiteral("status")).toString(),
                 QStringLiteral("AUTHORIZED"));
        // A missing key would also read as an empty text here. The key list compared above is what
        // proves the field is in the event.
        QCOMPARE(row.before().value(QStringLiteral("data_saida")).toString(), QString());
        // The test does not know the exit time in advance, so it takes the expected value from the
        // stored row.
        QCOMPARE(row.after().value(QStringLiteral("data_saida")),
                 stored.value(QStringLiteral("data_saida")));
        QCOMPARE(row.after().value(QStringLiteral("status")).toString(),
                 QStringLiteral("FINALIZADO"));
    }

    // Three writes, each with two causes of failure. The title and prefix depend on the write
    // alone, and only the server's text tells a refused write from a failed audit.
    void failedWriteLeavesNoTraceAndNoChange_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<bool>("auditFails"); // else the write itself is refused
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("serverText");
        const QString save = QStringLiteral("Erro ao Salvar");
        const QString savePrefix = QStringLiteral("Falha ao inserir no PostgreSQL:\n");
        const QString edit = QStringLiteral("Erro ao Atualizar");
        const QString editPrefix = QStringLiteral("Falha ao atualizar no PostgreSQL:\n");
        const QString erase = QStringLiteral("Erro ao Excluir");
        const QString erasePrefix = QStringLiteral("Falha ao apagar do PostgreSQL:\n");
        const QString refused = QStringLiteral("gravação recusada");
        const QString injected = QStringLiteral("falha injetada");
        QTest::newRow("insert refused") << Write::Insert << false << save << savePrefix << refused;
        QTest::newRow("insert, audit fails")
            << Write::Insert << true << save << savePrefix << injected;
        QTest::newRow("update refused") << Write::Update << false << edit << editPrefix << refused;
        QTest::newRow("update, audit fails")
            << Write::Update << true << edit << editPrefix << injected;
        QTest::newRow("delete refused")
            << Write::Delete << false << erase << erasePrefix << refused;
        QTest::newRow("delete, audit fails")
            << Write::Delete << true << erase << erasePrefix << injected;
    }

    void failedWriteLeavesNoTraceAndNoChange()
    {
        QFETCH(Write, write);
        QFETCH(bool, auditFails);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        QFETCH(QString, serverText);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")),
                                jpegBytes(QSize(32, 24), Qt::blue));
        const auto f = window();
        // Both baselines are taken after the window opens and before the fault is set up.
        const QString contents = TestDatabase::contents();
        const int events = AuditRows::count();
        if (auditFails) {
            AuditRows::failAppendsOf(write == Write::Insert   ? AuditAction::recordInserted
                                     : write == Write::Update ? AuditAction::recordUpdated
                                                              : AuditAction::recordDeleted);
        } else {
            // Must come after the seed row is stored, since the trigger would refuse that insert
            // too.
            refuseWritesOfRecords();
        }

        ModalAnswerer answerer;
        // Only a delete asks for confirmation first, so its error box is the second one and the
        // check below looks at the last.
        if (write == Write::Delete)
            answerer.click(QStringLiteral("Sim, Excluir"));
        answerer.click(QStringLiteral("Entendi"));
        switch (write) {
        case Write::Insert:
            QVERIFY(!f->window->insertRecord(RecordBuilder(2, QStringLiteral("2026-12-02 10:00:00"))
                                                 .photo(flat(QSize(32, 24), Qt::red))));
            break;
        case Write::Update:
            QVERIFY(!f->window->updateRecord(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"))
                                                 .plate(QStringLiteral("XYZ9K87"))));
            break;
        case Write::Delete:
            f->window->deleteRecord(QStringLiteral("VIS-1"));
            break;
        }
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ERROR_BOX(answerer.boxes.last(), title, prefix, serverText);

        QCOMPARE(TestDatabase::contents(), contents);
        QCOMPARE(AuditRows::count(), events);
        // The window must agree with the table after the failure: no second row after the insert,
        // the old plate instead of XYZ9K87 after the update, and the row still listed after the
        // delete.
        QCOMPARE(loadedIds(), QStringList{"VIS-1"});
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->cell(0, 1), QStringLiteral("ABC1D01"));
    }
};

// Supplies main() and runs the private slots as tests. The generated moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecordAudit)
#include "tst_recordaudit.moc"
