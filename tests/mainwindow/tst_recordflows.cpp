/*
 * Drives the visitor registration flows end to end, from the click in the main window to the row
 * in PostgreSQL and back to the table on screen. A test stores its rows, opens the window, queues
 * answers for the modal dialogs and boxes in the order they will appear, and then clicks or calls
 * the window's insert; the checks that follow compare the boxes seen, the stored columns, the
 * global accessRecords list and the table cells. The answers have to be queued first, because the
 * checks straight after the click rely on the dialogs being finished. The database, the camera
 * setting and accessRecords are shared between tests, so the rows are reset before each run and a
 * test that swaps the camera puts the video file back.
 */
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "registration/RegistrationDialog.h"
#include "storage/RecordInsertion.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using TestDatabase::column;
using TestDatabase::contents;
using TestDatabase::recordCount;

namespace {

// Fits the plate field (20) but not the column that failedSaveOffersTheSameDialog narrows to 10,
// as in an older database whose columns differ.
const QString tooLongPlate = QStringLiteral("ABCDEFGHIJKLMNO");
// Shown after a new record is stored; an edit reports a different text that carries the visitor's
// name.
const QString savedText = QStringLiteral("Novo cadastro salvo com sucesso!");

// Ids "#TX-<from>" .. "#TX-<from+count-1>", wrapping at 1,000,000, all taken by old visits.
void takeIds(qint64 from, int count)
{
    // The start is reduced before the cast because a time in milliseconds does not fit an int, and
    // the SQL reduces again after adding n. From 999500 with count 600, n = 499 gives 999999, n =
    // 500 gives 0 and the last, n = 599, gives 99. A failed QVERIFY here returns from this helper
    // alone: the test is marked as failed but its body goes on.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                       "SELECT '#TX-' || ((:from + n) % 1000000), 'Ocupado', "
                       "TIMESTAMP '2000-01-01 00:00:00' FROM generate_series(0, :count - 1) n"),
        {{QStringLiteral(":from"), int(from % 1000000)}, {QStringLiteral(":count"), count}}));
}

