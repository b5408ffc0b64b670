/*
 * Drives the audit window against a real PostgreSQL trail: paging, search, the date range, the
 * before and after panes, the chain check and the anchor. Each case starts from a reset database
 * with 1000 generated events, opens an AuditDialog and reaches its widgets through Handles.
 * Outcomes are read from message boxes, so a ModalAnswerer is armed before the click that brings a
 * box up. Cases on tampering first let the desk see or verify the trail, then change the table
 * behind the program's back, then open the window anew and compare the verdict.
 */
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "audit/AuditAnchor.h"
#include "audit/AuditLog.h"
#include "audit/ui/AuditDialog.h"
#include "audit/ui/AuditLogModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// The counts in the cases follow from this number: "#TX-77" fits 11 events only because numbers
// end at 1000. Another value means working out the expected rows again.
constexpr int events = 1000;

// Finds the widgets by type and position, not by object name. Another line edit or check box
// placed earlier in the window, or the two date edits swapped, would silently point a field at the
// wrong widget.
struct Handles {
    // value(0) and value(1) give a null pointer when the window has fewer such widgets, so a
    // missing one shows up only where a case first uses it.
    explicit Handles(AuditDialog &dialog)
        : model(dialog.logModel())
        , table(dialog.findChild<QTableView *>())
        , search(dialog.findChild<QLineEdit *>())
        , period(dialog.findChild<QCheckBox *>())
        , from(dialog.findChildren<QDateEdit *>().value(0))
        , to(dialog.findChildren<QDateEdit *>().value(1))
        , before(dialog.findChildren<QPlainTextEdit *>().value(0))
        , after(dialog.findChildren<QPlainTextEdit *>().value(1))
    {
    }

    // Reads the display text, so an action comes back as its caption, such as "Login recusado",
    // not as the code stored in the table.
    QString cell(int row, int column) const { return model->index(row, column).data().toString(); }

    // Scrolls down as an operator would until the view has asked for every page.
    int scrollToTheEnd() const
    {
        // The limit of 100 rounds turns a model that keeps promising more rows into a wrong count
        // instead of a test that hangs.
        for (int guard = 0; guard < 100 && model->canFetchMore({}); ++guard) {
            // Reaching the bottom makes the view ask for the next page; handling the events then
            // lets it lay out the new rows, so the next round has a lower bottom to scroll to.
            table->scrollToBottom();
            QCoreApplication::processEvents();
        }
        // The count after the last page, which the cases compare with the number of events that
        // should fit the filter.
        return model->rowCount();
    }

    // Set at once rather than typed: QTest types ASCII only.
    void searchFor(const QString &text) const
    {
        // Setting the text alone would search only after the typing pause; Return searches at
        // once, so callers can look at the model straight away.
        search->setText(text);
        QTest::keyClick(search, Qt::Key_Return);
    }

    // None of these is owned. They point into the dialog, so Handles is declared after it and must
    // not be used once it is gone.
    AuditLogModel *model;
    QTableView *table;
    QLineEdit *search;
    QCheckBox *period;
    QDateEdit *from;
    QDateEdit *to;
    QPlainTextEdit *before;
    QPlainTextEdit *after;
};

const QString entendi = QStringLiteral("Entendi");
const QString integrity = QStringLiteral("Integridade da Auditoria");

// The one box that pressing `button` in the audit window shows, answered; the window is opened
// anew, as an administrator would open it, which also moves the desk's anchor on.
ModalAnswerer::SeenBox boxOf(const QString &button)
{
    // A new window each time, because opening it is what moves the anchor on; a window kept open
    // would not show that step.
    AuditDialog dialog;
    dialog.show();
    ModalAnswerer answerer;
    // Armed before the click, since a modal box may already be up, and waiting for its answer,
    // before click() returns.
    answerer.click(entendi);
    // An empty SeenBox stands for a failure: the caller's comparison then fails in the test
    // itself, where QVERIFY can end the case.
    if (!DialogFields::click(&dialog, button))
        return {};
    // A second box counts as a failure as well, so that a stray error after the verdict is not
    // overlooked.
    if (!answerer.waitUntilDone() || answerer.boxes.size() != 1)
        return {};
    return answerer.boxes.first();
}

