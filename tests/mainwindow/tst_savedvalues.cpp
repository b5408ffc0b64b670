// What a save stores, checked through the real window and dialog against a server in UTC, with
// the desk in whatever zone TZ names (the suite runs this program in several).
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/DeskClock.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using TestDatabase::column;
using TestDatabase::nullPhoto;

namespace {

// The form in which PostgreSQL writes a timestamp of whole seconds as text, so a date of the form
// can be compared with a column as a string. It carries no zone.
const QString textFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Every column but modelo as SQL literals, NULL spelt out, the photo by its digest.
const QString snapshotColumns =
    QStringLiteral("format('%L %L %L %L %L %L %L %L', nome, telefone, email, placa, "
                   "data_entrada::text, data_saida::text, status, md5(imagem))");

// JPEG bytes of a photo with fine detail: decoding and encoding it again gives other bytes, as
// with a real visitor's photo.
QByteArray detailedJpeg()
{
    return RecordFormat::encodePhoto(portrait());
}

// A null that knows its type: isNull() is true and toString() gives a null text, which lets the
// test data put it in a text field.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// The visit the tests store before opening the window, in the form the server keeps it: the
// dates go in as text, exactly.
AccessRecord storedVisit()
{
    // The number 1 gives the id VIS-1, under which the tests look for the row. The model differs
    // from the ones typed later, so those edits do change something.
    return RecordBuilder(1, QStringLiteral("2024-01-15 10:00:00"))
        .name(QStringLiteral("Visitante Teste"))
        .model(QStringLiteral("Modelo Antigo"))
        .left(QStringLiteral("2024-01-15 11:30:00"));
}

// Two snapshots are equal only if each column is. A null comes out as a bare NULL and an empty
// text in quotes, so a save that turned one into the other would show.
QString snapshot(const QString &id)
{
    return column(snapshotColumns, id).toString();
}

// JPEG bytes of a flat colour photo too large for Qt's default image allocation limit. An
// indexed image keeps the memory needed to write it small; the decoder still wants 32 bits a
// pixel.
QByteArray hugeJpeg(int side, QColor colour)
{
    // With a side of 8000 this takes 64 million bytes, while decoding at four bytes a pixel wants
    // 256 million.
    QImage image(side, side, QImage::Format_Indexed8);
    // The table has a single colour, and filling with index 0 paints the whole image in it.
    image.setColorTable({colour.rgb()});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The zone the desk runs in, as this run of the program was started.
QString deskZone()
{
    // Empty when the program is started without TZ.
    return qEnvironmentVariable("TZ");
}

} // namespace

// init() empties the database before each test and data row; a test then stores its rows, opens
// the window and works through its dialogs, and cleanup() closes the window. A row stored after
// openWindow() would not be in the list the window loaded.
class TestSavedValues : public QObject {
    Q_OBJECT

private:
    // It holds the video that stands in for the camera, so it has to last as long as the whole
    // program, unlike the window.
    QTemporaryDir videoDir;
    std::unique_ptr<WindowFixture> f;

    // The window loads the records when it is built: tests open it once their rows are stored.
    void openWindow()
    {
        // A failed QVERIFY here returns from this helper alone, not from the test that called it.
        f = std::make_unique<WindowFixture>();
        QVERIFY(f->show());
        QVERIFY(f->photoLabel);
    }

    // Runs the edit flow of the record's row: the steps work in the dialog and save it, and the
    // success box is answered.
    void editAndSave(const QString &id, std::function<void(const RegistrationForm &)> steps)
    {
        // The row is looked up by id, since the order of the list is the window's affair. A record
        // that was not loaded gives -1 and stops here.
        const int row = int(loadedIds().indexOf(id));
        QVERIFY(row >= 0);
        // The answers are queued before the click that opens the dialog, and run in the order
        // given.
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QCOMPARE(modal->windowTitle(), RegistrationText::editTitle);
                steps(form);
                // A failed check in `steps` returns only from `steps`, so the flag has to be
                // asked; otherwise a half-filled dialog would be saved.
                if (!QTest::currentTestFailed())
                    form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(row);
        VERIFY_ALL_ANSWERED(answerer);
        // The button "Entendi" closes error boxes too, so the click alone proves nothing: there
        // must be exactly one box and it must report success.
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));
    }