// A visit stored before the test, by its id and name.
void storeVisit(const QString &id, const QString &name, const QString &entry,
                const QVariant &photo = TestDatabase::nullPhoto())
{
    // Without a photo argument the row gets the NULL photo; tests that later check the picture
    // pass JPEG bytes of a known size and colour.
    TestDatabase::insertRow(RecordBuilder(1, entry).id(id).name(name), photo);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a matching _data function once per row
// of that data. init and cleanup surround each such run, so no row of data sees the window of the
// one before.
class TestRecordFlows : public QObject {
    Q_OBJECT

    QTemporaryDir videoDir;
    // Null until openWindow is called. It is a member and not a local of the tests so that cleanup
    // can destroy the window even when a failed check has returned from the test early.
    std::unique_ptr<WindowFixture> f;

    // The window loads the records when it is built: tests open it once their rows are stored.
    bool openWindow()
    {
        // The result of show is handed back so that the caller can check it with QVERIFY, which
        // needs a function returning void and so cannot be used here.
        f = std::make_unique<WindowFixture>();
        return f->show();
    }

    // The file is written once in initTestCase and read by later tests, so its directory belongs
    // to the test object and is removed with it.
    QString videoPath() const { return videoDir.filePath(QStringLiteral("camera.avi")); }

private slots:
    void initTestCase()
    {
        // The database name is chosen before connecting, and the video is written before it is set
        // as the camera. A failure in this slot makes Qt Test skip the tests, so none of them runs
        // against a half-prepared setup.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_recordflows"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(videoDir.isValid());
        QVERIFY(TestVideo::writeColourCycle(videoPath()));
        TestVideo::useAsCamera(videoPath());
    }

    // Runs before the test body stores its own rows, which is why the record counts below can be
    // exact numbers.
    void init() { TestDatabase::reset(); }
    // Also runs after a failed test. The window goes here, before the next init resets the tables
    // it was showing.
    void cleanup() { f.reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void newRecordIsStoredAndListedFirst()
    {
        // The old visit is from 2020, so a record entered now must be listed above it; with an
        // empty table the order could not be checked.
        storeVisit(QStringLiteral("#TX-1"), QStringLiteral("Visitante Antigo"),
                   QStringLiteral("2020-01-01 10:00:00"));
        QVERIFY(openWindow());

        // The steps are used up in the order they are queued: the first modal is the registration
        // dialog, the second the success box. A check that fails inside a step returns from that
        // lambda and not from the test, so VERIFY_ALL_ANSWERED and the later checks still run.
        ModalAnswerer answerer;
        QColor captured;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(qobject_cast<RegistrationDialog *>(modal));
                QCOMPARE(modal->parentWidget(), f->window.get());
                // Confirms that the form found its widgets before the steps below use them through
                // pointers.
                QVERIFY(form.complete());
                // The colour of the captured frame is kept because the camera video changes
                // colour: comparing it with the stored photo shows that this very frame was saved
                // and not a later one.
                captured = form.captureNextFrame();
                QVERIFY(captured.isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                QTest::keyClicks(form.plate, QStringLiteral("ABC1D23"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(answerer.boxes.first().parentTitle, mainWindowTitle);

        QCOMPARE(recordCount(), 2);
        const QString id = TestDatabase::idOf(QStringLiteral("Visitante Um"));
        // The id of a new record comes from the clock, so its value cannot be foretold; the check
        // is that it has the form of a drawn id, and the message prints the id if not.
        QVERIFY2(drawnIdNumber(id) >= 0, qPrintable(id));
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("ABC1D23"));
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("AUTHORIZED"));
        const QByteArray bytes = column(QStringLiteral("imagem"), id).toByteArray();
        // FF D8 are the two bytes a JPEG stream starts with, so the column holds an encoded file
        // and not raw pixels.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        const QImage photo = QImage::fromData(bytes, "JPG");
        QCOMPARE(photo.size(), QSize(640, 480));
        // JPEG compression loses detail, so the colour is compared with a tolerance; an exact
        // comparison could fail on a correct photo.
        QVERIFY(nearColour(centreOf(photo), captured));

        // Reloaded: the new visit is the newest, so it is row 0, and row 0 is selected.
        QCOMPARE(f->rowCount(), 2);
        // The list and the table share their order: entry 0 here is the record drawn in row 0.
        QCOMPARE(accessRecords.at(0).id, id);
        QCOMPARE(f->cell(0, 0), QStringLiteral("Visitante Um"));
        QCOMPARE(f->cell(0, 3), QStringLiteral("AUTHORIZED"));
        QCOMPARE(f->cell(1, 0), QStringLiteral("Visitante Antigo"));
        QCOMPARE(f->table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f->table->selectionModel()->selectedRows().first().row(), 0);
    }

    void editKeepsTheIdAndTheStatus_data()
    {
        QTest::addColumn<bool>("retake");
        QTest::newRow("stored photo kept") << false;
        QTest::newRow("photo taken again") << true;
    }

    void editKeepsTheIdAndTheStatus()
    {
        QFETCH(bool, retake);
        const QString id = QStringLiteral("#TX-777");
        const QString other = QStringLiteral("#TX-9");
        // This visit is a day newer than the one being edited, which puts it in row 0 and the
        // edited one in row 1. It is also the bystander that the edit must leave alone.
        storeVisit(other, QStringLiteral("Visitante Novo"), QStringLiteral("2024-05-02 09:00:00"));
        // Not authorised and no exit stored: the dialog offers opening time plus one hour, and
        // saving leaves both as they were.
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2024-05-01 08:30:00"))
                                    .id(id)
                                    .name(QStringLiteral("Visitante Dois"))
                                    .status(QStringLiteral("DENIED")),
                                jpegBytes(QSize(320, 240), Qt::blue));
        // The column helper puts this text into its query as an expression, so three columns come
        // back as one string that can be compared before and after the edit.
        const QString otherColumns = QStringLiteral("concat_ws('|', nome, placa, status)");
        const QString untouched = column(otherColumns, other).toString();
        QVERIFY(openWindow());
        QCOMPARE(accessRecords.at(1).id, id);

        ModalAnswerer answerer;
        QColor captured;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QCOMPARE(modal->windowTitle(), RegistrationText::editTitle);
                QCOMPARE(form.name->text(), QStringLiteral("Visitante Dois"));
                QCOMPARE(form.capture->text(), RegistrationText::retakeText);
                // The dialog opens showing the stored photo. The click on the button drops it and
                // returns to the camera picture, and the capture after it takes the new frame;
                // without the retake the stored photo has to survive the save.
                if (retake) {
                    QTest::mouseClick(form.capture, Qt::LeftButton);
                    captured = form.captureNextFrame();
                    QVERIFY(captured.isValid());
                }
                // The field already holds the stored plate, so it is retyped instead of having
                // keys added to its end.
                retype(form.plate, QStringLiteral("XYZ9K87"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(1);
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de Visitante Dois foi atualizado!"),
                        QMessageBox::Information);

        QCOMPARE(recordCount(), 2);
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("XYZ9K87"));
        // The form has no status and the exit editor was left alone: both stay as stored.
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("DENIED"));
        // The entry time must be the stored 08:30 of 1 May and not the moment of the edit.
        QCOMPARE(column(QStringLiteral("data_entrada"), id).toDateTime(),
                 QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
        // Asked as an SQL condition: the dialog offered an exit time, and saving that suggestion
        // by mistake would make this false.
        QVERIFY(column(QStringLiteral("data_saida IS NULL"), id).toBool());
        QCOMPARE(column(otherColumns, other).toString(), untouched);

        // Size tells the two sources apart: the stored photo is 320x240 and a camera frame
        // 640x480, so the check cannot pass with the wrong one.
        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), id).toByteArray(), "JPG");
        if (retake) {
            QCOMPARE(photo.size(), QSize(640, 480));
            QVERIFY(nearColour(centreOf(photo), captured));
        } else {
            QCOMPARE(photo.size(), QSize(320, 240));
            QVERIFY(nearColour(centreOf(photo), Qt::blue));
        }

        // The row is looked up by id, so the cell checks do not depend on where the list places
        // the record after the save.
        const int row = int(loadedIds().indexOf(id));
        QVERIFY(row >= 0);
        QCOMPARE(f->cell(row, 1), QStringLiteral("XYZ9K87"));
        QCOMPARE(f->cell(row, 3), QStringLiteral("DENIED"));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("how");
        QTest::newRow("new, Cancelar") << false << "Cancelar";
        QTest::newRow("new, Escape") << false << "Escape";
        QTest::newRow("edit, Cancelar") << true << "Cancelar";
        QTest::newRow("edit, window closed") << true << "close";
    }

    void cancelChangesNothing()
    {
        QFETCH(bool, edit);
        QFETCH(QString, how);
        // The May visit is row 0 and the April visit row 1. Row 1 is the one selected and, in the
        // edit cases, the one opened.
        storeVisit(QStringLiteral("#TX-5"), QStringLiteral("Visitante Um"),
                   QStringLiteral("2024-05-01 08:30:00"), jpegBytes(QSize(320, 240), Qt::blue));
        storeVisit(QStringLiteral("#TX-6"), QStringLiteral("Visitante Dois"),
                   QStringLiteral("2024-04-01 08:30:00"));
        QVERIFY(openWindow());
        f->table->selectRow(1);
        // Stored behind the window's back: only a reload would bring it into the table.
        storeVisit(QStringLiteral("#TX-7"), QStringLiteral("Visitante Tres"),
                   QStringLiteral("2024-06-01 08:30:00"));
        // Taken after the third visit is stored, so that row belongs to the expected contents and
        // any later difference comes from the dialog.
        const QString before = contents();

        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                if (!edit)
                    QVERIFY(form.captureNextFrame().isValid());
                // Both fields are changed in each case, so leaving the form by any of the three
                // ways has something to lose and must bring up the question.
                retype(form.name, QStringLiteral("Outro Nome"));
                retype(form.plate, QStringLiteral("XYZ9K87"));
                if (how == QLatin1String("Cancelar"))
                    QTest::mouseClick(form.cancel, Qt::LeftButton);
                else if (how == QLatin1String("Escape"))
                    QTest::keyClick(modal, Qt::Key_Escape);
                else
                    modal->close();
            })
            .click(QStringLiteral("Descartar"));
        if (edit)
            f->clickEdit(1);
        else
            f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        // The form was changed: the only box is the question whether to discard it.
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(answerer.boxes.first().parentTitle,
                 edit ? RegistrationText::editTitle : RegistrationText::newTitle);
        // The window's sheet reaches the dialog and its question, and changes none of its colours.
        QCOMPARE(
            answerer.boxes.first().buttonColours,
            (QList<QColor>{QColor(QStringLiteral("#da3633")), QColor(QStringLiteral("#30363d"))}));
        // The database still holds three visits while the table keeps showing two. A reload would
        // have listed the June visit first, giving three rows, and could have moved the selection
        // from row 1.
        QCOMPARE(contents(), before);
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(accessRecords.size(), 2);
        QCOMPARE(f->table->selectionModel()->selectedRows().first().row(), 1);
    }

    void failedSaveOffersTheSameDialog_data()
    {
        // The four rows are the combinations of the two flags: new or edited record, and saved
        // again or given up after the failure.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("retry");
        QTest::newRow("new, saved again") << false << true;
        QTest::newRow("new, then cancelled") << false << false;
        QTest::newRow("edit, saved again") << true << true;
        QTest::newRow("edit, then cancelled") << true << false;
    }

    void failedSaveOffersTheSameDialog()
    {
        QFETCH(bool, edit);
        QFETCH(bool, retry);
        const QString id = QStringLiteral("#TX-31");
        const QString name =
            edit ? QStringLiteral("Visitante Dois") : QStringLiteral("Visitante Um");
        // An edit starts with one row and a new record with none, so shownRows is 1 or 0.
        if (edit)
            storeVisit(id, name, QStringLiteral("2024-05-01 08:30:00"),
                       jpegBytes(QSize(320, 240), Qt::blue));
        QVERIFY(openWindow());
        const int shownRows = f->rowCount();
        // Stored behind the window's back: only a reload would bring it into the table.
        storeVisit(QStringLiteral("#TX-99"), QStringLiteral("Visitante Tres"),
                   QStringLiteral("2020-01-01 08:00:00"));
        // The column is narrowed after the window has loaded. PostgreSQL then refuses the 15
        // letters of tooLongPlate, while the 7 of ABC1D23 typed on the second attempt fit.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER TABLE ControleAcesso ALTER COLUMN placa TYPE VARCHAR(10)")));
        const QString before = contents();
        int frames = 0;
        // Counts camera frames for the second step, which has to know that the video moved on
        // while the dialog was showing the captured photo.
        connect(f->window.get(), &Zandrel::frameReady, this, [&frames] { ++frames; });

        ModalAnswerer answerer;
        // A QPointer becomes null when its widget is destroyed. If the dialog were rebuilt, the
        // comparison in the second step would fail even if the new one happened to get the same
        // address.
        QPointer<QWidget> first;
        QImage shown;
        QString buttonText;
        // Blue is the colour of the photo stored for the edit cases, which take no new one. The
        // new cases overwrite it with the captured frame, so one check at the end serves both.
        QColor captured = Qt::blue;
        bool cameBack = false;
        answerer
            .thenOrClose([&](QWidget *modal) {
                first = modal;
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                if (!edit) {
                    captured = form.captureNextFrame();
                    QVERIFY(captured.isValid());
                    QTest::keyClicks(form.name, name);
                }
                retype(form.plate, tooLongPlate);
                // Picture and button text are noted just before saving and compared when the
                // dialog returns, so what was on view is known to have survived the failure.
                shown = form.preview->pixmap().toImage();
                buttonText = form.capture->text();
                // The dialog closes before the failure is reported. The error box therefore
                // belongs to the main window, and the dialog is shown again after that box is
                // answered.
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"))
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QCOMPARE(modal, first.data());
                // The refused save has left no trace, neither in the database nor in the table, by
                // the time the dialog is back.
                QCOMPARE(contents(), before);
                QCOMPARE(f->rowCount(), shownRows);
                QCOMPARE(form.name->text(), name);
                QCOMPARE(form.plate->text(), tooLongPlate);
                QCOMPARE(form.capture->text(), buttonText);
                // The camera goes on; the photo on view stays the one taken.
                const int seen = frames;
                // Three more frames within ten seconds show that the camera is running. If the
                // preview followed it again, the picture would no longer equal the one noted
                // before the save.
                QVERIFY(QTest::qWaitFor([&] { return frames >= seen + 3; }, 10000));
                QCOMPARE(form.preview->pixmap().toImage(), shown);
                // Set after the checks above, so it stays false if one of them returned early or
                // if the dialog did not come back.
                cameBack = true;
                if (retry) {
                    retype(form.plate, QStringLiteral("ABC1D23"));
                    form.saveAndExpectClosed();
                } else {
                    QTest::mouseClick(form.cancel, Qt::LeftButton);
                }
            });
        // Cancelling the form that came back would lose what was typed: asked first.
        answerer.click(retry ? QStringLiteral("Entendi") : QStringLiteral("Descartar"));
        if (edit)
            f->clickEdit(0);
        else
            f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(cameBack);

        // The first box is the failure. The second is the success message after a retry or the
        // discard question after a cancel.
        QCOMPARE(answerer.boxes.size(), 2);
        const ModalAnswerer::SeenBox &failure = answerer.boxes.first();
        COMPARE_ERROR_BOX(
            failure, edit ? QStringLiteral("Erro ao Atualizar") : QStringLiteral("Erro ao Salvar"),
            edit ? QStringLiteral("Falha ao atualizar no PostgreSQL:\n")
                 : QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
            QLatin1String("character varying(10)"));
        QCOMPARE(failure.parentTitle, mainWindowTitle);

        // Giving up ends the test here: the contents equal the snapshot, so there is no new record
        // to look at.
        if (!retry) {
            QCOMPARE(answerer.boxes.at(1).title, QStringLiteral("Descartar Cadastro"));
            QCOMPARE(contents(), before);
            return;
        }
        COMPARE_BOX(answerer.boxes.at(1), QStringLiteral("Sucesso"),
                    edit ? QStringLiteral("Cadastro de Visitante Dois foi atualizado!") : savedText,
                    QMessageBox::Information);
        QCOMPARE(recordCount(), 2);
        // A new record has a drawn id that the test does not know. The count above is 2 and one of
        // the rows is #TX-99, so excluding it leaves exactly the record just saved.
        const QString storedId =
            TestDatabase::scalar(
                QStringLiteral("SELECT id FROM ControleAcesso WHERE id <> '#TX-99'"))
                .toString();
        if (edit)
            QCOMPARE(storedId, id);
        QCOMPARE(column(QStringLiteral("placa"), storedId).toString(), QStringLiteral("ABC1D23"));
        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), storedId).toByteArray(), "JPG");
        QVERIFY(!photo.isNull());
        QVERIFY(nearColour(centreOf(photo), captured));
        // The save changed the one record in place; the visit stored behind the window's back
        // comes with the next full load.
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->cell(0, 1), QStringLiteral("ABC1D23"));
        QCOMPARE(accessRecords.at(0).id, storedId);
        // Now the visit stored directly in the database appears: one row becomes two.
        QVERIFY(f->reload());
        QCOMPARE(f->rowCount(), 2);
    }

    // The ids drawn around the moment of saving are taken: the store moves on to a free one.
    void takenIdsAreSkipped()
    {
        QVERIFY(openWindow());
        // Ids follow the clock in milliseconds, so 900 taken ids cover about the next 0.9 seconds.
        // The number stays below the 1000 that the insert searches after a taken id, so a free
        // six-digit one is within reach.
        constexpr int taken = 900;
        qint64 from = 0;
        qint64 answeredAt = 0;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QVERIFY(form.captureNextFrame().isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                // Read just before the save, so the id drawn later cannot lie before the block.
                // Read when the test starts, the block might have run out while the form was being
                // filled in.
                from = QDateTime::currentMSecsSinceEpoch();
                takeIds(from, taken);
                form.saveAndExpectClosed();
            })
            .then([&](QWidget *modal) {
                // The box appears after the id was drawn, so this time is an upper limit for the
                // draw and decides below whether the exact id can be foretold.
                answeredAt = QDateTime::currentMSecsSinceEpoch();
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                // This step is a lambda and not a plain click, so it has to record the box itself
                // for the check after the dialog.
                answerer.boxes << ModalAnswerer::describe(box);
                // A refused save brings the dialog back: give up on it.
                if (box->windowTitle() != QLatin1String("Sucesso"))
                    answerer.then([](QWidget *dialog) {
                        qobject_cast<QDialog *>(dialog)->done(QDialog::Rejected);
                    });
                // The click comes last: it closes the box, and the step for a returning dialog
                // must be queued by then.
                box->buttons().first()->click();
            });
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(recordCount(), taken + 1);
        const QString id = TestDatabase::idOf(QStringLiteral("Visitante Um"));
        // The offset counts from the first taken number: 0 to 899 would be a taken id, 900 is the
        // first free one.
        const qint64 offset = drawnAfter(id, from);
        QVERIFY2(offset >= 0, qPrintable(id));
        QVERIFY2(offset >= taken, qPrintable(id + QStringLiteral(" is one of the taken ids")));
        // Drawn before the block ran out, the id is the first free number after it.
        if (answeredAt < from + taken)
            QCOMPARE(offset, qint64(taken));
        QCOMPARE(accessRecords.at(0).id, id);
    }

    void insertRedrawsTakenIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("firstTaken");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("stored"); // empty: the insert fails

        // Numbers 43 to 47 are taken and 42 is not, so the id is stored unchanged.
        QTest::newRow("free id") << "#TX-42" << 43 << 5 << "#TX-42";
        // The one taken number is the last with six digits, and the search goes on at 0.
        QTest::newRow("wraps after 999999") << "#TX-999999" << 999999 << 1 << "#TX-0";
        // The statement looks through the 1000 numbers after a taken one.
        QTest::newRow("window nearly full") << "#TX-500000" << 500000 << 1000 << "#TX-501000";
        // The block runs from 500000 to 501000, so each of the 1000 numbers after the drawn one is
        // taken too. The search gives up on six digits and starts at 1000000, although lower
        // numbers are free.
        QTest::newRow("window full: seven digits")
            << "#TX-500000" << 500000 << 1001 << "#TX-1000000";
        // The 600 taken numbers are 999500 to 999999 and then 0 to 99, so the first free one is
        // 100.
        QTest::newRow("window wraps past 999999") << "#TX-999500" << 999500 << 600 << "#TX-100";
        QTest::newRow("seven-digit id kept when free") << "#TX-1234567" << 43 << 5 << "#TX-1234567";
        // Ids of another form are never redrawn.
        QTest::newRow("leading zero") << "#TX-0500" << 0 << 0 << "";
        // With no block to take, the test stores this very id beforehand and the insert meets it
        // as a duplicate.
        QTest::newRow("legacy id") << "LEGADO-1" << 0 << 0 << "";
    }

    // Every number of one to six digits taken: new ids go on with seven, then the next; a drawn
    // number that is free again is used; an id of another form is stored as it is.
    void fullDrawnSpaceGoesOnWithSevenDigits()
    {
        // Takes 0 to 999999 in one statement, which leaves no six-digit number to fall back on.
        takeIds(0, 1000000);
        QCOMPARE(recordCount(), 1000000);
        // Calls the store without a window or boxes and returns either the id used or the refusal
        // with its error text, so a failed comparison prints the reason.
        const auto store = [](const QString &id) {
            AccessRecord stored;
            QString error;
            const AccessRecord record = RecordBuilder(1, QStringLiteral("2024-06-01 10:00:00"))
                                            .id(id)
                                            .photo(flat(QSize(16, 12), Qt::red));
            if (!RecordInsertion::insert(record, QStringLiteral("porteiro"), &stored, &error))
                return QStringLiteral("refused: ") + error;
            return stored.id;
        };
        // Three steps through the seven digits: 123 is taken and becomes 1000000, 999999 finds
        // that one used and becomes 1000001, and 1000001, now taken itself, moves on to 1000002.
        QCOMPARE(store(QStringLiteral("#TX-123")), QStringLiteral("#TX-1000000"));
        QCOMPARE(store(QStringLiteral("#TX-999999")), QStringLiteral("#TX-1000001"));
        QCOMPARE(store(QStringLiteral("#TX-1000001")), QStringLiteral("#TX-1000002"));
        QVERIFY(
            TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = '#TX-500'")));
        // The seven-digit ids already in use do not matter: a drawn number that is free is stored
        // as it is.
        QCOMPARE(store(QStringLiteral("#TX-500")), QStringLiteral("#TX-500"));
        QCOMPARE(store(QStringLiteral("LEGADO-7")), QStringLiteral("LEGADO-7"));
        // The same id a second time is refused, because an id of this form is not replaced by
        // another.
        QVERIFY(store(QStringLiteral("LEGADO-7")).startsWith(QStringLiteral("refused: ")));
        // One row was deleted and five were added: three with seven digits, #TX-500 again and
        // LEGADO-7 once. That makes four more than the million.
        QCOMPARE(recordCount(), 1000000 + 4);
    }

    // The store on its own, with ids chosen by the test instead of the clock.
    void insertRedrawsTakenIds()
    {
        QFETCH(QString, id);
        QFETCH(int, firstTaken);
        QFETCH(int, taken);
        QFETCH(QString, stored);
        // A block starting at the tested id makes it taken, except in the rows that start at 43 to
        // keep it free. A count of 0 stands for the ids that are stored themselves.
        if (taken > 0)
            takeIds(firstTaken, taken);
        else
            storeVisit(id, QStringLiteral("Ocupado"), QStringLiteral("2000-01-01 00:00:00"));
        const int before = recordCount();
        QVERIFY(openWindow());

        const AccessRecord record =
            RecordBuilder(1, QStringLiteral("2024-06-01 10:00:00"))
                .id(id)
                .name(QStringLiteral("Visitante Um"))
                .photo(QImage::fromData(jpegBytes(QSize(64, 48), Qt::red), "JPG"));
        ModalAnswerer answerer;
        // Queued before the call, since insertRecord reports its result in a box that has to be
        // closed before the test can go on. Success and failure both show one box with this
        // button.
        answerer.click(QStringLiteral("Entendi"));
        const bool ok = f->window->insertRecord(record);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();

        if (stored.isEmpty()) {
            QVERIFY(!ok);
            // The error has to name the duplicate key, so a refusal for another reason does not
            // pass as the expected one.
            COMPARE_ERROR_BOX(box, QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
                              QLatin1String("duplicate key"));
            QCOMPARE(recordCount(), before);
            return;
        }
        QVERIFY(ok);
        COMPARE_BOX(box, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(recordCount(), before + 1);
        QCOMPARE(column(QStringLiteral("nome"), stored).toString(), QStringLiteral("Visitante Um"));
        // The taken rows date from 2000 and the new one from 2024, so the record is first in the
        // list, under the id the store chose and not the one it was given.
        QCOMPARE(accessRecords.at(0).id, stored);
    }

    void typedTextsAreStoredExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("beyond"); // typed after the texts: cut at the limits

        // Each text exactly as long as its column; accented letters count as one character.
        QString longName;
        while (longName.size() < 100)
            longName += QStringLiteral("Visitante Ção ");
        // The piece has 14 characters, so the loop stops at 112 and the cut leaves exactly 100.
        longName = longName.left(100);
        // The domain part has 12 characters, so 88 letters before it make an address of exactly
        // 100.
        const QString longEmail =
            QStringLiteral("v").repeated(100 - 12) + QStringLiteral("@exemplo.com");
        // The plate has 20 characters and the model 50. The model ends in a space, so the
        // comparison also notices trailing spaces being trimmed.
        QTest::newRow("at the columns' lengths")
            << longName << longEmail << QStringLiteral("ABC1D23-XYZ9K87-LMNO")
            << QStringLiteral("Sedã ").repeated(10) << QStringLiteral("xyz");
        QTest::newRow("hyphen and apostrophe")
            << QStringLiteral("Ana-Maria D'Ávila") << QString() << QStringLiteral("ABC1D23")
            << QString() << QString();
        QTest::newRow("Latin Extended-A")
            << QStringLiteral("Łukasz") << QString() << QString() << QString() << QString();
        // The two marks stay separate characters, giving 8 in this name against 6 in the
        // precomposed spelling below. Normalising on the way to the database would change the text
        // and fail the comparison.
        QTest::newRow("combining marks, as typed")
            << QStringLiteral("Nguye\u0302\u0303n") << QString() << QString() << QString()
            << QString();
        QTest::newRow("precomposed, typographic apostrophe")
            << QStringLiteral("Nguyễn D’Ávila") << QString() << QString() << QString() << QString();
    }

    // Typed key by key into the dialog, stored through the real store and read back unchanged.
    void typedTextsAreStoredExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, plate);
        QFETCH(QString, model);
        QFETCH(QString, beyond);
        QVERIFY(openWindow());

        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QVERIFY(form.captureNextFrame().isValid());
                for (const auto &[edit, text] :
                     {std::pair{form.name, name}, std::pair{form.email, email},
                      std::pair{form.plate, plate}, std::pair{form.model, model}}) {
                    typeText(edit, text);
                    // Fields without a text are skipped: they have room for the extra letters and
                    // would no longer equal what is expected.
                    if (!text.isEmpty())
                        typeText(edit, beyond);
                    QCOMPARE(edit->text(), text);
                }
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);

        // The record is found by its name exactly as typed, so a changed name already shows up
        // here.
        const QString id = TestDatabase::idOf(name);
        QVERIFY2(drawnIdNumber(id) >= 0, qPrintable(id));
        QCOMPARE(column(QStringLiteral("nome"), id).toString(), name);
        QCOMPARE(column(QStringLiteral("email"), id).toString(), email);
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), plate);
        QCOMPARE(column(QStringLiteral("modelo"), id).toString(), model);
        // PostgreSQL counts characters and QString counts UTF-16 units. The two agree because no
        // name here needs a surrogate pair.
        QCOMPARE(column(QStringLiteral("char_length(nome)"), id).toInt(), int(name.size()));
        QCOMPARE(f->cell(0, 0), name);
    }

    void savedWithoutCamera_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new record") << false;
        QTest::newRow("edited record, photo dropped") << true;
    }

    // No camera: the dialog says so, asks before saving without a photo, and the record is
    // stored with a NULL photo, shown as the placeholder.
    void savedWithoutCamera()
    {
        QFETCH(bool, edit);
        const QString id = QStringLiteral("#TX-55");
        if (edit)
            storeVisit(id, QStringLiteral("Visitante Dois"), QStringLiteral("2024-05-01 08:30:00"),
                       jpegBytes(QSize(320, 240), Qt::blue));
        // Set before the window is opened, since the window starts opening the camera itself.
        TestVideo::useNoCamera();
        // The camera setting outlives the window and cleanup does not touch it. The guard restores
        // it even when a check returns early, or later tests would run without a camera.
        const auto restoreCamera = qScopeGuard([this] { TestVideo::useAsCamera(videoPath()); });
        QVERIFY(openWindow());
        // The camera opens on a thread of its own: the dialog opens once it is known to be missing.
        QTRY_COMPARE(f->window->cameraState(), Zandrel::CameraState::Unavailable);

        ModalAnswerer answerer;
        bool keptOnCancel = false;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                // The edited record opens with its stored photo on view. The click gives that
                // photo up, and with no camera there is nothing to replace it, so both cases reach
                // the same state.
                if (edit) {
                    QVERIFY(!form.preview->pixmap().isNull());
                    QTest::mouseClick(form.capture, Qt::LeftButton);
                } else {
                    QTest::keyClicks(form.name, QStringLiteral("Visitante Sem Foto"));
                }
                QCOMPARE(form.preview->text(), QStringLiteral("Câmera indisponível"));
                QVERIFY(form.preview->pixmap().isNull());
                retype(form.plate, QStringLiteral("SEM1F00"));
                // "Cancelar" on the question: the dialog stays with everything typed.
                QTest::mouseClick(form.save, Qt::LeftButton);
                // The click on save has already brought up the question and had it answered with
                // "Cancelar" by the first queued click. The dialog must still be open at this
                // point.
                QVERIFY(modal->isVisible());
                QCOMPARE(form.name->text(), edit ? QStringLiteral("Visitante Dois")
                                                 : QStringLiteral("Visitante Sem Foto"));
                QCOMPARE(form.plate->text(), QStringLiteral("SEM1F00"));
                // The capture button is not marked here, unlike with a working camera, because the
                // user has no way to take the photo.
                QCOMPARE(form.capture->styleSheet(), QString());
                keptOnCancel = true;
                // The second save asks again and is answered with "Salvar sem Foto", after which
                // the dialog closes and the success box follows.
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Cancelar"))
            .click(QStringLiteral("Salvar sem Foto"))
            .click(QStringLiteral("Entendi"));
        if (edit)
            f->clickEdit(0);
        else
            f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(keptOnCancel);

        QCOMPARE(answerer.boxes.size(), 3);
        // Boxes 0 and 1 are the same question, one for each click on save.
        for (int i = 0; i < 2; ++i) {
            COMPARE_BOX(answerer.boxes.at(i), QStringLiteral("Sem Foto"),
                        QStringLiteral("A câmera não está disponível. Salvar o cadastro sem foto?"),
                        QMessageBox::Warning);
            QCOMPARE(answerer.boxes.at(i).buttons,
                     (QStringList{QStringLiteral("Salvar sem Foto"), QStringLiteral("Cancelar")}));
            // As the question looks outside the window, whose sheet reaches it here.
            QCOMPARE(answerer.boxes.at(i).buttonColours,
                     (QList<QColor>{QColor(QStringLiteral("#238636")),
                                    QColor(QStringLiteral("#30363d"))}));
        }
        QCOMPARE(answerer.boxes.at(2).title, QStringLiteral("Sucesso"));

        const QString stored = edit ? id : TestDatabase::idOf(QStringLiteral("Visitante Sem Foto"));
        QCOMPARE(recordCount(), 1);
        QCOMPARE(column(QStringLiteral("placa"), stored).toString(), QStringLiteral("SEM1F00"));
        QVERIFY(column(QStringLiteral("imagem IS NULL"), stored).toBool());

        // The record is listed and selected; the details panel shows the placeholder photo.
        QCOMPARE(accessRecords.at(0).id, stored);
        QCOMPARE(f->selectedRow(), 0);
        // The stored photo of the edited record was blue, so this grey centre also shows that the
        // old picture is gone from the panel.
        const QImage shown = f->photoLabel->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(280, 210));
        QCOMPARE(centreOf(shown), QColor(QStringLiteral("#30363d")));
    }

    // With a working camera a photo stays required: no question, the capture button is marked.
    void withCameraThePhotoIsRequired()
    {
        QVERIFY(openWindow());
        // Waits until the camera is ready, because while it is still opening the dialog also
        // requires a photo and the test would not show which state it met.
        QTRY_COMPARE(f->window->cameraState(), Zandrel::CameraState::Ready);
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QCOMPARE(form.preview->text(), RegistrationText::waiting);
                // The dialog starts with the waiting text and no picture. Once a frame is on view,
                // the save below fails for want of a captured photo and not for want of a camera
                // picture.
                QVERIFY(QTest::qWaitFor([&] { return !form.preview->pixmap().isNull(); }, 10000));
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                QTest::mouseClick(form.save, Qt::LeftButton);
                QVERIFY(modal->isVisible());
                QCOMPARE(form.capture->styleSheet(), QStringLiteral("border: 2px solid red;"));
                // The typed name is unsaved input, so this cancel brings up the discard question.
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            })
            .click(QStringLiteral("Descartar"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(recordCount(), 0);
    }

    void dialogFollowsTheOpeningCamera_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("the camera opens") << true;
        QTest::newRow("no camera after all") << false;
    }

    // A dialog opened while the camera is still opening waits for it with a photo required, then
    // shows its picture once it opens, or says that it is missing and offers to save without one.
    void dialogFollowsTheOpeningCamera()
    {
        QFETCH(bool, opens);
        // The semaphore starts without a permit, so the camera stays in the opening state for as
        // long as the test wants and not for a guessed time. Shared ownership lets the guard below
        // hold it as well.
        auto release = std::make_shared<QSemaphore>();
        TestVideo::useSlowCamera(opens ? videoPath() : QString(), release);
        const auto restoreCamera = qScopeGuard([this] { TestVideo::useAsCamera(videoPath()); });
        QVERIFY(openWindow());
        // A failed check leaves the opening waiting; the window's end waits for it.
        const auto releaseAtEnd = qScopeGuard([release] { release->release(); });
        // Guards run in reverse order at the end of the test: the opening is let go first and the
        // normal camera is restored after it. The window itself is destroyed later, in cleanup.
        QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Opening);

        const QString name = QStringLiteral("Visitante Um");
        ModalAnswerer answerer;
        QColor captured;
        answerer.thenOrClose([&](QWidget *modal) {
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            QCOMPARE(form.preview->text(), RegistrationText::waiting);
            QVERIFY(form.preview->pixmap().isNull());
            QTest::keyClicks(form.name, name);
            // Still opening: a photo is required, nothing is asked.
            QTest::mouseClick(form.save, Qt::LeftButton);
            QVERIFY(modal->isVisible());
            QCOMPARE(form.capture->styleSheet(), QStringLiteral("border: 2px solid red;"));
            // Still opening after the refused save, so the refusal above was met in this state and
            // not after the camera had been settled.
            QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Opening);

            release->release();
            if (opens) {
                // The waits keep handling events, which the open dialog needs in order to learn
                // the outcome and change its view. Plain checks right after the release would come
                // too early.
                QTRY_VERIFY_WITH_TIMEOUT(!form.preview->pixmap().isNull(), 10000);
                QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Ready);
                captured = form.captureNextFrame();
                QVERIFY(captured.isValid());
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(form.preview->text(),
                                          QStringLiteral("Câmera indisponível"), 10000);
                QCOMPARE(f->window->cameraState(), Zandrel::CameraState::Unavailable);
                QVERIFY(form.preview->pixmap().isNull());
            }
            // With a camera the captured photo goes along. Without one the save first asks, and
            // the answer queued below deals with the question while this call is running.
            form.saveAndExpectClosed();
        });
        // Queued ahead of the success box because the question comes first. With a working camera
        // it is left out, since an answer that is not used up would fail VERIFY_ALL_ANSWERED.
        if (!opens)
            answerer.click(QStringLiteral("Salvar sem Foto"));
        answerer.click(QStringLiteral("Entendi"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        // One box when the camera opened, two when the question came before the success message.
        QCOMPARE(answerer.boxes.size(), opens ? 1 : 2);
        if (!opens)
            QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sem Foto"));
        COMPARE_BOX(answerer.boxes.last(), QStringLiteral("Sucesso"), savedText,
                    QMessageBox::Information);
        const QString id = TestDatabase::idOf(name);
        QCOMPARE(recordCount(), 1);
        if (opens) {
            const QImage photo =
                QImage::fromData(column(QStringLiteral("imagem"), id).toByteArray(), "JPG");
            QCOMPARE(photo.size(), QSize(640, 480));
            QVERIFY(nearColour(centreOf(photo), captured));
        } else {
            QVERIFY(column(QStringLiteral("imagem IS NULL"), id).toBool());
        }
    }
};

// The class is declared in a source file and carries Q_OBJECT, so the generated moc code has to be
// included after it; without that the slots would not be linked in.
QTEST_MAIN(TestRecordFlows)
#include "tst_recordflows.moc"
