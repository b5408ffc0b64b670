// Another client's changes reach an open window by themselves, and an edit never overwrites a
// change made after it opened without telling the operator.
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/LiveRecords.h"
#include "mainwindow/RecordsTableModel.h"
#include "storage/RecordLoader.h"
#include "storage/RecordPhoto.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// This names a database, while the next constant names a connection: the desk and the other client
// work on the same database through separate connections.
const QString databaseName = QStringLiteral("zt_liverecords");
const QString otherName = QStringLiteral("other-desk");

// The ids and names listed, in order.
QString listed(const QList<AccessRecord> &records)
{
    // One line per record, such as VIS-3|Visitante 3| followed by its entry time. Other columns,
    // the plate among them, are left out, so a change to them does not show in a comparison of
    // these texts.
    QStringList lines;
    for (const AccessRecord &r : records)
        lines << r.id + QLatin1Char('|') + r.nome + QLatin1Char('|') + r.data_entrada;
    return lines.join(QLatin1Char('\n'));
}

// What a load shows now.
QString stored()
{
    QList<AccessRecord> records;
    QString error;
    // A failed read returns the error text, which matches no list and so shows up in the failed
    // comparison.
    if (!RecordLoader::fetchAll(&records, &error))
        return error;
    return listed(records);
}

} // namespace

// Each test gets three fresh rows and a new window. It changes the database through other(), then
// lets the event loop run in a QTRY macro or a wait until the window has caught up. The results
// are read from accessRecords, the table, the details panel, or the database itself. Tests that
// count passes spy on LiveRecords::applied before they write.
class TestLiveRecords : public QObject {
    Q_OBJECT

    // Runs a statement as another client, on a connection of its own.
    static bool other(const QString &sql)
    {
        // The statement has to leave from a session other than the desk's, since the desk does not
        // read back its own writes. A failure is printed with its SQL and returned, for the
        // caller's QVERIFY to stop the test.
        QSqlQuery query(QSqlDatabase::database(otherName));
        if (query.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }

    // Uses the table row as an index into accessRecords, which holds only while no search is on.
    // No selection gives an empty id.
    QString selectedId() const
    {
        const int row = f->selectedRow();
        return row >= 0 && row < accessRecords.size() ? accessRecords.at(row).id : QString();
    }

    void selectId(const QString &id)
    {
        const int row = int(loadedIds().indexOf(id));
        QVERIFY(row >= 0);
        // Clearing first makes the selection below a real change, even when that row was selected
        // already.
        f->table->selectionModel()->clear();
        f->table->selectRow(row);
        QCOMPARE(selectedId(), id);
    }

    // Looked up at each call because every test has a new window, and a kept pointer would outlive
    // its own.
    LiveRecords *live() const { return f->window->findChild<LiveRecords *>(); }

    std::unique_ptr<WindowFixture> f;

private slots:
    void initTestCase()
    {
        // The database has to be chosen before connecting, and the camera before the first window
        // is built, because building a window opens the camera.
        TestDatabase::useOwnDatabase(databaseName);
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
        QVERIFY(TestDatabase::openConnection(otherName, databaseName).isOpen());
    }

    void init()
    {
        // The rows go in before the window is built, so that its first load finds them. Entry
        // dates run from 2026-12-01 for VIS-1 to 2026-12-03 for VIS-3 and the list is newest
        // first: VIS-3 is row 0, VIS-2 row 1 and VIS-1 row 2.
        TestDatabase::reset();
        for (int n = 1; n <= 3; ++n)
            TestDatabase::insertRow(
                RecordBuilder(n, QStringLiteral("2026-12-0%1 10:00:00").arg(n)));
        f = std::make_unique<WindowFixture>();
        QVERIFY(f->show());
        QVERIFY(live());
        QCOMPARE(f->rowCount(), 3);
    }

    // Closes this test's window before the next init resets the table, so that it does not react
    // to those changes.
    void cleanup() { f.reset(); }

    void cleanupTestCase()
    {
        // Qt wants no query left on a connection that is removed; those in other() are locals and
        // are gone by now.
        QSqlDatabase::removeDatabase(otherName);
        TestVideo::useRealCamera();
    }

    void otherClientsChangeAppears_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("selected");
        // The new record takes row 0 and pushes the selected VIS-2 from row 1 to row 2, so a
        // selection kept by row number would end on another visit.
        QTest::newRow("insert, newest") << "INSERT INTO ControleAcesso (id, nome, data_entrada) "
                                           "VALUES ('VIS-9', 'Outra Estação', '2026-12-31 10:00')"
                                        << "VIS-2";
        // The new record goes in at the end, as row 3, and the selected VIS-1 keeps row 2.
        QTest::newRow("insert, oldest") << "INSERT INTO ControleAcesso (id, nome, data_entrada) "
                                           "VALUES ('VIS-9', 'Outra Estação', '2025-01-01 10:00')"
                                        << "VIS-1";
        // VIS-1 jumps from row 2 to row 0 and the selected VIS-2 slides from row 1 to row 2.
        QTest::newRow("update moves a record")
            << "UPDATE ControleAcesso SET nome = 'Mudou', data_entrada = '2027-01-01 08:00' "
               "WHERE id = 'VIS-1'"
            << "VIS-2";
        // Here the selected record itself moves, from row 0 to row 2, and its new name must reach
        // the details panel.
        QTest::newRow("update of the selected record")
            << "UPDATE ControleAcesso SET nome = 'Mudou', data_entrada = '2020-01-01 08:00' "
               "WHERE id = 'VIS-3'"
            << "VIS-3";
        // With a changed key the old id has to leave the list as the new one comes in. The entry
        // date is the same, so VIS-7 stands where VIS-1 stood.
        QTest::newRow("update of its id") << "UPDATE ControleAcesso SET id = 'VIS-7' "
                                             "WHERE id = 'VIS-1'"
                                          << "VIS-2";
        // The row above the selection goes away, and VIS-2 moves up from row 1 to row 0.
        QTest::newRow("delete") << "DELETE FROM ControleAcesso WHERE id = 'VIS-3'"
                                << "VIS-2";
    }