// The sentence shown when the remembered event is gone. The number goes in without a thousands
// separator, as "1000", and the time only to the minute, so `seen` must be the stored anchor's own
// time and not the time of the test.
QString seenText(qint64 id, const QDateTime &seen)
{
    return QStringLiteral("O evento nº %1, visto por esta estação em %2, não está mais na trilha.")
        .arg(id)
        .arg(seen.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// Read from the database at each call. A case that compares the anchor before and after a step has
// to keep its own copy.
AuditAnchor::Anchor desksAnchor()
{
    return AuditAnchor::stored(QSqlDatabase::database());
}

// Presses `button` of a fresh audit window, chooses `path` in the file dialog it opens, saving or
// opening, and returns the one box that follows; empty when any step went otherwise.
ModalAnswerer::SeenBox boxAfterFile(const QString &button, QFileDialog::AcceptMode mode,
                                    const QString &path)
{
    // Two answers are queued in the order the windows appear: first the file dialog, then
    // "Entendi" on the box that tells the result.
    AuditDialog dialog;
    dialog.show();
    ModalAnswerer answerer;
    answerer
        .thenOrClose([&](QWidget *modal) {
            // The cast gives null when something other than a file dialog came up, such as an
            // error box; the message then names the class that did.
            auto *files = qobject_cast<QFileDialog *>(modal);
            QVERIFY2(files, modal->metaObject()->className());
            // Tells an export, which saves, from a check, which opens; the wrong kind of dialog
            // fails here before a path is entered.
            QCOMPARE(files->acceptMode(), mode);
            QVERIFY(mode == QFileDialog::AcceptSave ? DialogFields::saveFileAs(files, path)
                                                    : DialogFields::openFile(files, path));
        })
        .click(entendi);
    // Taken in this order: without a click there is nothing to wait for, and the boxes are counted
    // only after every answer was given.
    if (!DialogFields::click(&dialog, button) || !answerer.waitUntilDone() ||
        answerer.boxes.size() != 1)
        return {};
    return answerer.boxes.first();
}

// Exports the trail's anchor through the window's own dialogs into `path`.
ModalAnswerer::SeenBox exportAnchorTo(const QString &path)
{
    return boxAfterFile(QStringLiteral("Exportar Âncora"), QFileDialog::AcceptSave, path);
}

// The box is either the verdict on the trail or the refusal of the file; both kinds are compared
// by the cases below.
ModalAnswerer::SeenBox checkWithFile(const QString &path)
{
    return boxAfterFile(QStringLiteral("Verificar com Âncora…"), QFileDialog::AcceptOpen, path);
}

// This button starts after the last event the desk verified, if there is one; "Verificar Tudo"
// always goes over the whole trail.
const QString verifyText = QStringLiteral("🔒 Verificar Integridade");

} // namespace

// QTest calls initTestCase() once and init() before every case and every data row, so a row may
// damage the trail without harming the next.
class TestAuditDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Named before connect(), so that the connection opened next is to this suite's own
        // database and its resets touch no other suite.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_audit_dialog"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        // The cases count on events numbered 1 to 1000 and on no anchor or checkpoint left from
        // the case before. The first check in a case would otherwise cover only the new events.
        TestDatabase::reset();
        QVERIFY(AuditRows::fill(events));
    }

    void listsNewestFirstAndReadsPagesAsItScrolls()
    {
        AuditDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Taken after the window is exposed, when the view has its real size and only the first
        // page has been asked for.
        const Handles h(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Auditoria"));
        QStringList headers;
        for (int c = 0; c < h.model->columnCount(); ++c)
            headers << h.model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Data/Hora", "Operador", "Estação", "Ação", "Registro"}));

        // One page at first, newest first, not the whole table.
        QCOMPARE(h.model->rowCount(), AuditLogModel::pageSize);
        QVERIFY(h.model->canFetchMore({}));
        // Event 1000 is the first row and event 999 the second, so the expected desk, operator and
        // action are those generated for these two numbers.
        QCOMPARE(h.cell(0, AuditLogModel::RecordColumn), QStringLiteral("#TX-1000"));
        QCOMPARE(h.cell(0, AuditLogModel::OperatorColumn), QStringLiteral("user"));
        QCOMPARE(h.cell(0, AuditLogModel::DeskColumn), QStringLiteral("guarita-0"));
        QCOMPARE(h.cell(0, AuditLogModel::ActionColumn), QStringLiteral("Login recusado"));
        QCOMPARE(h.cell(1, AuditLogModel::ActionColumn), QStringLiteral("Cadastro alterado"));
        // Only the format is checked here: a text that does not follow it gives an invalid date.
        QVERIFY(QDateTime::fromString(h.cell(0, AuditLogModel::TimeColumn),
                                      QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                    .isValid());

        h.table->scrollToBottom();
        // The view asks for the page while events are handled, hence the retrying comparison.
        // Exactly two pages means that one scroll reads one page.
        QTRY_COMPARE(h.model->rowCount(), 2 * AuditLogModel::pageSize);
        QCOMPARE(h.scrollToTheEnd(), events);
        QVERIFY(!h.model->canFetchMore({}));
        // Row 0 is event 1000 and row 999 is event 1. Going through them all shows that no page
        // boundary skips or repeats an event.
        for (int row = 0; row < events; ++row)
            QCOMPARE(h.model->eventId(row), qint64(events - row));
    }

    void search_data()
    {
        // The expected rows come from the pattern of the generated events; the login "porteiro",
        // for one, is on 333 of the 1000.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("column"); // that every row shows the text in; -1: not shown
        QTest::newRow("login") << "porteiro" << 333 << int(AuditLogModel::OperatorColumn);
        QTest::newRow("login in other case")
            << "PORTEIRO" << 333 << int(AuditLogModel::OperatorColumn);
        // The stored code is searched too, though the cell shows the caption; so no column can be
        // compared with the text.
        QTest::newRow("action") << "login_recusado" << 200 << -1;
        // Part of a number is enough: #TX-77 itself and #TX-770 to #TX-779 make 11.
        QTest::newRow("record id") << "#TX-77" << 11 << int(AuditLogModel::RecordColumn);
        // The space is in the caption but not in the stored code, so this fits only if captions
        // are searched as well. The 200 rows are the same ones the code finds.
        QTest::newRow("action by its caption")
            << "login recus" << 200 << int(AuditLogModel::ActionColumn);
        QTest::newRow("desk") << "guarita-1" << 500 << int(AuditLogModel::DeskColumn);
        // Only event 123 has it; BBB1230 would need more than 1000 events.
        QTest::newRow("free text in the values") << "BBB123" << 1 << -1;
        // AAA99 and AAA990 to AAA999 make 11, found in the values before the change and in spite
        // of the lower case.
        QTest::newRow("value before") << "aaa99" << 11 << -1;
        // Passed unescaped to a LIKE pattern, this would fit all 1000 events.
        QTest::newRow("a percent sign is no wildcard") << "%" << 0 << -1;
        // As a wildcard the second underscore would stand for the "e" of "login_recusado" and
        // bring back its 200 events.
        QTest::newRow("an underscore is no wildcard") << "login_r_cusado" << 0 << -1;
        QTest::newRow("nothing fits") << "ninguém" << 0 << -1;
        QTest::newRow("empty shows all") << "" << events << -1;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, column);
        AuditDialog dialog;
        dialog.show();
        const Handles h(dialog);
        h.searchFor(text);
        QCOMPARE(h.scrollToTheEnd(), rows);
        // The column is -1 where the match is in something the list does not show; the loop is
        // then skipped and only the count is checked.
        for (int row = 0; column >= 0 && row < rows; ++row)
            QVERIFY(h.cell(row, column).contains(text, Qt::CaseInsensitive));
        // With no row left there is nothing selected, and the panes must not go on showing the
        // event selected before the search.
        if (rows == 0) {
            QCOMPARE(h.before->toPlainText(), QStringLiteral("—"));
            QCOMPARE(h.after->toPlainText(), QStringLiteral("—"));
        }
    }

    void typingSearchesOnceThePauseIsOver()
    {
        AuditDialog dialog;
        dialog.show();
        const Handles h(dialog);
        QTest::keyClicks(h.search, QStringLiteral("#TX-999"));
        // Looked at right after the last key, before the pause can end: the list must still be the
        // unfiltered first page.
        QCOMPARE(h.model->rowCount(), AuditLogModel::pageSize); // not yet
        // One row, since #TX-9990 does not exist. The comparison retries while the pause runs out.
        QTRY_COMPARE(h.model->rowCount(), 1);
        QCOMPARE(h.cell(0, AuditLogModel::RecordColumn), QStringLiteral("#TX-999"));
    }

    void dateRange()
    {
        // The oldest 300 events as if ten days old.
        QVERIFY(AuditRows::tamper(
            QStringLiteral("UPDATE Auditoria SET momento = momento - interval '10 days' "
                           "WHERE id <= 300")));
        // Opened after the change, so that the first page already holds the shifted times.
        AuditDialog dialog;
        dialog.show();
        const Handles h(dialog);
        QVERIFY(!h.from->isEnabled());
        const QDate today = QDate::currentDate();
        h.period->setChecked(true);
        QVERIFY(h.from->isEnabled() && h.to->isEnabled());
        h.from->setDate(today.addDays(-3));
        h.to->setDate(today);
        // Three days back leaves out the 300 events moved ten days into the past, so 700 remain.
        QCOMPARE(h.scrollToTheEnd(), events - 300);
        // The range reaches two days to either side of the tenth, so a midnight passing during the
        // test changes nothing.
        h.from->setDate(today.addDays(-12));
        h.to->setDate(today.addDays(-8));
        QCOMPARE(h.scrollToTheEnd(), 300);
        QCOMPARE(h.model->eventId(0), qint64(300));
        // Together with a search: #TX-3, #TX-30..39 and #TX-300 are that old, #TX-301..399 not.
        h.searchFor(QStringLiteral("#TX-3"));
        // One, ten and one: 12 events that fit both the text and the dates.
        QCOMPARE(h.scrollToTheEnd(), 12);
        h.period->setChecked(false);
        // Switching the period off keeps the search: 3, 30 to 39 and 300 to 399 make 111.
        QCOMPARE(h.scrollToTheEnd(), 111);
    }

    void selectedEventShowsBeforeAndAfterSideBySide()
    {
        AuditDialog dialog;
        dialog.resize(1100, 720);
        dialog.show();
        // The positions compared below are real only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Handles h(dialog);
        // The newest is selected from the start.
        QVERIFY(h.after->toPlainText().contains(QStringLiteral("\"placa\": \"BBB1000\"")));
        // Row 3 is event 997, counted down from 1000 in row 0.
        h.table->selectRow(3);
        QVERIFY(h.before->toPlainText().contains(QStringLiteral("\"placa\": \"AAA997\"")));
        QVERIFY(h.after->toPlainText().contains(QStringLiteral("\"placa\": \"BBB997\"")));
        QVERIFY(h.before->isReadOnly() && h.after->isReadOnly());
        // Both corners are taken in the dialog's coordinates, since the panes may sit in different
        // parent widgets.
        const QPoint left = h.before->mapTo(&dialog, QPoint(0, 0));
        const QPoint right = h.after->mapTo(&dialog, QPoint(0, 0));
        QCOMPARE(left.y(), right.y());
        // The right edge of the first pane may touch the second but not overlap it.
        QVERIFY(left.x() + h.before->width() <= right.x());

        // An event without values shows none.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Auditoria (operador, estacao, acao) VALUES ('user', 'guarita-0', "
            "'login')")));
        // "Buscar" reads the list anew; Return on the same text does not.
        h.searchFor(QString());
        // Event 1001 is already in the table, yet the list still begins with 1000.
        QCOMPARE(h.model->eventId(0), qint64(events));
        QVERIFY(DialogFields::click(&dialog, QStringLiteral("🔍 Buscar")));
        // The new event is on top and selected, so the panes below show its missing values as a
        // dash each.
        QCOMPARE(h.model->eventId(0), qint64(events + 1));
        QCOMPARE(h.before->toPlainText(), QStringLiteral("—"));
        QCOMPARE(h.after->toPlainText(), QStringLiteral("—"));
    }

    void chainCheckTellsTheOutcome_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("intact") << ""
                                << "A trilha de auditoria está íntegra: 1000 eventos conferidos."
                                << int(QMessageBox::Information);
        // The values of event 640 change while its hash stays, so the hash worked out again no
        // longer equals the stored one.
        QTest::newRow("tampered")
            << "UPDATE Auditoria SET depois = '{\"placa\": \"ZZZ0000\"}' WHERE id = 640"
            << "A trilha de auditoria foi alterada por fora do sistema: o evento nº 640 não "
               "confere com a cadeia de hashes."
            << int(QMessageBox::Critical);
    }

    void chainCheckTellsTheOutcome()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, text);
        QFETCH(int, icon);
        // Done before the window opens, as a change made from outside the program would be.
        if (!tampering.isEmpty())
            QVERIFY(AuditRows::tamper(tampering));
        AuditDialog dialog;
        dialog.show();
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(DialogFields::click(&dialog, QStringLiteral("🔒 Verificar Integridade")));
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Integridade da Auditoria"), text,
                        QMessageBox::Icon(icon));
        // The box names the audit window as its parent, so it is shown over that window and not
        // over another.
        QCOMPARE(answerer.boxes[0].parentTitle, QStringLiteral("Auditoria"));
    }

    void unreadableTrailIsAFailureBox()
    {
        // Nothing here brings the table back; the following cases depend on init() to do it.
        TestDatabase::exec(QStringLiteral("DROP TABLE Auditoria"));
        // Armed before the dialog is made, because the failing read happens while it opens and no
        // button is pressed.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        AuditDialog dialog;
        dialog.show();
        QVERIFY(answerer.waitUntilDone());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Erro ao Consultar"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        // Only the opening is compared: what follows is the database's own error text, which can
        // vary with its language.
        QVERIFY2(answerer.boxes[0].text.startsWith(
                     QStringLiteral("Falha ao ler a auditoria no PostgreSQL:\n")),
                 qPrintable(answerer.boxes[0].text));
        QCOMPARE(dialog.logModel()->rowCount(), 0);
    }

    // What a superuser can do that leaves a chain which still links: only the desk's memory of
    // the newest event shows it.
    void anchorCatchesWhatTheChainCannot_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<int>("grownBack");
        QTest::newRow("tail cut") << "DELETE FROM Auditoria WHERE id > 990" << 0;
        // Events 991 to 1010 are written over the cut, so a number 1000 exists again, but with
        // another hash. Comparing numbers alone would miss it.
        QTest::newRow("tail cut, new events over it")
            << "DELETE FROM Auditoria WHERE id > 990" << 20;
        QTest::newRow("emptied") << "DELETE FROM Auditoria" << 0;
        // Without a statement the case uses retime() instead, which moves the times and leaves a
        // chain that links again.
        QTest::newRow("chain recomputed") << QString() << 0;
    }

    void anchorCatchesWhatTheChainCannot()
    {
        QFETCH(QString, tampering);
        QFETCH(int, grownBack);
        // Kept before anything is changed, since event 1000 is gone or different afterwards.
        const AuditRow newest = AuditRows::last();
        { // The administrator looks at the trail: the desk has now seen event 1000.
            // Making the window is enough to store the anchor; it is never shown and is gone at
            // the end of the block.
            AuditDialog dialog;
        }
        const AuditAnchor::Anchor seen = desksAnchor();
        QCOMPARE(seen.id, newest.id);
        QCOMPARE(seen.hash, newest.hash);

        if (tampering.isEmpty())
            QVERIFY(AuditRows::retime(QDateTime::currentDateTime().addDays(-2), 60));
        else
            QVERIFY(AuditRows::tamper(tampering));
        if (grownBack > 0)
            QVERIFY(AuditRows::fill(grownBack));
        // Shows that the chain alone finds nothing wrong, so the critical box below can come only
        // from the anchor.
        QVERIFY(AuditLog::verifyChain().intact());

        const ModalAnswerer::SeenBox box = boxOf(verifyText);
        COMPARE_BOX(box, integrity, seenText(newest.id, seen.seen), QMessageBox::Critical);
        // The desk keeps what it saw: checking again says the same.
        QCOMPARE(desksAnchor().hash, seen.hash);
        // Each boxOf() opens a new window. If opening replaced the anchor with the newest event
        // still there, the second check would find nothing missing.
        QCOMPARE(boxOf(verifyText).text, box.text);
    }

    void anchorMovesOnWithTheTrail()
    {
        {
            AuditDialog dialog;
        }
        QCOMPARE(desksAnchor().id, qint64(events));
        QVERIFY(AuditRows::fill(5));
        const ModalAnswerer::SeenBox box = boxOf(verifyText);
        COMPARE_BOX(box, integrity,
                    QStringLiteral("A trilha de auditoria está íntegra: %1 eventos conferidos.")
                        .arg(events + 5),
                    QMessageBox::Information);
        // The anchor went from 1000 to 1005 when boxOf() opened its window.
        QCOMPARE(desksAnchor().id, qint64(events + 5));
        QCOMPARE(desksAnchor().hash, AuditRows::last().hash);
        // Cut below the new anchor: the desk names its newest event.
        const QDateTime seen = desksAnchor().seen;
        // Leaves events 1 to 1002, so the former anchor, 1000, is still there. The cut is noticed
        // only because the anchor moved on to 1005.
        QVERIFY(AuditRows::tamper(QStringLiteral("DELETE FROM Auditoria WHERE id > 1002")));
        COMPARE_BOX(boxOf(verifyText), integrity, seenText(events + 5, seen),
                    QMessageBox::Critical);
    }

    // The file an administrator keeps elsewhere holds the trail's newest event; checked against
    // it, the trail is caught even by a desk that never saw the cut events.
    void anchorFileChecksTheTrail()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("ancora.json"));
        COMPARE_BOX(exportAnchorTo(path), QStringLiteral("Âncora Exportada"),
                    QStringLiteral("O evento nº %1 e seu hash foram gravados em %2. Guarde o "
                                   "arquivo fora deste computador.")
                        .arg(events)
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Information);
        AuditAnchor::Anchor file;
        QString error;
        // The file is read back by the program's own reader, so writer and reader are checked
        // against each other and the hash against the table.
        QVERIFY2(AuditAnchor::readFile(path, &file, &error), qPrintable(error));
        QCOMPARE(file.id, qint64(events));
        QCOMPARE(file.hash, AuditRows::last().hash);

        COMPARE_BOX(checkWithFile(path), integrity,
                    QStringLiteral("A trilha de auditoria está íntegra: %1 eventos conferidos.")
                        .arg(events),
                    QMessageBox::Information);

        // Without the desk's own anchor, the verdict below can come only from the file. The window
        // opened for the check finds event 500 as the newest.
        AuditAnchor::forget(QSqlDatabase::database());
        QVERIFY(AuditRows::tamper(QStringLiteral("DELETE FROM Auditoria WHERE id > 500")));
        // The wording differs from seenText(): it names the anchor file's date, not the time at
        // which this desk saw the event.
        COMPARE_BOX(checkWithFile(path), integrity,
                    QStringLiteral("O evento nº %1, guardado na âncora de %2, não está mais na "
                                   "trilha.")
                        .arg(events)
                        .arg(file.seen.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                    QMessageBox::Critical);
    }

    void anchorFileThatIsNoneIsRefused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("evento 12");
        // Sound JSON with every key there; only the length of the hash is wrong.
        QTest::newRow("short hash") << QByteArray(R"({"evento": 3, "hash": "ab", "data": )"
                                                  R"("2026-12-01T10:00:00Z"})");
        // The hash has its full 64 characters, so the missing event number is the one thing that
        // can cause the refusal.
        QTest::newRow("no number") << QByteArray(R"({"hash": ")") + QByteArray(64, 'a') +
                                          QByteArray(R"(", "data": "2026-12-01T10:00:00Z"})");
    }

    void anchorFileThatIsNoneIsRefused()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("outro.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closed so that the contents are on disk before the window opens the same file.
        file.close();
        // All three kinds of file give the same text, and as the only box: no verdict on the trail
        // follows.
        COMPARE_BOX(checkWithFile(path), QStringLiteral("Erro ao Ler Âncora"),
                    QStringLiteral("Falha ao ler o arquivo %1:\nO arquivo não é uma âncora da "
                                   "auditoria.")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Critical);
    }

    // Typing searches once the operator pauses; Return then asks for the list already shown and
    // reads nothing more.
    void searchRunsOncePerText()
    {
        AuditDialog dialog;
        dialog.show();
        const Handles h(dialog);
        // Made after the dialog, so the first reading of the list is not counted; each reset from
        // here on is one more search.
        QSignalSpy resets(h.model, &QAbstractItemModel::modelReset);
        h.search->setText(QStringLiteral("BBB99"));
        QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 1, 2000);
        QCOMPARE(h.model->rowCount(), 11); // BBB99 and BBB990 to BBB999
        QTest::keyClick(h.search, Qt::Key_Return);
        // Time enough for a second, delayed search to show itself if Return or the pause had
        // started one.
        QTest::qWait(400);
        QCOMPARE(resets.size(), 1);
        // Another text is another search, by Return at once.
        h.searchFor(QStringLiteral("nada-assim"));
        // Compared without waiting: Return has already read the new list when searchFor() comes
        // back.
        QCOMPARE(resets.size(), 2);
        QCOMPARE(h.model->rowCount(), 0);
    }

    // After a check that passed, the next one checks only the events written since, from the
    // event it last verified; "Verificar Tudo" checks the whole trail again.
    void secondCheckStartsAfterTheLastVerified()
    {
        const QString incremental =
            QStringLiteral("A trilha de auditoria está íntegra: %1 eventos novos conferidos após "
                           "o nº %2, já verificado por esta estação. \"Verificar Tudo\" confere "
                           "a trilha inteira.");
        // There is no checkpoint yet, so the first check goes over all 1000 events and uses the
        // wording for a whole check.
        COMPARE_BOX(boxOf(verifyText), integrity,
                    QStringLiteral("A trilha de auditoria está íntegra: %1 eventos conferidos.")
                        .arg(events),
                    QMessageBox::Information);
        // Events 1001 to 1007: the next check reports 7 new ones after number 1000.
        QVERIFY(AuditRows::fill(7));
        COMPARE_BOX(boxOf(verifyText), integrity, incremental.arg(7).arg(events),
                    QMessageBox::Information);
        // Nothing was written in between: 0 new events after 1007, which also shows that the
        // passed check moved the checkpoint on.
        COMPARE_BOX(boxOf(verifyText), integrity, incremental.arg(0).arg(events + 7),
                    QMessageBox::Information);

        // A change among the new events is seen by the next check; one among the old ones only
        // by the whole check.
        QVERIFY(AuditRows::fill(3));
        // Events 1008 to 1010 are new since the checkpoint at 1007. One change falls among them,
        // 1009, and one long before it, 12.
        QVERIFY(AuditRows::tamper(
            QStringLiteral("UPDATE Auditoria SET operador = 'outro' WHERE id IN (12, %1)")
                .arg(events + 9)));
        const QString broken = QStringLiteral("A trilha de auditoria foi alterada por fora do "
                                              "sistema: o evento nº %1 não confere com a cadeia "
                                              "de hashes.");
        // Starting after 1007, this check meets 1009 and never looks at 12; the whole check below
        // stops at 12 first.
        COMPARE_BOX(boxOf(verifyText), integrity, broken.arg(events + 9), QMessageBox::Critical);
        COMPARE_BOX(boxOf(QStringLiteral("Verificar Tudo")), integrity, broken.arg(12),
                    QMessageBox::Critical);
    }

    // The event a check started from is itself gone or changed: the check says so at once.
    void checkpointThatNoLongerHoldsIsTold()
    {
        QCOMPARE(boxOf(verifyText).icon, QMessageBox::Information);
        // Read before the trail is damaged, since the expected sentence needs the time kept with
        // the checkpoint.
        const AuditAnchor::Anchor checkpoint = AuditAnchor::verified(QSqlDatabase::database());
        QCOMPARE(checkpoint.id, qint64(events));
        QVERIFY(AuditRows::tamper(QStringLiteral("DELETE FROM Auditoria WHERE id >= 995")));
        // The cut leaves 994 events and the refill writes 995 to 1004, so event 1000 exists again
        // with another hash. The checkpoint must be compared by hash as well as by number.
        QVERIFY(AuditRows::fill(10));
        COMPARE_BOX(boxOf(verifyText), integrity, seenText(events, checkpoint.seen),
                    QMessageBox::Critical);
    }
};

// The cases make widgets, which need a full QApplication and not just a QCoreApplication.
QTEST_MAIN(TestAuditDialog)
#include "tst_auditdialog.moc"