private slots:
    void initTestCase()
    {
        // One database per zone the suite runs this program in, as the runs go in parallel.
        QString name = QStringLiteral("zt_savedvalues");
        // America/Sao_Paulo gives zt_savedvalues_america_sao_paulo: lower case, and an underscore
        // for each character that is no letter, digit or underscore.
        if (!deskZone().isEmpty())
            name += u'_' + deskZone().toLower().replace(QRegularExpression(QStringLiteral("\\W")),
                                                        QStringLiteral("_"));
        TestDatabase::useOwnDatabase(name);
        QVERIFY(TestDatabase::connect());
        // The name is this program's own constant; an identifier cannot be bound.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER DATABASE \"%1\" SET timezone TO 'UTC'").arg(name)));
        // The database's setting applies to sessions begun after it, so the connection is made
        // anew before the zone is asked for.
        QVERIFY(TestDatabase::connect());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SHOW timezone")).toString(),
                 QStringLiteral("UTC"));

        // The runs with a zone would prove nothing if the zone were not in effect.
        const QDateTime winter(QDate(2024, 1, 15), QTime(10, 0));
        const QDateTime summer(QDate(2018, 1, 15), QTime(10, 0));
        // São Paulo is three hours behind UTC in January 2024 but two in January 2018, when it
        // still had summer time. A program that ignored TZ, or lacked the zone's history, would
        // fail here rather than pass the tests for no reason.
        if (deskZone() == QLatin1String("America/Sao_Paulo")) {
            QCOMPARE(winter.offsetFromUtc(), -3 * 3600);
            QCOMPARE(summer.offsetFromUtc(), -2 * 3600);
        } else if (deskZone() == QLatin1String("Asia/Tokyo")) {
            QCOMPARE(winter.offsetFromUtc(), 9 * 3600);
        }

        QVERIFY(videoDir.isValid());
        const QString path = videoDir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::writeColourCycle(path));
        // The path is handed over once the video is written; the directory must not go before the
        // camera is done with it.
        TestVideo::useAsCamera(path);
    }

    // Runs before each data row as well, so a row does not find the records of the one before.
    void init() { TestDatabase::reset(); }
    // The window goes before the next test empties the database.
    void cleanup() { f.reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void newRecordKeepsTheWallClock_data()
    {
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        // The exit has seconds other than zero, so a save that dropped them would show.
        QTest::newRow("winter") << QDateTime(QDate(2024, 1, 15), QTime(10, 0))
                                << QDateTime(QDate(2024, 1, 15), QTime(11, 30, 15));
        // São Paulo had summer time then; the exit falls in the hour its end repeated.
        QTest::newRow("summer time") << QDateTime(QDate(2018, 1, 15), QTime(10, 0))
                                     << QDateTime(QDate(2018, 2, 17), QTime(23, 30));
    }

    void newRecordKeepsTheWallClock()
    {
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        openWindow();
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                // The form must deliver a frame of the video before the fields are filled in; an
                // invalid colour means none came.
                QVERIFY(form.captureNextFrame().isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                form.entry->setDateTime(entry);
                form.exit->setDateTime(exit);
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));

        // The program chose the id, so it is read from the list the window loaded again after the
        // save.
        QCOMPARE(accessRecords.size(), 1);
        const QString id = accessRecords.first().id;
        // The same wall clock is checked in three places: in the server's column, in the loaded
        // record and in the table's cell. A shift on the way in that was undone on the way out
        // would show in the first.
        QCOMPARE(column(QStringLiteral("data_entrada::text"), id).toString(),
                 entry.toString(textFormat));
        QCOMPARE(column(QStringLiteral("data_saida::text"), id).toString(),
                 exit.toString(textFormat));
        QCOMPARE(accessRecords.first().data_entrada, entry.toString(textFormat));
        QCOMPARE(f->cell(0, 2), entry.toString(textFormat));
    }

    // The exit is the desk's wall clock, as the entry is, whatever the zone of desk and server.
    void departureKeepsTheWallClock()
    {
        const QDateTime now(QDate(2024, 1, 15), QTime(16, 45, 30));
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2024-01-15 09:00:00")));
        // The clock stands still before the window is opened, so the exit can be compared to the
        // second.
        DeskClock::freezeAt(now);
        openWindow();
        f->table->selectRow(0);
        // The stored visit was given no exit, so its departure can still be recorded.
        QVERIFY(f->departureButton->isEnabled());
        f->clickDeparture();
        // This comes before the comparisons: a failing one returns at once and would skip it,
        // leaving later tests with the frozen clock.
        DeskClock::freezeAt({});
        QCOMPARE(column(QStringLiteral("data_saida::text"), QStringLiteral("VIS-1")).toString(),
                 now.toString(textFormat));
        // The departure changes the status together with the exit.
        QCOMPARE(column(QStringLiteral("status"), QStringLiteral("VIS-1")).toString(),
                 QStringLiteral("FINALIZADO"));
    }

    void editedDateKeepsTheWallClock_data()
    {
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        // The times lie close to midnight on purpose: shifted by even an hour forward, 23:59:59
        // would fall on the next day.
        QTest::newRow("winter") << QDateTime(QDate(2024, 6, 1), QTime(7, 45, 30))
                                << QDateTime(QDate(2024, 6, 1), QTime(23, 59, 59));
        // One second past midnight, so an hour's shift backward would give the day before.
        QTest::newRow("summer time") << QDateTime(QDate(2018, 1, 15), QTime(10, 0))
                                     << QDateTime(QDate(2018, 1, 16), QTime(0, 0, 1));
    }

    void editedDateKeepsTheWallClock()
    {
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        TestDatabase::insertRow(storedVisit(), detailedJpeg());
        openWindow();
        editAndSave(QStringLiteral("VIS-1"), [&](const RegistrationForm &form) {
            form.entry->setDateTime(entry);
            form.exit->setDateTime(exit);
        });
        // Read back as the server's text, so no conversion on the desk's side can hide a shift.
        QCOMPARE(column(QStringLiteral("data_entrada::text"), QStringLiteral("VIS-1")).toString(),
                 entry.toString(textFormat));
        QCOMPARE(column(QStringLiteral("data_saida::text"), QStringLiteral("VIS-1")).toString(),
                 exit.toString(textFormat));
        QCOMPARE(f->cell(0, 2), entry.toString(textFormat));
    }

    // Stored values that the form cannot show as they are: two edits that change only the
    // model leave every one of them exactly as it was.
    void untouchedFieldsSaveAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        // The empty field name changes nothing: the plain visit itself must survive the edits.
        QTest::newRow("ordinary values") << "" << QVariant();
        QTest::newRow("entry in summer time") << "entrada" << QVariant("2018-01-15 10:00:00");
        // The clocks in São Paulo went from 00:00 straight to 01:00 that night, so 00:30 is no
        // local time there and a date made from it may be moved. The server, in UTC, stores it
        // without trouble.
        QTest::newRow("entry in the hour summer time skipped")
            << "entrada" << QVariant("2018-11-04 00:30:00");
        // This time came twice that night, so a conversion through UTC has to pick one of the two.
        QTest::newRow("exit in the hour summer time repeated")
            << "saida" << QVariant("2018-02-17 23:30:00");
        QTest::newRow("status DENIED") << "status" << QVariant("DENIED");
        // Neither the era nor the infinities below fit a date field, so the text read from the
        // server has to be kept beside the form.
        QTest::newRow("entry BC") << "entrada" << QVariant("4713-01-01 10:00:00 BC");
        QTest::newRow("entry in year 1") << "entrada" << QVariant("0001-01-01 00:00:00");
        // A Qt date editor starts in 1752 unless told otherwise and would lift this value to its
        // minimum.
        QTest::newRow("entry before the editors' minimum")
            << "entrada" << QVariant("1700-06-01 12:00:00");
        QTest::newRow("entry -infinity") << "entrada" << QVariant("-infinity");
        QTest::newRow("exit infinity") << "saida" << QVariant("infinity");
        // Half a second is lost in any text or field that stops at whole seconds.
        QTest::newRow("entry with a fraction") << "entrada" << QVariant("2024-01-15 10:00:00.5");
        // One second after the last moment of the year 9999, where Qt's date editors end by
        // default.
        QTest::newRow("exit after the editors' maximum")
            << "saida" << QVariant("10000-01-01 00:00:00");
        QTest::newRow("NULL exit") << "saida" << nullText();
        QTest::newRow("NULL entry") << "entrada" << nullText();
        QTest::newRow("foreign phone") << "telefone" << QVariant("+351 912345678");
        // Twelve digits, one more than a Brazilian mobile number with its area code, so a mask
        // would cut the last.
        QTest::newRow("phone with more digits than the mask")
            << "telefone" << QVariant("(11) 98765-43210");
        QTest::newRow("NULL phone") << "telefone" << nullText();
        QTest::newRow("NULL e-mail") << "email" << nullText();
        // An apostrophe and a digit in a name that is already stored; an edit of the model must
        // neither change it nor be stopped by it.
        QTest::newRow("name the validator refuses") << "nome" << QVariant("Olho d'Água 2");
        QTest::newRow("NULL photo") << "imagem" << nullPhoto();
    }

    void untouchedFieldsSaveAsStored()
    {
        // One field of the plain visit is replaced by the stored value of the data row.
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        AccessRecord row = storedVisit();
        QVariant photo = detailedJpeg();
        // A NULL variant reads as a null text, which is stored as NULL.
        if (field == QLatin1String("entrada"))
            row.data_entrada = stored.toString();
        else if (field == QLatin1String("saida"))
            row.data_saida = stored.toString();
        else if (field == QLatin1String("status"))
            row.status = stored.toString();
        else if (field == QLatin1String("telefone"))
            row.telefone = stored.toString();
        else if (field == QLatin1String("email"))
            row.email = stored.toString();
        else if (field == QLatin1String("nome"))
            row.nome = stored.toString();
        else if (field == QLatin1String("imagem"))
            photo = stored;
        TestDatabase::insertRow(row, photo);
        // Taken before the window opens, so it shows what was stored and not what a load or save
        // made of it.
        const QString before = snapshot(row.id);
        QVERIFY(!before.isEmpty());
        // Makes sure the row really holds a null, and not an empty text. The ordinary row has a
        // null variant too, but no field it belongs to, so it is left out.
        if (stored.isNull() && !field.isEmpty())
            QVERIFY2(before.contains(QLatin1String("NULL")), qPrintable(before));
        openWindow();

        // Two edits, because the second starts from what the first one wrote and loaded again; a
        // value that survives one round trip may still be spoilt by the next.
        for (const QString &model : {QStringLiteral("Modelo Novo"), QStringLiteral("Outro")}) {
            editAndSave(row.id, [&](const RegistrationForm &form) { retype(form.model, model); });
            if (QTest::currentTestFailed())
                return;
            // The new model proves that the save did write the row; an edit that wrote nothing
            // would also leave the snapshot alone.
            QCOMPARE(column(QStringLiteral("modelo"), row.id).toString(), model);
            QCOMPARE(snapshot(row.id), before);
        }
    }

    void photoBytesAreKeptUntilANewCapture()
    {
        const AccessRecord row = storedVisit();
        TestDatabase::insertRow(row, detailedJpeg());
        // The server works out the digest, so equal digests mean the same bytes, not just a photo
        // that looks alike. detailedJpeg() matters here: encoding it again would give another
        // digest.
        const QString digest = column(QStringLiteral("md5(imagem)"), row.id).toString();
        openWindow();

        editAndSave(row.id, [](const RegistrationForm &form) {
            // The button offers to take the photo again, so the form knows that the record has
            // one.
            QCOMPARE(form.capture->text(), RegistrationText::retakeText);
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        QCOMPARE(column(QStringLiteral("nome"), row.id).toString(),
                 QStringLiteral("Visitante Corrigido"));
        QCOMPARE(column(QStringLiteral("md5(imagem)"), row.id).toString(), digest);

        // Kept outside the steps, because the stored photo is compared with it after the dialog
        // has closed.
        QColor captured;
        editAndSave(row.id, [&](const RegistrationForm &form) {
            // The record's photo is in the preview first; the click starts the camera again before
            // a new frame can be taken.
            QTest::mouseClick(form.capture, Qt::LeftButton);
            captured = form.captureNextFrame();
            QVERIFY(captured.isValid());
        });
        QVERIFY(column(QStringLiteral("md5(imagem)"), row.id).toString() != digest);
        // Reading it strictly as JPEG also checks the format: other bytes would give a null image
        // and fail on the size.
        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), row.id).toByteArray(), "JPG");
        QCOMPARE(photo.size(), QSize(640, 480));
        // JPEG does not keep colours exactly, so the centre has to be near the captured colour,
        // not equal to it.
        QVERIFY(nearColour(centreOf(photo), captured));
    }

    void missingPhotoStaysMissing()
    {
        const AccessRecord row = storedVisit();
        TestDatabase::insertRow(row, nullPhoto());
        openWindow();
        // Checked before and after the edit. The pixel near the corner tells the placeholder's
        // background from a photo.
        const auto showsPlaceholder = [this] {
            const QImage shown = f->photoLabel->pixmap().toImage();
            QCOMPARE(shown.size(), QSize(280, 210));
            QCOMPARE(shown.pixelColor(10, 10), QColor(QStringLiteral("#30363d")));
        };
        showsPlaceholder();

        editAndSave(row.id, [](const RegistrationForm &form) {
            // The form treats the missing photo like a stored one, so the record can be saved
            // without a new capture.
            QCOMPARE(form.capture->text(), RegistrationText::retakeText);
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        // Asked of the server, so an empty photo or a saved placeholder image would not pass for a
        // missing one.
        QVERIFY(column(QStringLiteral("imagem IS NULL"), row.id).toBool());
        QCOMPARE(f->cell(0, 0), QStringLiteral("Visitante Corrigido"));
        showsPlaceholder();
    }

    void photoAboveTheAllocationLimitIsShown()
    {
        const QByteArray bytes = hugeJpeg(8000, QColor(200, 40, 40));
        // Decoded whole, as a plain read does, it is refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("allocation limit")));
        // Shows that the photo really is over the limit; otherwise the rest would pass with any
        // decoder. The warning announced above has to come, or the test fails.
        QVERIFY(QImage::fromData(bytes).isNull());
        const AccessRecord row = storedVisit();
        TestDatabase::insertRow(row, bytes);
        const QString digest = column(QStringLiteral("md5(imagem)"), row.id).toString();

        openWindow();
        // No text stands in for the photo, as it would if decoding had failed.
        QCOMPARE(f->photoLabel->text(), QString());
        const QImage shown = f->photoLabel->pixmap().toImage();
        // A square fitted into the 280 by 210 panel with its proportions kept: the height limits
        // it, so 210 by 210.
        QCOMPARE(shown.size(), QSize(210, 210));
        QVERIFY(nearColour(centreOf(shown), QColor(200, 40, 40)));

        editAndSave(row.id, [](const RegistrationForm &form) {
            QCOMPARE(form.capture->text(), RegistrationText::retakeText);
            const QImage preview = form.preview->pixmap().toImage();
            // The dialog has its own, larger preview and has to get past the same limit.
            QCOMPARE(preview.size(), QSize(240, 240));
            QVERIFY(nearColour(centreOf(preview), QColor(200, 40, 40)));
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        // The small images were for showing only: the stored photo keeps its full-size bytes.
        QCOMPARE(column(QStringLiteral("md5(imagem)"), row.id).toString(), digest);
    }

    // Another desk deletes the record while this one edits it: the save fails, says so, and
    // the dialog comes back with what was typed.
    void editOfAVanishedRecordFails()
    {
        TestDatabase::insertRow(storedVisit(), detailedJpeg());
        // A second record, which must still be there at the end, so that an emptied list would not
        // pass.
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2024-01-14 09:00:00")),
                                detailedJpeg());
        openWindow();

        QString typedBack;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                // Deleted while the dialog is open: the window has loaded the record, and the save
                // has yet to come.
                QVERIFY(TestDatabase::exec(
                    QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-1'")));
                retype(form.name, QStringLiteral("Visitante Corrigido"));
                // The dialog closes on saving although the update will fail; the error box comes
                // after it, and then the dialog opens again.
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"))
            .thenOrClose([&](QWidget *modal) {
                // A new form is read from the dialog that came back, as the first one is closed.
                const RegistrationForm form(modal);
                typedBack = form.name->text();
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            })
            // What was typed is still there: giving up on it asks first.
            .click(QStringLiteral("Descartar"));
        f->clickEdit(int(loadedIds().indexOf(QStringLiteral("VIS-1"))));
        VERIFY_ALL_ANSWERED(answerer);

        // The error and the question about discarding; the two registration dialogs do not count
        // as boxes.
        QCOMPARE(answerer.boxes.size(), 2);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        COMPARE_BOX(box, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n"
                                   "O registro VIS-1 não existe mais."),
                    QMessageBox::Critical);
        // The box belongs to the main window, because the dialog is closed by the time the error
        // is reported.
        QCOMPARE(box.parentTitle, mainWindowTitle);
        QCOMPARE(answerer.boxes.at(1).title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(typedBack, QStringLiteral("Visitante Corrigido"));
        // The list was loaded again: the record is gone from it.
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-2"));
        // The failed update did not put the deleted record back.
        QCOMPARE(TestDatabase::recordCount(), 1);
    }

    void deleteOfAVanishedRecordFails()
    {
        TestDatabase::insertRow(storedVisit(), detailedJpeg());
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2024-01-14 09:00:00"))
                                    .name(QStringLiteral("Visitante Dois")),
                                detailedJpeg());
        openWindow();
        // Deleted after the window has loaded, so its table still shows the record and offers the
        // delete button for it.
        QVERIFY(
            TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-2'")));

        ModalAnswerer answerer;
        // The first click agrees to the deletion, the second closes the error that follows.
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f->clickDelete(int(loadedIds().indexOf(QStringLiteral("VIS-2"))));
        VERIFY_ALL_ANSWERED(answerer);

        QCOMPARE(answerer.boxes.size(), 2);
        // The question names the record from the loaded list, which is why the name still appears
        // although the row is gone from the server.
        COMPARE_BOX(
            answerer.boxes[0], QStringLiteral("Excluir Cadastro"),
            QStringLiteral("Tem certeza que deseja apagar o registro VIS-2 (Visitante Dois)?\n"
                           "Essa ação não pode ser desfeita."),
            QMessageBox::Warning);
        COMPARE_BOX(answerer.boxes[1], QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n"
                                   "O registro VIS-2 não existe mais."),
                    QMessageBox::Critical);
        QCOMPARE(answerer.boxes[1].parentTitle, mainWindowTitle);
        // The list is loaded again after the error box, so the rows are counted when that load has
        // finished.
        QVERIFY(f->waitForLoad());
        QCOMPARE(f->rowCount(), 1);
        // The other record is untouched, and the vanished one has left the table.
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-1"));
    }
};

QTEST_MAIN(TestSavedValues)
#include "tst_savedvalues.moc"