    void otherClientsChangeAppears()
    {
        QFETCH(QString, sql);
        QFETCH(QString, selected);
        selectId(selected);
        const QString before = listed(accessRecords);
        QVERIFY(other(sql));
        const QString after = stored();
        // Without this check, a statement that changed nothing would let the wait below pass at
        // once and prove nothing.
        QVERIFY(after != before);
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), after, 2000);
        // Compared by id, because most of these changes give the selected record another row
        // number.
        QCOMPARE(selectedId(), selected);
        QCOMPARE(f->rowCount(), int(accessRecords.size()));
        // The details panel shows the selected record as stored now.
        QVERIFY2(f->nameLabel->text().contains(accessRecords.at(f->selectedRow()).nome),
                 qPrintable(f->nameLabel->text()));
    }

    // With a search on, the table's rows are not the list's: the record selected among those
    // found stays selected, and its new data shows, when another desk changes it.
    void changeOfASelectedRecordFoundBySearch()
    {
        auto *field = f->window->findChild<QLineEdit *>(QStringLiteral("SearchField"));
        QVERIFY(field);
        field->setText(QStringLiteral("VIS-1"));
        // VIS-1 is now row 0 of the table but still row 2 of accessRecords. That is why this test
        // reads the panel and the table, and not selectedId().
        QTRY_COMPARE_WITH_TIMEOUT(f->rowCount(), 1, 2000);
        f->table->selectRow(0);
        QVERIFY(f->nameLabel->text().contains(QStringLiteral("Visitante 1")));
        // The spy must exist before the write, or a quick pass could go uncounted.
        QSignalSpy passes(live(), &LiveRecords::applied);
        QVERIFY(other(QStringLiteral(
            "UPDATE ControleAcesso SET nome = 'Visitante Corrigido' WHERE id = 'VIS-1'")));
        QTRY_COMPARE_WITH_TIMEOUT(passes.size(), 1, 2000);
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->selectedRow(), 0);
        QVERIFY2(f->nameLabel->text().contains(QStringLiteral("Visitante Corrigido")),
                 qPrintable(f->nameLabel->text()));
    }

    // The desk's own write is in its list at once; the notification it causes is not read back.
    void ownWriteIsNotReadAgain()
    {
        QSignalSpy passes(live(), &LiveRecords::applied);
        ModalAnswerer answerer;
        // One answer for the question and one for the notice after it. Both are queued first
        // because deleteRecord does not return while its boxes are open.
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f->window->deleteRecord(QStringLiteral("VIS-2"));
        VERIFY_ALL_ANSWERED(answerer);
        // Checked with no wait: the deleted visit must have left the list by the time deleteRecord
        // returns.
        QCOMPARE(loadedIds(), (QStringList{"VIS-3", "VIS-1"}));
        // Two debounce periods and a margin give a pass caused by the desk's own notification time
        // to show itself before the count is taken as zero.
        QTest::qWait(2 * LiveRecords::debounceMs + 100);
        QCOMPARE(passes.size(), 0);
        // Another desk's change still comes.
        QVERIFY(other(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-3'")));
        QTRY_COMPARE_WITH_TIMEOUT(passes.size(), 1, 2000);
        QCOMPARE(loadedIds(), QStringList{"VIS-1"});
    }

    void burstIsOnePass_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("oneByOne");
        QTest::newRow("50 statements") << 50 << true;
        QTest::newRow("50 in one statement") << 50 << false;
        QTest::newRow("400 in one statement: one reload") << 400 << false;
    }

    void burstIsOnePass()
    {
        QFETCH(int, count);
        QFETCH(bool, oneByOne);
        selectId(QStringLiteral("VIS-2"));
        // The spies need the model behind the search filter, whose signals show how the change was
        // applied to the list.
        auto *model = qobject_cast<RecordsTableModel *>(f->recordsModel());
        QVERIFY(model);
        QSignalSpy passes(live(), &LiveRecords::applied);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        // Row n enters n minutes after midnight on 1 November: B-50 at 00:50, B-400 at 06:40. All
        // are older than the three December visits, so they line up below them and VIS-2 keeps its
        // row.
        const QString insertMany =
            QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) SELECT 'B-' || n, "
                           "'Lote ' || n, TIMESTAMP '2026-11-01 00:00' + n * INTERVAL '1 minute' "
                           "FROM generate_series(%1, %2) AS n");
        if (oneByOne) {
            // The range n to n makes one row per statement, so each insert is a change of its own
            // and the debounce has to gather them.
            for (int n = 1; n <= count; ++n)
                QVERIFY(other(insertMany.arg(n).arg(n)));
        } else {
            QVERIFY(other(insertMany.arg(1).arg(count)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(f->rowCount(), 3 + count, 2000);
        // Nothing more comes after it.
        QTest::qWait(2 * LiveRecords::debounceMs + 100);
        QCOMPARE(passes.size(), 1);
        // The bound itself still counts as small: only more changes than reloadBeyond lead to a
        // full reload. Taking the constant from LiveRecords keeps the expectation in step when it
        // is tuned.
        const bool reload = count > LiveRecords::reloadBeyond;
        // The signal carries the number of changes in the pass, or -1 when the whole list was
        // loaded again.
        QCOMPARE(passes.first().first().toInt(), reload ? -1 : count);
        // A reload resets the model once and inserts no rows singly. Below the limit it is the
        // reverse: 50 new records give 50 rowsInserted signals and no reset.
        QCOMPARE(int(reset.size()), reload ? 1 : 0);
        QCOMPARE(int(inserted.size()), reload ? 0 : count);
        QCOMPARE(listed(accessRecords), stored());
        QCOMPARE(selectedId(), QStringLiteral("VIS-2"));
    }

    // The selected visit deleted at another desk: the panel does not go on showing it. The
    // selection goes where a delete at this desk leaves it, and with no row left the panel is
    // empty.
    void selectedVisitDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("selectedAfter");
        // VIS-2 is the middle row. With it gone, VIS-3 at row 0 and VIS-1 at row 1 are left, and
        // the selection is expected on VIS-3.
        QTest::newRow("others left") << "DELETE FROM ControleAcesso WHERE id = 'VIS-2'"
                                     << "VIS-3";
        // An empty expected id stands for no selection, which is what selectedId() returns then.
        QTest::newRow("none left") << "DELETE FROM ControleAcesso"
                                   << "";
    }

    void selectedVisitDeletedElsewhere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, selectedAfter);
        selectId(QStringLiteral("VIS-2"));
        QVERIFY(f->nameLabel->text().contains(QStringLiteral("Visitante 2")));
        QVERIFY(other(sql));
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), stored(), 2000);
        QCOMPARE(selectedId(), selectedAfter);
        if (selectedAfter.isEmpty()) {
            QCOMPARE(f->nameLabel->text(), QStringLiteral("Nome: -"));
            QCOMPARE(f->photoLabel->text(), QStringLiteral("Nenhum Selecionado"));
        } else {
            QVERIFY2(f->nameLabel->text().contains(accessRecords.at(f->selectedRow()).nome),
                     qPrintable(f->nameLabel->text()));
        }
        // The check by contains() would also accept a label that had kept the old name beside the
        // new one, so the old name is ruled out separately.
        QVERIFY(!f->nameLabel->text().contains(QStringLiteral("Visitante 2")));
    }

    // The visit being edited is deleted at another desk: the dialog closes without saving, and
    // says so.
    void editedVisitDeletedElsewhere()
    {
        const QString before = TestDatabase::contents();
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                // Gives the form an unsaved change, so that the dialog has to close even though
                // there is typing to lose.
                QTest::keyClicks(form.name, QStringLiteral(" Editado"));
                QVERIFY(other(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-3'")));
                // Nothing here presses a button: the dialog must go away by itself while this wait
                // runs the event loop. The notice that follows takes the next answer.
                QTRY_VERIFY_WITH_TIMEOUT(!modal->isVisible(), 3000);
            })
            .click(QStringLiteral("Entendi"));
        // Row 0 is VIS-3, the visit deleted from inside the answer. The click returns once the
        // dialog and its notice are closed, so the answers had to be queued before it.
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Registro Removido"),
                        QStringLiteral("O registro VIS-3 foi apagado em outra estação."),
                        QMessageBox::Warning);
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), stored(), 2000);
        QCOMPARE(TestDatabase::recordCount(), 2);
        QVERIFY(TestDatabase::contents() != before);
    }

    // Nothing moves under the operator's hands: the change waits for the dialog to close.
    void changesWaitForTheDialog()
    {
        const QString before = listed(accessRecords);
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *modal) {
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            QVERIFY(other(QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                                         "VALUES ('VIS-9', 'Outra', '2026-12-31 10:00')")));
            // Well beyond the debounce, so an unchanged list means that the change was held back
            // and not merely still on its way.
            QTest::qWait(4 * LiveRecords::debounceMs + 300);
            QCOMPARE(listed(accessRecords), before);
            // Nothing was typed, so cancelling asks no question and no further answer is queued
            // for one.
            QTest::mouseClick(form.cancel, Qt::LeftButton);
        });
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        // With the dialog closed, the held change has to arrive without any new notification from
        // the other client.
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), stored(), 2000);
        QVERIFY(listed(accessRecords) != before);
    }

    // Another client changes the record while it is being edited here.
    void conflictingEditIsRefused_data()
    {
        QTest::addColumn<bool>("saveAgain");
        QTest::newRow("saved again: overwrites") << true;
        QTest::newRow("given up: the other change stays") << false;
    }

    void conflictingEditIsRefused()
    {
        QFETCH(bool, saveAgain);
        const QString id = QStringLiteral("VIS-3");
        // Kept from before the conflict, to tell at the end whose plate was stored.
        const QString plate = TestDatabase::column(QStringLiteral("placa"), id).toString();
        ModalAnswerer answerer;
        // The answers follow the order of the windows: the form, the refusal, the form opened
        // again with the typed text, and a last box that depends on the choice.
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                retype(form.name, QStringLiteral("Digitado Aqui"));
                // The two sides touch different columns, the name here and the plate there. The
                // save must be refused all the same, since the record as a whole has changed since
                // it was opened.
                QVERIFY(other(QStringLiteral("UPDATE ControleAcesso SET placa = 'OUT1R22' "
                                             "WHERE id = 'VIS-3'")));
                // A refused save closes the dialog too; the form that comes after the refusal is a
                // new window for the next answer.
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"))
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                // What the operator typed, and the list now shows the other change.
                QCOMPARE(form.name->text(), QStringLiteral("Digitado Aqui"));
                // Row 0 is still VIS-3, as its entry date did not change. The list has the other
                // desk's plate while the form keeps the operator's text.
                QCOMPARE(accessRecords.at(0).placa, QStringLiteral("OUT1R22"));
                if (saveAgain) {
                    form.saveAndExpectClosed();
                } else {
                    QTest::mouseClick(form.cancel, Qt::LeftButton);
                }
            });
        // A second save ends in the success notice. Giving up leaves typed text behind, so the
        // form asks whether to discard it.
        if (saveAgain)
            answerer.click(QStringLiteral("Entendi"));
        else
            answerer.click(QStringLiteral("Descartar"));
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        // Stops here when no box came, because first() on an empty list is not allowed.
        QVERIFY(answerer.boxes.size() >= 1);
        COMPARE_BOX(answerer.boxes.first(), QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Este cadastro foi alterado em outra estação depois que você "
                                   "o abriu.\nA lista foi recarregada; confira os dados e salve "
                                   "de novo."),
                    QMessageBox::Critical);
        if (saveAgain) {
            QCOMPARE(answerer.boxes.size(), 2);
            QCOMPARE(answerer.boxes.at(1).title, QStringLiteral("Sucesso"));
            QCOMPARE(TestDatabase::column(QStringLiteral("nome"), id).toString(),
                     QStringLiteral("Digitado Aqui"));
            // The form still held the plate it was opened with, so saving again writes the whole
            // form and puts that plate back over OUT1R22.
            QCOMPARE(TestDatabase::column(QStringLiteral("placa"), id).toString(), plate);
        } else {
            // Giving up writes nothing: the name is the one from init, and the other desk's plate
            // stays.
            QCOMPARE(TestDatabase::column(QStringLiteral("nome"), id).toString(),
                     QStringLiteral("Visitante 3"));
            QCOMPARE(TestDatabase::column(QStringLiteral("placa"), id).toString(),
                     QStringLiteral("OUT1R22"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), stored(), 2000);
    }

    // The driver forgets its subscriptions with the connection: the desk listens again on the
    // connection it reopens.
    void changesStillArriveAfterAReconnect()
    {
        // The server process number identifies the desk's session. It is needed to end that
        // session from the other connection, and later to tell that a new one has taken its place.
        const int desk = TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        QVERIFY(desk > 0);
        QVERIFY(other(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(desk)));
        // The desk's next statement finds the connection broken and reopens it.
        QTRY_VERIFY_WITH_TIMEOUT(
            !loadRecordPhoto(QStringLiteral("VIS-1")).isNull() &&
                TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() != desk,
            5000);
        // Inserted only after the new session is confirmed. A notification sent while the desk was
        // disconnected would be lost, and the test would then say nothing about listening again.
        QVERIFY(other(QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                                     "VALUES ('VIS-9', 'Depois', '2026-12-31 10:00')")));
        const QString after = stored();
        QTRY_COMPARE_WITH_TIMEOUT(listed(accessRecords), after, 2000);
    }

    // An edit that nobody else touched saves at once.
    void unchangedVersionSaves()
    {
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                retype(form.name, QStringLiteral("Sem Conflito"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        // Exactly one box is expected, so a refusal before the success notice would fail here.
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de Sem Conflito foi atualizado!"),
                        QMessageBox::Information);
        QCOMPARE(TestDatabase::column(QStringLiteral("nome"), QStringLiteral("VIS-3")).toString(),
                 QStringLiteral("Sem Conflito"));
    }
};

// Supplies main() with the application object that the widgets need. The .moc include after it has
// to stay, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestLiveRecords)
#include "tst_liverecords.moc"
