/*
 * Drives the registration dialog with simulated keys, clicks and camera frames, then checks what
 * its widgets show and what getRecord() returns. init() gives each run a fresh new-record dialog
 * and a RegistrationForm through which the tests reach its widgets; tests of edits swap in another
 * dialog or build a local one. Where the dialog has to run modally, exec() blocks the test, so the
 * operator's steps are queued on a ModalAnswerer beforehand and run inside exec(). Such steps copy
 * what they see into local variables, and most of the judging happens once exec() has returned.
 * Many tests are tables: a function ending in _data lists the rows that the test of the same name
 * is run over.
 */
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "registration/RegistrationDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

// QtTest stores each table cell by its meta-type, and editDialogShowsTheRecord_data has a column
// of whole records. The macro specialises a template of Qt's, so it has to stay at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(AccessRecord)

using namespace RegistrationText;

namespace {

// Compared with the whole of styleSheet(), so the dialog has to set exactly this text; a changed
// blank or a missing semicolon fails the tests although the field would look the same.
const QString redBorder = QStringLiteral("border: 1px solid red;");
// The capture button's marking is two pixels wide where a field's is one, so the two constants
// cannot stand in for each other.
const QString captureRedBorder = QStringLiteral("border: 2px solid red;");
// The text form of a record's dates. It stops at whole seconds, so a time with milliseconds would
// not survive a round trip through it.
const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A frame over pixels that its source keeps writing into, as a camera driver's buffer would be.
struct BorrowedFrame {
    // The line length is given explicitly because QImage otherwise expects each line to start on a
    // multiple of four bytes. The vector packs its pixels tightly: a frame 3 pixels wide has lines
    // of 9 bytes, where QImage would step by 12 and read past the end of the buffer.
    BorrowedFrame(QSize size, QColor colour)
        : bytes(size_t(size.width()) * 3 * size_t(size.height()))
        , image(bytes.data(), size.width(), size.height(), size.width() * 3, QImage::Format_RGB888)
    {
        paint(colour);
    }
    // Writes to the vector and not through the QImage. Painting through the image would detach it
    // as soon as somebody held a copy, and that copy would keep its old pixels; written this way,
    // a shallow copy held elsewhere changes colour too, which is what captureHoldsACopyUntilRetake
    // looks for.
    void paint(QColor colour)
    {
        // The bound is i + 2 < size and not i < size - 2, because the size is unsigned: for an
        // empty buffer the subtraction would wrap round to a huge number and the loop would write
        // outside it.
        for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
            bytes[i] = uchar(colour.red());
            bytes[i + 1] = uchar(colour.green());
            bytes[i + 2] = uchar(colour.blue());
        }
    }
    // Has to be declared before image: members are initialised in the order of their declaration,
    // and image takes its pointer from here. The pointer stays good as long as the vector is not
    // resized. The image in a copy of the struct would still point at the first one's bytes.
    std::vector<uchar> bytes;
    QImage image;
};

// The background the style sheet gives the button, taken from the rendered widget.
QColor buttonColour(QPushButton *button)
{
    // Samples at half height near the left edge, to stay clear of the centred caption. A caption
    // wide enough to reach the eighth pixel would put text colour under the sample.
    return button->grab().toImage().pixelColor(8, button->height() / 2);
}

// Compares the 8-bit red, green and blue alone. QColor's own == also looks at the colour model,
// the alpha and the 16-bit components, so two colours that draw alike can differ there.
bool sameColour(QColor a, QColor b)
{
    return a.rgb() == b.rgb();
}

// A stored visit as an edit opens it; its name is one the name field would not let through.
AccessRecord storedRecord()
{
    // What is not set below is filled in by the builder from the number 4321, and
    // editDialogShowsTheRecord spells those values out, for instance "(11) 90000-4321" and "Modelo
    // 4321". Another number here means other expectations there. The photo is one flat colour, so
    // that scaling it for the preview does not change the colour at its centre.
    return RecordBuilder(4321, QStringLiteral("2024-03-01 08:15:30"))
        .id(QStringLiteral("#TX-4321"))
        .name(QStringLiteral("Visitante 2-B"))
        .left(QStringLiteral("2024-03-01 09:45:00"))
        .status(QStringLiteral("DENIED"))
        .photo(flat(QSize(320, 240), Qt::blue));
}

} // namespace

// QtTest runs the private slots as tests. init() and cleanup() go round every row of a table and
// not just round every test, so a row starts with a dialog that no earlier row has touched.
class TestRegistrationDialog : public QObject {
    Q_OBJECT

    // A new-record dialog for each test, as the operator meets it; an edit builds its own.
    std::unique_ptr<RegistrationDialog> dialog;
    // Refers to widgets that the dialog owns, so it has to go before the dialog does. Being
    // declared after the dialog, it is also destroyed first with the test object.
    std::unique_ptr<RegistrationForm> form;
    // The clock just before and just after the dialog was built. The opening time of the entry
    // editor is checked against this pair, since the exact moment cannot be known.
    QDateTime openedFrom, openedTo;

    // Replaces the new-record dialog with an edit of the record, for the tests that try both.
    void openEdit(const AccessRecord &record)
    {
        // Dropped first: the assignment below destroys the old dialog, and the form would be left
        // pointing at its dead widgets.
        form.reset();
        // The pointer to the record is needed while the constructor runs; the dialog keeps copies,
        // as editDialogShowsTheRecord proves by clearing the record afterwards. That is why
        // closingAChangedFormAsks may pass a temporary.
        dialog = std::make_unique<RegistrationDialog>(nullptr, &record);
        form = std::make_unique<RegistrationForm>(dialog.get());
    }

private slots:
    // Reads the clock on both sides of the constructor and keeps everything else out of that span,
    // so that the window stays narrow. Tests that need an edit call openEdit() later and throw
    // this dialog away.
    void init()
    {
        openedFrom = QDateTime::currentDateTime();
        dialog = std::make_unique<RegistrationDialog>();
        openedTo = QDateTime::currentDateTime();
        form = std::make_unique<RegistrationForm>(dialog.get());
    }

    // QtTest calls this after a failed test as well, so a dialog left open by a failure does not
    // reach the next row. The form goes before the dialog it refers to.
    void cleanup()
    {
        form.reset();
        dialog.reset();
    }

    // Pins the state a new registration opens in: no photo held, a waiting text in the preview,
    // empty fields, the entry at the current minute and no exit.
    void newDialogStartsEmptyAndLive()
    {
        // Comes before any use of the form: a failed QVERIFY leaves the test here, before the
        // lines below use the form's widgets.
        QVERIFY(form->complete());
        QCOMPARE(dialog->windowTitle(), newTitle);
        QCOMPARE(form->preview->text(), waiting);
        QVERIFY(form->preview->pixmap().isNull());
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        // A line edit with an input mask leaves the unfilled places out of text() but keeps the
        // punctuation of the mask, while displayText() draws the places as underscores. An empty
        // phone therefore reads "() -", and a check for an empty string would not recognise it.
        QCOMPARE(form->phone->text(), QStringLiteral("() -"));
        QCOMPARE(form->phone->displayText(), QStringLiteral("(__) _____-____"));
        for (QLineEdit *edit : {form->name, form->email, form->plate, form->model})
            QVERIFY(edit->text().isEmpty());

        // The minute of the opening, with no second that the editor would not show.
        const QDateTime entry = form->entry->dateTime();
        // The entry is cut down to its minute, so it may lie up to a minute before the opening.
        // Opened at 10:15:42.300, it reads 10:15:00, which is later than 10:14:42.300. If the
        // minute turns while the dialog is being built, the entry may be later than openedFrom but
        // still not later than openedTo.
        QVERIFY2(entry > openedFrom.addSecs(-60) && entry <= openedTo,
                 qPrintable(entry.toString(Qt::ISODateWithMs)));
        QCOMPARE(entry.time().second(), 0);
        QCOMPARE(entry.time().msec(), 0);
        // No exit has happened: the editor says so, and the record carries none.
        QCOMPARE(form->exit->text(), QStringLiteral("—"));
        // Read without any save, so no check has run: getRecord() can be asked at any time for
        // what the form holds at that moment.
        QVERIFY(dialog->getRecord().data_saida.isEmpty());
    }

    // The rows vary the photo and the two dates, the parts of a stored record that may be missing
    // or impossible to show. The name, the phone and the other texts are the same in each row, so
    // the test spells them out itself.
    void editDialogShowsTheRecord_data()
    {
        QTest::addColumn<AccessRecord>("record");
        QTest::addColumn<bool>("photoHeld");
        // Invalid: the editor is expected at its opening value.
        QTest::addColumn<QDateTime>("entry");
        // Invalid here means a visit without an exit, for which the editor is expected to show a
        // dash.
        QTest::addColumn<QDateTime>("exit");

        const AccessRecord full = storedRecord();
        QTest::newRow("with photo")
            << full << true << QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30))
            << QDateTime(QDate(2024, 3, 1), QTime(9, 45));
        // Copies the full record and takes the photo and the exit away, so the remaining fields
        // still match the texts the test expects.
        AccessRecord noPhoto = full;
        noPhoto.imagem = QImage();
        noPhoto.data_saida.clear();
        QTest::newRow("no photo, no exit")
            << noPhoto << false << QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)) << QDateTime();
        // Two cases in one row. A placeholder picture counts as a held photo, so the button offers
        // a retake. The entry has a T and no seconds, so it does not fit yyyy-MM-dd HH:mm:ss: the
        // editor falls back to the opening minute, yet the record has to give the odd text back.
        AccessRecord placeholder = full;
        placeholder.imagem = RecordFormat::placeholderPhoto();
        placeholder.data_entrada = QStringLiteral("2024-03-01T08:15");
        QTest::newRow("placeholder photo, unparseable entry")
            << placeholder << true << QDateTime() << QDateTime(QDate(2024, 3, 1), QTime(9, 45));
    }

    void editDialogShowsTheRecord()
    {
        // QFETCH makes a local copy, which is why the test may overwrite the record further down
        // without spoiling the table.
        QFETCH(AccessRecord, record);
        QFETCH(bool, photoHeld);
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        const QImage photo = record.imagem;

        // Kept aside, like the photo above, because the record itself is cleared once the dialog
        // is built; the later comparisons would otherwise run against an empty record.
        const AccessRecord stored = record;
        // Reaches back almost a second, and the check below takes off another sixty: a dialog
        // opened at 10:15:42.500 may show any entry later than 10:14:41.501 and up to the time
        // read after the constructor.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
        RegistrationDialog edit(nullptr, &record);
        const QDateTime after = QDateTime::currentDateTime();
        // The dialog keeps its own copies.
        record = AccessRecord();
        const RegistrationForm shown(&edit);
        QVERIFY(shown.complete());

        QCOMPARE(edit.windowTitle(), editTitle);
        QCOMPARE(shown.name->text(), QStringLiteral("Visitante 2-B"));
        QCOMPARE(shown.phone->text(), QStringLiteral("(11) 90000-4321"));
        QCOMPARE(shown.email->text(), QStringLiteral("visitante4321@exemplo.com"));
        QCOMPARE(shown.plate->text(), QStringLiteral("ABC1D4321"));
        QCOMPARE(shown.model->text(), QStringLiteral("Modelo 4321"));
        const QDateTime shownEntry = shown.entry->dateTime();
        const QDateTime shownExit = shown.exit->dateTime();
        // An entry that could be read has to appear to the second. The other case checks the
        // fallback to the opening time, which cannot be given in the table because it depends on
        // the clock.
        if (entry.isValid())
            QCOMPARE(shownEntry, entry);
        else
            QVERIFY(shownEntry > before.addSecs(-60) && shownEntry <= after);
        if (exit.isValid())
            QCOMPARE(shownExit, exit);
        else
            QCOMPARE(shown.exit->text(), QStringLiteral("—"));

        // The object name is checked along with the caption because the style sheet picks the
        // button's colour by that name. The photo is compared by the colour at its centre, as the
        // preview holds a scaled picture and not the photo itself.
        if (photoHeld) {
            QCOMPARE(shown.capture->text(), retakeText);
            QCOMPARE(shown.capture->objectName(), QStringLiteral("BtnCaptureRetake"));
            QVERIFY(sameColour(shown.previewColour(), centreOf(photo)));
        } else {
            QCOMPARE(shown.capture->text(), captureText);
            QCOMPARE(shown.capture->objectName(), QStringLiteral("BtnCapture"));
            QCOMPARE(shown.preview->text(), waiting);
        }

        // Taken with no field touched, so it shows what a plain open and save would write back.
        // The id is the stored one, where a new registration would draw its own.
        const AccessRecord out = edit.getRecord();
        QCOMPARE(out.id, QStringLiteral("#TX-4321"));
        QCOMPARE(out.nome, QStringLiteral("Visitante 2-B"));
        // Nothing was touched: the status is kept, and the dates come back as stored, also
        // those the editors could not show.
        QCOMPARE(out.status, QStringLiteral("DENIED"));
        QCOMPARE(out.data_entrada, stored.data_entrada);
        QCOMPARE(out.data_saida, stored.data_saida);
        // Ties the editor to the stored text: 08:15:30 on 1 March has to be written as "2024-03-01
        // 08:15:30". It would fail if opening a stored visit cut the seconds off, as opening a new
        // one does.
        if (entry.isValid())
            QCOMPARE(out.data_entrada, shownEntry.toString(dateFormat));
        if (exit.isValid())
            QCOMPARE(out.data_saida, shownExit.toString(dateFormat));
        // QImage compares pixels here, so the photo has to come back at its full size and
        // unaltered. With no photo held, both sides are null images, which compare equal.
        QCOMPARE(out.imagem, photoHeld ? photo : QImage());
        QVERIFY(!edit.photoChanged());
    }

    // The preview offers 320 by 240, and the smaller of the two scales wins. For 1280x720 these
    // are 320/1280 = 0.25 and 240/720 = 0.33, so the frame becomes 320x180. For 160x120 both are
    // 2, so a small frame is enlarged.
    void liveFrameFitsThePreview_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("640x480 fills it") << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("1280x720 keeps its aspect") << QSize(1280, 720) << QSize(320, 180);
        QTest::newRow("160x120 grows") << QSize(160, 120) << QSize(320, 240);
    }

    // A live frame is shown but not held: the caption still offers a capture at the end. The
    // uneven colour 200, 40, 10 would also reveal red and blue changing places on the way to the
    // preview.
    void liveFrameFitsThePreview()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        dialog->updateLiveFeed(flat(frame, QColor(200, 40, 10)));
        QCOMPARE(form->preview->pixmap().size(), shown);
        QVERIFY(sameColour(form->previewColour(), QColor(200, 40, 10)));
        QCOMPARE(form->capture->text(), captureText);
    }

    // Capture, later frames, retake and a second capture, in the order an operator would.
    void captureHoldsACopyUntilRetake()
    {
        // The window is on screen before colours are sampled and clicks are sent, so that the
        // button already has its final size and styling.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Kept for later: after the photo is dropped, the button has to look exactly like this
        // again.
        const QColor blueButton = buttonColour(form->capture);
        QVERIFY(sameColour(blueButton, QColor(QStringLiteral("#1f6feb"))));

        // A frame that owns its pixels would not do here. QImage copies share their data, so a
        // dialog that merely kept the image it was handed would pass with an ordinary frame and go
        // wrong with a buffer that is written to again.
        BorrowedFrame camera(QSize(640, 480), Qt::red);
        dialog->updateLiveFeed(camera.image);
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), undoText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCaptureRetake"));
        // The rendered colour is checked besides the object name because Qt does not apply a style
        // sheet again when just the name changes; the widget has to be polished anew. A button
        // could carry the right name and still be drawn blue.
        QVERIFY(sameColour(buttonColour(form->capture), QColor(QStringLiteral("#da3633"))));
        // A QPointer turns null when its object is deleted. That lets the end of the test tell
        // whether the first effect was destroyed without touching a dangling pointer.
        QPointer<QGraphicsEffect> firstEffect = form->preview->graphicsEffect();
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(firstEffect.data()));

        // The camera reuses its buffer and sends more frames: the photo and preview stay put.
        camera.paint(Qt::green);
        dialog->updateLiveFeed(camera.image);
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::yellow));
        // The photo was red when it was taken and the shared buffer is green by now, so green here
        // would mean that the dialog kept a shallow copy. The size shows that the full 640x480
        // frame is stored and not the 320x240 preview.
        QVERIFY(sameColour(centreOf(dialog->getRecord().imagem), Qt::red));
        QCOMPARE(dialog->getRecord().imagem.size(), QSize(640, 480));
        QVERIFY(sameColour(form->previewColour(), Qt::red));

        // The same button now works the other way: with a photo held, a click drops it and goes
        // back to the live view.
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        QVERIFY(sameColour(buttonColour(form->capture), blueButton));
        QVERIFY(dialog->getRecord().imagem.isNull());
        // The dropped photo stays on view until the next frame.
        QVERIFY(sameColour(form->previewColour(), Qt::red));
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QVERIFY(sameColour(form->previewColour(), Qt::green));

        // Capturing again installs a new effect in place of the first.
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), undoText);
        QVERIFY(sameColour(centreOf(dialog->getRecord().imagem), Qt::green));
        // QWidget deletes the effect it has when another is installed. The preview must therefore
        // have an effect while the first one is gone; if the first were still alive, the second
        // capture would have reused it.
        QVERIFY(form->preview->graphicsEffect());
        QVERIFY(firstEffect.isNull());
    }

    // With no frame there is nothing to hold. The click must leave caption, name, preview and
    // effect as they were, since a half-finished switch would show a captured state without a
    // photo.
    void captureBeforeAnyFrameDoesNothing()
    {
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        QCOMPARE(form->preview->text(), waiting);
        QVERIFY(!form->preview->graphicsEffect());
        QVERIFY(dialog->getRecord().imagem.isNull());
    }

    // An edit opens with a photo held though no frame has come. Dropping it must not leave the
    // stored picture on view, unlike a dropped capture, which stays visible until the next frame
    // replaces it.
    void editedPhotoDroppedWithoutFrames()
    {
        const AccessRecord record = storedRecord();
        RegistrationDialog edit(nullptr, &record);
        const RegistrationForm shown(&edit);
        // The first click on an edit with a photo drops it; it does not take a new one.
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), captureText);
        QVERIFY(edit.getRecord().imagem.isNull());
        // No frame has come to take the dropped photo's place: the preview waits for the camera.
        QVERIFY(shown.preview->pixmap().isNull());
        QCOMPARE(shown.preview->text(), waiting);
        // No frame has come since: there is nothing to capture.
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), captureText);
        // One frame is enough to make capturing possible. The caption is then undoText, not the
        // retakeText that the stored photo had: the dialog words a photo just taken and one that
        // came with the record differently.
        edit.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), undoText);
    }

    // The typed text goes in key by key, so a refused character is left out and its neighbours
    // still arrive: "a×b÷c" becomes "abc".
    void nameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain letters and blanks")
            << QStringLiteral("Visitante Um") << QStringLiteral("Visitante Um");
        QTest::newRow("accented letters")
            << QStringLiteral("Ação Última Öç") << QStringLiteral("Ação Última Öç");
        // The first and last accented letters of Latin-1, with two from between them. The
        // multiplication and division signs of the next row lie in the same range, so a filter
        // made of one plain range would let them through.
        QTest::newRow("range ends") << QStringLiteral("ÀÿÞß") << QStringLiteral("ÀÿÞß");
        QTest::newRow("multiplication and division signs refused")
            << QStringLiteral("a×b÷c") << QStringLiteral("abc");
        // The blank before the refused digit stays in the field. It goes later, when the record is
        // assembled, because a blank has to be allowed while the next word is still to be typed.
        QTest::newRow("digits") << QStringLiteral("Visitante 2") << QStringLiteral("Visitante ");
        QTest::newRow("apostrophe")
            << QStringLiteral("Olho d'Água") << QStringLiteral("Olho d'Água");
        QTest::newRow("hyphen") << QStringLiteral("Bem-vindo") << QStringLiteral("Bem-vindo");
        QTest::newRow("letters outside Latin-1, no at sign")
            << QStringLiteral("aŸbĀc@") << QStringLiteral("aŸbĀc");
    }

    // The second half empties the field again: an input filter that demanded at least one letter
    // would block the last deletion and trap the operator.
    void nameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typeText(form->name, typed);
        QCOMPARE(form->name->text(), shown);
        // Emptying it again is allowed while typing.
        retype(form->name, QString());
        QCOMPARE(form->name->text(), QString());
    }

    // The text column is what the masked field reads back, the stored column what getRecord()
    // makes of it. The two differ for an empty phone and for a landline.
    void phoneField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // An empty field stores no phone, not the mask's punctuation.
        QTest::newRow("nothing") << QString() << QStringLiteral("() -") << QString();
        QTest::newRow("full number")
            << QStringLiteral("11987654321") << QStringLiteral("(11) 98765-4321")
            << QStringLiteral("(11) 98765-4321");
        // The mask has five places before the hyphen, so the ten digits 1133334444 fall into it as
        // (11) 33334-444. The record groups them again as four and four, (11) 3333-4444.
        QTest::newRow("landline") << QStringLiteral("1133334444")
                                  << QStringLiteral("(11) 33334-444")
                                  << QStringLiteral("(11) 3333-4444");
        // A phone that was begun is stored as far as it goes, with the hyphen of the mask at its
        // end. Just the phone without any digit is stored as empty.
        QTest::newRow("part of a number")
            << QStringLiteral("119") << QStringLiteral("(11) 9-") << QStringLiteral("(11) 9-");
        QTest::newRow("letters refused")
            << QStringLiteral("ab") << QStringLiteral("() -") << QString();
        // The mask has eleven places, so the twelfth digit is dropped and the number before it is
        // left alone.
        QTest::newRow("too many digits")
            << QStringLiteral("119876543210") << QStringLiteral("(11) 98765-4321")
            << QStringLiteral("(11) 98765-4321");
    }

    void phoneField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        typeText(form->phone, typed);
        QCOMPARE(form->phone->text(), text);
        QCOMPARE(dialog->getRecord().telefone, stored);
    }

    // Each row expects at most one marking, because a save stops at the first check that fails. In
    // the first row the e-mail is bad too, but the empty name is met first, so the e-mail stays
    // unmarked and no box appears.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("nameMarked");
        QTest::addColumn<bool>("emailMarked");
        QTest::addColumn<bool>("captureMarked");
        // Takes the values in the order of the columns. Five of them are adjacent bools, so a
        // swapped pair would compile and merely test the wrong thing.
        const auto row = [](const char *tag, const char *name, const char *email, bool photo,
                            bool accepted, bool nameMarked, bool emailMarked, bool captureMarked) {
            QTest::newRow(tag) << QString::fromUtf8(name) << QString::fromUtf8(email) << photo
                               << accepted << nameMarked << emailMarked << captureMarked;
        };
        row("empty name, bad e-mail: only the name", "", "semarroba", true, false, true, false,
            false);
        row("at sign without a full stop", "Visitante Um", "visitante@exemplo", true, false, false,
            true, false);
        row("full stop without an at sign", "Visitante Um", "visitante.exemplo", true, false, false,
            true, false);
        // An address needs an at sign and a full stop somewhere, in no particular order, or has to
        // be empty. This row pins that the position does not matter.
        row("both, in any order, at sign last", "Visitante Um", "exemplo.com@", true, true, false,
            false, false);
        row("empty e-mail", "Visitante Um", "", true, true, false, false, false);
        // Blanks, or no letter at all, are no name.
        row("blank name", "   ", "a@b.c", true, false, true, false, false);
        // These three characters are accepted by the field as part of a name, so the typing
        // succeeds and the save has to notice that there is no letter.
        row("only punctuation", ".-'", "a@b.c", true, false, true, false, false);
        // A missing photo refuses the save by marking the button and opens no box. That holds
        // while a camera is there; savingWithoutCamera covers the other case.
        row("valid, no photo", "Visitante Um", "a@b.c", false, false, false, false, true);
    }

    // The dialog runs modally; the test is the operator.
    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, photo);
        QFETCH(bool, accepted);
        QFETCH(bool, nameMarked);
        QFETCH(bool, emailMarked);
        QFETCH(bool, captureMarked);

        // exec() does not return before the dialog closes, so the operator's part is queued here
        // and carried out from within the dialog's own event loop.
        ModalAnswerer answerer;
        QStringList seen;
        // A failed QCOMPARE in here leaves the lambda and not the test, which goes on to exec()
        // and the checks after it. The markings are therefore copied into seen and judged outside,
        // where a failure ends the test.
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            if (photo) {
                // The frame has to come before the click, as a capture without a frame does
                // nothing and the row would then test a missing photo.
                dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
                QTest::mouseClick(form->capture, Qt::LeftButton);
            }
            typeText(form->name, name);
            typeText(form->email, email);
            // When the save opens a message box, this call returns after the box has been answered
            // by the step queued below. The next lines thus see the fields as they are after the
            // whole save.
            QTest::mouseClick(form->save, Qt::LeftButton);
            seen << form->name->styleSheet() << form->email->styleSheet()
                 << form->capture->styleSheet();
            // A refused save leaves the dialog open: the operator gives up on it, without the
            // question about what was typed.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        // Queued in every case, so that a box where none belongs is answered and seen.
        answerer.click(QStringLiteral("Entendi"));

        const int result = dialog->exec();
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        // The "Entendi" step is used up by the e-mail box and by nothing else in this table: 0
        // steps are left where that box was due and 1 in the other rows.
        QCOMPARE(answerer.pending(), emailMarked ? 0 : 1);
        QCOMPARE(result == QDialog::Accepted, accepted);
        // Shows that the steps above ran to their end. If they had stopped early, reading the
        // three entries below would go past the end of the list.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0), nameMarked ? redBorder : QString());
        QCOMPARE(seen.at(1), emailMarked ? redBorder : QString());
        QCOMPARE(seen.at(2), captureMarked ? captureRedBorder : QString());

        if (emailMarked) {
            COMPARE_ONE_BOX(answerer, QStringLiteral("E-mail Inválido"),
                            QStringLiteral("Por favor, digite um endereço de e-mail válido."),
                            QMessageBox::Warning);
            QCOMPARE(answerer.boxes.first().parentTitle, newTitle);
        } else {
            QVERIFY(answerer.boxes.isEmpty());
        }
        if (accepted) {
            const AccessRecord rec = dialog->getRecord();
            // The record holds the name with its blanks tidied, while the e-mail is compared as
            // typed, because the dialog checks the address but does not rewrite it.
            QCOMPARE(rec.nome, name.simplified());
            QCOMPARE(rec.email, email);
        }
    }

    // Markings pile up over failed saves; only a valid e-mail clears its own.
    void markingsStayUntilTheDialogCloses()
    {
        ModalAnswerer answerer;
        // Set near the end of the lambda, since a failed check in there would leave it early. Once
        // exec() has returned, the flag tells whether the whole sequence was gone through.
        bool checked = false;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->name->styleSheet(), redBorder);

            // The name is valid from here on, but its red border is expected to stay, as the next
            // two saves show.
            typeText(form->name, QStringLiteral("Visitante Um"));
            typeText(form->email, QStringLiteral("visitante@exemplo"));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->email->styleSheet(), redBorder);
            QCOMPARE(form->name->styleSheet(), redBorder);

            typeText(form->email, QStringLiteral(".com"));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->email->styleSheet(), QString());
            // The third save gets past name and e-mail and stops at the missing photo. It clears
            // the e-mail's marking on the way and leaves that of the name.
            QCOMPARE(form->capture->styleSheet(), captureRedBorder);
            QVERIFY(dialog->isVisible());

            // Taking the photo removes the cause of the button's marking but not the marking
            // itself, although the capture changes the button's name, caption and colour.
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form->capture, Qt::LeftButton);
            QCOMPARE(form->capture->styleSheet(), captureRedBorder);
            QCOMPARE(form->name->styleSheet(), redBorder);
            checked = true;
            QTest::mouseClick(form->save, Qt::LeftButton);
            // Should the save be refused after all, the result below tells.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        // One answer for four saves: the second alone, with the incomplete e-mail, opens a box. No
        // pending step and exactly one box seen confirm it.
        answerer.click(QStringLiteral("Entendi"));

        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QVERIFY(checked);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(dialog->getRecord().email, QStringLiteral("visitante@exemplo.com"));
    }

    // Only the question about discarding what was typed, none of the save checks.
    void escapeRejectsWithoutChecks()
    {
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            // Serves two ends: it makes the form a changed one, so that Escape has to ask, and it
            // is an address that the save checks would mark if they ran.
            typeText(form->email, QStringLiteral("invalido"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        answerer.click(QStringLiteral("Descartar"));
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(form->name->styleSheet(), QString());
        QCOMPARE(form->email->styleSheet(), QString());
    }

    // Fills every part of the form that the test reads back, with stray blanks, mixed case and
    // half a phone number, to pin what is tidied and what is stored as typed.
    void newRecordIsAssembledFromTheForm()
    {
        dialog->updateLiveFeed(flat(QSize(640, 480), QColor(10, 120, 230)));
        QTest::mouseClick(form->capture, Qt::LeftButton);
        typeText(form->name, QStringLiteral("  Visitante Um  "));
        typeText(form->phone, QStringLiteral("1198765"));
        typeText(form->email, QStringLiteral(" Visitante@Exemplo.COM "));
        typeText(form->plate, QStringLiteral(" abc1d23"));
        typeText(form->model, QStringLiteral("Carro Teste "));
        // A leap day just before midnight and an exit seven seconds later in the next month. A
        // mistake in carrying over the day or the month, or a loss of the seconds, would show in
        // the texts expected below.
        form->entry->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        // Setting a value also turns the exit from none into a real one; left alone, it would come
        // back as an empty text.
        form->exit->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));

        // The id comes from the moment of assembly, not from the opening.
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        // Lets the clock move on, so that an id drawn when the dialog was opened would clearly lie
        // before the moment read next. Without the pause, both moments could fall into the same
        // millisecond.
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > opened + 5; }));
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        const AccessRecord rec = dialog->getRecord();
        const qint64 to = QDateTime::currentMSecsSinceEpoch();

        // The id's time is taken as a distance from the moment before the call. With 1003 ms read
        // after it and 1000 before it, distances from 0 to 3 pass; a negative one means that the
        // id does not fit.
        const qint64 drawn = drawnAfter(rec.id, from);
        QVERIFY2(drawn >= 0 && drawn <= to - from, qPrintable(rec.id));
        // The name without the blanks around and between its words; the plate trimmed and in
        // capitals; the rest as typed.
        QCOMPARE(rec.nome, QStringLiteral("Visitante Um"));
        QCOMPARE(rec.telefone, QStringLiteral("(11) 98765-"));
        QCOMPARE(rec.email, QStringLiteral(" Visitante@Exemplo.COM "));
        QCOMPARE(rec.placa, QStringLiteral("ABC1D23"));
        QCOMPARE(rec.modelo, QStringLiteral("Carro Teste "));
        QCOMPARE(rec.data_entrada, QStringLiteral("2024-02-29 23:59:58"));
        QCOMPARE(rec.data_saida, QStringLiteral("2024-03-01 00:00:05"));
        // A new registration gets this status from the dialog, as no field for it is filled in
        // here. An edit gives back the status it was opened with.
        QCOMPARE(rec.status, QStringLiteral("AUTHORIZED"));
        QCOMPARE(rec.imagem, flat(QSize(640, 480), QColor(10, 120, 230)));
    }

    // An empty field name means that the record must come back exactly as stored. The other rows
    // name the one field that may differ and its new text.
    void editReturnsWhatTheOperatorChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("field"); // the record field that then comes from the form
        QTest::addColumn<QString>("value");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("name retyped") << "name"
                                      << "nome"
                                      << "Visitante Novo";
        // The value is what the record should hold, not what is typed: the test types 21987654321
        // and the mask adds the punctuation.
        QTest::newRow("phone retyped") << "phone"
                                       << "telefone"
                                       << "(21) 98765-4321";
        QTest::newRow("plate retyped") << "plate"
                                       << "placa"
                                       << "XYZ9K87";
        QTest::newRow("entry moved") << "entry"
                                     << "data_entrada"
                                     << "2024-05-01 10:00:00";
        QTest::newRow("exit set where none was stored") << "exit"
                                                        << "data_saida"
                                                        << "2024-05-01 11:00:00";
        // Typed over and put back as it was shown: unchanged, so the stored text stays.
        QTest::newRow("phone put back") << "phone back"
                                        << ""
                                        << "";
    }

    // An edit of a record that the form cannot show as stored.
    void editReturnsWhatTheOperatorChanged()
    {
        // The stored phone, entry and exit are chosen so that the form shows something other than
        // what is stored. A dialog that simply read its widgets back would rewrite all three on
        // every edit.
        QFETCH(QString, change);
        QFETCH(QString, field);
        QFETCH(QString, value);
        AccessRecord stored = storedRecord();
        // The mask takes digits alone and has eleven places. Of 351912345678 it keeps 35191234567,
        // shown as (35) 19123-4567, and the final 8 is lost from view. The stored text must not
        // suffer from that.
        stored.telefone = QStringLiteral("+351 912345678");
        // Lies before the earliest date the editor can hold, so the editor shows its minimum
        // instead, as the check further down confirms.
        stored.data_entrada = QStringLiteral("0001-01-01 00:00:00");
        // A null string and not an empty one. QString's == takes the two as equal, so the test
        // compares isNull() separately at the end.
        stored.data_saida = QString();
        openEdit(stored);
        const QString shownPhone = form->phone->text();
        QCOMPARE(shownPhone, QStringLiteral("(35) 19123-4567"));
        QCOMPARE(form->entry->date(), form->entry->minimumDate());

        if (change == QLatin1String("name"))
            retype(form->name, value);
        else if (change == QLatin1String("phone"))
            retype(form->phone, QStringLiteral("21987654321"));
        else if (change == QLatin1String("phone back")) {
            // Leaves the shown text and comes back to it with the same eleven digits. The phone
            // then counts as unchanged because its text equals the opening one; a flag set on the
            // first key would lose the stored number.
            retype(form->phone, QStringLiteral("11"));
            retype(form->phone, QStringLiteral("35191234567"));
        } else if (change == QLatin1String("plate"))
            retype(form->plate, value);
        else if (change == QLatin1String("entry"))
            form->entry->setDateTime(QDateTime::fromString(value, dateFormat));
        else if (change == QLatin1String("exit"))
            form->exit->setDateTime(QDateTime::fromString(value, dateFormat));
        if (change == QLatin1String("phone back"))
            QCOMPARE(form->phone->text(), shownPhone);

        // Starts from the stored record and changes the one field the row names, so each
        // comparison below also proves that a change in one field leaves the others alone.
        AccessRecord expected = stored;
        if (field == QLatin1String("nome"))
            expected.nome = value;
        else if (field == QLatin1String("telefone"))
            expected.telefone = value;
        else if (field == QLatin1String("placa"))
            expected.placa = value;
        else if (field == QLatin1String("data_entrada"))
            expected.data_entrada = value;
        else if (field == QLatin1String("data_saida"))
            expected.data_saida = value;
        const AccessRecord out = dialog->getRecord();
        QCOMPARE(out.id, expected.id);
        QCOMPARE(out.nome, expected.nome);
        QCOMPARE(out.telefone, expected.telefone);
        QCOMPARE(out.email, expected.email);
        QCOMPARE(out.placa, expected.placa);
        QCOMPARE(out.modelo, expected.modelo);
        QCOMPARE(out.data_entrada, expected.data_entrada);
        QCOMPARE(out.data_saida, expected.data_saida);
        // A stored NULL stays NULL, not an empty text.
        QCOMPARE(out.data_saida.isNull(), expected.data_saida.isNull());
        QCOMPARE(out.status, QStringLiteral("DENIED"));
    }

    // What the caller may rely on to decide whether the photo has to be written: true from the
    // start for a new record, and for an edit from the first drop or capture onwards.
    void photoChangedOnlyByTheCamera()
    {
        QVERIFY(dialog->photoChanged());

        const AccessRecord stored = storedRecord();
        openEdit(stored);
        QVERIFY(!dialog->photoChanged());
        // A frame that is merely shown does not count; the operator has to press the button.
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QVERIFY(!dialog->photoChanged());
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QVERIFY(dialog->photoChanged());
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::green));
        // The click before dropped the stored photo, this one takes a new one. The answer stays
        // true through both.
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QVERIFY(dialog->photoChanged());
        QVERIFY(sameColour(centreOf(dialog->getRecord().imagem), Qt::green));

        // An edit that opened without a photo: here the first click already captures, because
        // there is nothing to drop.
        AccessRecord noPhoto = stored;
        noPhoto.imagem = QImage();
        openEdit(noPhoto);
        QVERIFY(!dialog->photoChanged());
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QVERIFY(dialog->photoChanged());
    }

    // Covers letters of several scripts with the marks that belong to them, and beside them the
    // characters that must still be refused.
    void realNamesCanBeTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hyphen, apostrophe, accent")
            << QStringLiteral("Ana-Maria D'Ávila") << QStringLiteral("Ana-Maria D'Ávila");
        // The curly apostrophe, U+2019, which many keyboards and word processors put in place of
        // the straight one. It is kept as it is and not turned into the other.
        QTest::newRow("typographic apostrophe")
            << QStringLiteral("Visitante D’Ávila") << QStringLiteral("Visitante D’Ávila");
        QTest::newRow("Latin Extended-A") << QStringLiteral("Łukasz") << QStringLiteral("Łukasz");
        QTest::newRow("precomposed Vietnamese")
            << QStringLiteral("Nguyễn") << QStringLiteral("Nguyễn");
        // e, combining circumflex, combining tilde: kept as typed, not composed.
        QTest::newRow("combining marks")
            << QStringLiteral("Nguye\u0302\u0303n") << QStringLiteral("Nguye\u0302\u0303n");
        QTest::newRow("full stops")
            << QStringLiteral("Visitante J. R. Teste") << QStringLiteral("Visitante J. R. Teste");
        QTest::newRow("Greek") << QStringLiteral("Επισκέπτης") << QStringLiteral("Επισκέπτης");
        QTest::newRow("Cyrillic") << QStringLiteral("Посетитель") << QStringLiteral("Посетитель");
        QTest::newRow("Han") << QStringLiteral("访客") << QStringLiteral("访客");
        QTest::newRow("Arabic") << QStringLiteral("زائر") << QStringLiteral("زائر");
        // The vowel signs are combining marks by their Unicode category and not letters, so a
        // filter for letters alone would tear the word apart.
        QTest::newRow("Devanagari with vowel signs")
            << QStringLiteral("आगंतुक") << QStringLiteral("आगंतुक");
        QTest::newRow("multiplication and division signs")
            << QStringLiteral("Visitante ×÷") << QStringLiteral("Visitante ");
        // A Latin, an Arabic-Indic and a Devanagari three or two: decimal digits in Unicode's
        // sense, so a filter for 0 to 9 would miss two of them.
        QTest::newRow("digits of any script")
            << QStringLiteral("Visitante 2٣३") << QStringLiteral("Visitante ");
        QTest::newRow("number letters and symbols")
            << QStringLiteral("Visitante Ⅳ③@#_+&%$") << QStringLiteral("Visitante ");
        // The letter between the brackets is a letter like any other and stays, which is why the
        // expected text ends in b.
        QTest::newRow("quotes and brackets")
            << QStringLiteral("Visitante \"(<b>)\"") << QStringLiteral("Visitante b");
    }

    // Typed key by key; what is shown is what the record carries.
    void realNamesCanBeTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typeText(form->name, typed);
        QCOMPARE(form->name->text(), shown);
        // The field may end in a blank, as in "Visitante ", where the record has "Visitante".
        QCOMPARE(dialog->getRecord().nome, shown.simplified());
    }

    // The units hold characters that their fields accept, so that nothing but the length can stop
    // the typing. They also divide the lengths evenly: 25 times four characters for 100, 5 times
    // four for 20 and 10 times five for 50.
    void fieldsStopAtTheirColumnLength_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("unit");
        QTest::newRow("nome") << QStringLiteral("name") << 100 << QStringLiteral("Ção ");
        QTest::newRow("email") << QStringLiteral("email") << 100 << QStringLiteral("a.b@");
        QTest::newRow("placa") << QStringLiteral("plate") << 20 << QStringLiteral("AB1-");
        QTest::newRow("modelo") << QStringLiteral("model") << 50 << QStringLiteral("Sedã ");
    }

    // Typed or pasted, a text stops at its column's length; exactly that length is taken whole.
    void fieldsStopAtTheirColumnLength()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(QString, unit);
        QLineEdit *edit = field == QLatin1String("name")    ? form->name
                          : field == QLatin1String("email") ? form->email
                          : field == QLatin1String("plate") ? form->plate
                                                            : form->model;
        // Grows by whole units until it is at least seven characters too long: for the name, 27
        // units of four give 108 characters, for a limit of 100.
        QString longer;
        while (longer.size() < length + 7)
            longer += unit;
        const QString exact = longer.left(length);

        typeText(edit, exact);
        QCOMPARE(edit->text(), exact);
        // Three plain letters, which each of the four fields would take if it had room. Nothing
        // may be added and nothing already there may be pushed out.
        typeText(edit, QStringLiteral("xyz"));
        QCOMPARE(edit->text(), exact);

        edit->clear();
        typeText(edit, longer);
        QCOMPARE(edit->text(), exact);

        edit->clear();
        // A paste arrives as one piece, not key by key. The field has to take the part that fits
        // and must not refuse the whole of it.
        QGuiApplication::clipboard()->setText(longer);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), exact);

        // Pasted into the middle of a text near the limit: only what fits goes in.
        edit->clear();
        // Three places are left and five characters are pasted after the second one, so three go
        // in. For a length of 100, that is 2 characters before them, 3 pasted and the remaining
        // 95, with the end of the text kept.
        typeText(edit, exact.left(length - 3));
        edit->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(unit.left(1).repeated(5));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The cast gives both sides the type that size() returns, as QCOMPARE wants matching
        // types.
        QCOMPARE(edit->text().size(), qsizetype(length));
        QCOMPARE(edit->text(), exact.left(2) + unit.left(1).repeated(3) + exact.mid(2, length - 5));
    }

    // A stored text longer than the field allows (an older database) is shown and kept whole.
    void storedTextsLongerThanTheFieldsStayWhole()
    {
        // A length limit on a line edit also cuts what is set by code, so opening such a record
        // could shorten it silently. The name here has 120 characters for a limit of 100, the
        // plate 24 for 20.
        AccessRecord record = storedRecord();
        record.nome = QStringLiteral("Visitante ").repeated(12);
        record.placa = QStringLiteral("ABC1D23-").repeated(3);
        openEdit(record);
        QCOMPARE(form->name->text(), record.nome);
        QCOMPARE(form->plate->text(), record.placa);
        // The name ends in a blank and is expected back with it: tidying applies to a name the
        // operator typed, not to a stored one left alone.
        QCOMPARE(dialog->getRecord().nome, record.nome);
        QCOMPARE(dialog->getRecord().placa, record.placa);
    }

    // The refused rows leave the name empty and repeat the case from different places, since the
    // checks must run wherever Enter was pressed.
    void enterSaves_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        const QString visitor = QStringLiteral("Visitante Um");
        QTest::newRow("in the name field") << QStringLiteral("name") << visitor << true;
        QTest::newRow("in the phone field") << QStringLiteral("phone") << visitor << true;
        QTest::newRow("in the e-mail field") << QStringLiteral("email") << visitor << true;
        QTest::newRow("in the model field") << QStringLiteral("model") << visitor << true;
        QTest::newRow("in the entry date") << QStringLiteral("entry") << visitor << true;
        // The photo taken, Enter on the capture button saves too; it never undoes the capture.
        QTest::newRow("on the capture button") << QStringLiteral("capture") << visitor << true;
        QTest::newRow("on the capture button, empty name")
            << QStringLiteral("capture") << QString() << false;
        QTest::newRow("empty name: the checks still apply")
            << QStringLiteral("name") << QString() << false;
        QTest::newRow("empty name, in the e-mail field")
            << QStringLiteral("email") << QString() << false;
    }

    // Enter in a field is the Save button, the dialog's default: through the checks, and a
    // refused save keeps the photo, however often Enter is pressed.
    void enterSaves()
    {
        QFETCH(QString, focus);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // Enter in a field reaches the dialog's default button, so the whole test rests on
        // "Salvar" being that button.
        QVERIFY(form->save->isDefault());
        // "Cancelar" takes Enter while it has the focus; the capture button never does.
        QVERIFY(!form->capture->autoDefault());
        QVERIFY(form->cancel->autoDefault());

        ModalAnswerer answerer;
        // These two are noted while the dialog is still up. Once done() has closed a refused one,
        // its visibility would say nothing about what Enter did.
        bool stillOpen = false;
        bool photoAfterEnter = false;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form->capture, Qt::LeftButton);
            typeText(form->name, name);
            // The branches have different widget types, and the casts give them QWidget as a
            // common one. A focus name not listed here ends up at the entry editor, so a misspelt
            // row would test that editor instead.
            QWidget *target = focus == QLatin1String("name")    ? form->name
                              : focus == QLatin1String("phone") ? form->phone
                              : focus == QLatin1String("email") ? form->email
                              : focus == QLatin1String("model") ? form->model
                              : focus == QLatin1String("capture")
                                  ? static_cast<QWidget *>(form->capture)
                                  : static_cast<QWidget *>(form->entry);
            target->setFocus();
            // Twice: the first saves or marks the name; the second must not drop the photo.
            QTest::keyClick(target, Qt::Key_Return);
            // After an accepted save the dialog is hidden and the second key is left out. The
            // first press is the main Enter key and this one the key on the number pad; Qt reports
            // them as different keys, and both have to be harmless to the photo.
            if (dialog->isVisible())
                QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            stillOpen = dialog->isVisible();
            photoAfterEnter = !dialog->getRecord().imagem.isNull();
            // A refused save: the operator gives up on the form.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        const int result = dialog->exec();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(result == QDialog::Accepted, accepted);
        QCOMPARE(stillOpen, !accepted);
        // Holds for accepted and refused rows alike: the photo taken with the mouse is still there
        // after both keys.
        QVERIFY(photoAfterEnter);
        QCOMPARE(form->capture->text(), undoText);
        QCOMPARE(form->name->styleSheet(), accepted ? QString() : redBorder);
        if (accepted)
            QCOMPARE(dialog->getRecord().nome, name);
    }

    // A registration typed from the first key to Enter, photo included, without the mouse: the
    // focus starts in the name, Tab runs down the form to the buttons, F3 takes the photo
    // without leaving the field, and Enter saves with the photo kept.
    void typedFromTheFirstKeyToEnter()
    {
        ModalAnswerer answerer;
        // Collects the stops as names, so that a wrong tab order shows up as a readable list and
        // not as two pointers that differ.
        QStringList order;
        bool focusStayed = false;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            // Qt gives no focus widget and delivers no shortcuts to a window that is not active,
            // so the steps below depend on this.
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            // Fourteen stops for thirteen widgets: the name comes first and again last, to prove
            // that the order closes into a ring. The names below have to stay in step with this
            // list.
            const QList<QWidget *> expected{
                form->name,    form->document, form->destination, form->host,  form->phone,
                form->email,   form->plate,    form->model,       form->entry, form->exit,
                form->capture, form->cancel,   form->save,        form->name};
            const QStringList names{"name",    "document", "destination", "host",  "phone",
                                    "e-mail",  "plate",    "model",       "entry", "exit",
                                    "capture", "Cancelar", "Salvar",      "name"};
            for (int n = 0; n < expected.size(); ++n) {
                QWidget *focused = QApplication::focusWidget();
                // A date editor's focus is on its line inside.
                if (focused && focused->parentWidget() == form->entry)
                    focused = form->entry;
                if (focused && focused->parentWidget() == form->exit)
                    focused = form->exit;
                // A wrong stop is noted with a question mark before the name that was due, and the
                // walk goes on, so one failure shows the whole order.
                order << (focused == expected[n] ? names[n] : QStringLiteral("?") + names[n]);
                // Also sent after the last stop. Starting from the name, fourteen Tabs go once
                // round thirteen widgets and one further, which is why the focus is on the
                // document when the loop ends.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // Round the form once: the focus is back in the name.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->document));
            QTest::keyClick(form->document, Qt::Key_Backtab);
            typeText(form->name, QStringLiteral("Visitante Teclado"));
            // Past the document, the destination and the host, left empty.
            for (int field = 0; field < 4; ++field)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Four Tabs lead from the name over the document, the destination and the host to the
            // phone.
            typeText(form->phone, QStringLiteral("11987654321"));
            // F3 captures the latest frame, so one has to have arrived before the key is pressed.
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::keyClick(form->phone, Qt::Key_F3);
            // Noted right after F3: if the shortcut moved the focus to the capture button, the
            // operator's next digits would be lost.
            focusStayed = QApplication::focusWidget() == form->phone;
            QTest::keyClick(form->phone, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        VERIFY_ALL_ANSWERED(answerer);
        // The expected list is written out again and not taken from the names above, so a wrong
        // stop, marked with its question mark, fails here.
        QCOMPARE(order,
                 (QStringList{"name", "document", "destination", "host", "phone", "e-mail", "plate",
                              "model", "entry", "exit", "capture", "Cancelar", "Salvar", "name"}));
        QVERIFY(focusStayed);
        const AccessRecord rec = dialog->getRecord();
        QCOMPARE(rec.nome, QStringLiteral("Visitante Teclado"));
        QCOMPARE(rec.telefone, QStringLiteral("(11) 98765-4321"));
        QVERIFY(!rec.imagem.isNull());
        QVERIFY(rec.data_saida.isEmpty());
        QVERIFY(form->capture->toolTip().contains(QStringLiteral("F3")));
    }

    // Both shortcuts take the photo and, pressed again, drop it; neither while no frame came.
    void captureShortcuts_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("F3") << QKeySequence(Qt::Key_F3);
        QTest::newRow("Alt+C") << QKeySequence(Qt::ALT | Qt::Key_C);
    }

    // Presses the same keys three times and notes the caption after each: before any frame, after
    // a frame, and with a photo held. The expected result is capture, undo, capture.
    void captureShortcuts()
    {
        QFETCH(QKeySequence, keys);
        ModalAnswerer answerer;
        QStringList captions;
        answerer.thenOrClose([&](QWidget *modal) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            // The keys go to a text field on purpose: the shortcut has to work while the operator
            // is typing, without first moving to the button.
            QTest::keySequence(form->email, keys);
            captions << form->capture->text();
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::keySequence(form->email, keys);
            captions << form->capture->text();
            QTest::keySequence(form->email, keys);
            captions << form->capture->text();
            dialog->done(QDialog::Rejected);
        });
        dialog->exec();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(captions, (QStringList{captureText, undoText, captureText}));
    }

    // The exit of a new visit is none until the operator starts it, at the entry's time; one
    // before the entry is refused, and an entry typed into the future is asked about.
    void exitAndEntryChecks_data()
    {
        QTest::addColumn<int>("exitMinutes");  // after the entry; 0: left as none
        QTest::addColumn<int>("entryMinutes"); // from now
        QTest::addColumn<QString>("answer");   // to the future-entry question; "-": none
        QTest::addColumn<QString>("box");      // the box shown, if any
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no exit") << 0 << 0 << "-"
                                 << "" << true;
        QTest::newRow("exit after the entry") << 30 << 0 << "-"
                                              << "" << true;
        QTest::newRow("exit before the entry") << -30 << 0 << "-"
                                               << "Data Inválida" << false;
        QTest::newRow("entry in the future, saved") << 0 << 60 << "Salvar Assim Mesmo"
                                                    << "Entrada no Futuro" << true;
        QTest::newRow("entry in the future, cancelled") << 0 << 60 << "Cancelar"
                                                        << "Entrada no Futuro" << false;
        // Enter on the question counts as a no, so an operator who presses Enter once too often
        // does not confirm a date in the future.
        QTest::newRow("entry in the future, Enter") << 0 << 60 << "enter"
                                                    << "Entrada no Futuro" << false;
        // An entry 4 minutes ahead is saved without a question and one 60 minutes ahead is asked
        // about. The rows show that there is some leeway but not where it ends.
        QTest::newRow("entry four minutes ahead") << 0 << 4 << "-"
                                                  << "" << true;
    }

    void exitAndEntryChecks()
    {
        QFETCH(int, exitMinutes);
        QFETCH(int, entryMinutes);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        QFETCH(bool, accepted);
        ModalAnswerer answerer;
        QDateTime startedExit;
        answerer.thenOrClose([&](QWidget *) {
            typeText(form->name, QStringLiteral("Visitante Um"));
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form->capture, Qt::LeftButton);
            if (entryMinutes != 0) {
                form->entry->setFocus();
                form->entry->setDateTime(QDateTime::currentDateTime().addSecs(entryMinutes * 60));
            }
            if (exitMinutes != 0) {
                // A click on the empty editor starts it at the entry.
                QTest::mouseClick(form->exit->findChild<QLineEdit *>(), Qt::LeftButton);
                // Noted before the exit is moved, as it is the value that the click alone
                // produced. It has to equal the entry, so that the operator starts from a possible
                // time.
                startedExit = form->exit->dateTime();
                // Counted from the entry and not from now: -30 gives an exit half an hour before
                // the entry, the one case that the save must refuse.
                form->exit->setDateTime(form->entry->dateTime().addSecs(exitMinutes * 60));
            }
            QTest::mouseClick(form->save, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        // Queues the reply the row calls for. A dash together with a box title means a plain
        // warning, closed with "Entendi"; a dash without one queues nothing, as no box is due.
        if (answer == QLatin1String("enter"))
            answerer.press(Qt::Key_Return);
        else if (answer != QLatin1String("-"))
            answerer.click(answer);
        else if (!box.isEmpty())
            answerer.click(QStringLiteral("Entendi"));
        const int result = dialog->exec();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(result == QDialog::Accepted, accepted);
        if (exitMinutes != 0)
            QCOMPARE(startedExit, form->entry->dateTime());
        if (box.isEmpty()) {
            QVERIFY(answerer.boxes.isEmpty());
        } else if (answer == QLatin1String("-")) {
            COMPARE_ONE_BOX(answerer, box,
                            QStringLiteral("A saída não pode ser anterior à entrada."),
                            QMessageBox::Warning);
        } else if (answer != QLatin1String("enter")) {
            QCOMPARE(answerer.boxes.size(), 1);
            QCOMPARE(answerer.boxes[0].title, box);
            // The date in the question comes from the editor, to the minute and with the day
            // first, so the operator sees the same moment that is about to be saved.
            QCOMPARE(
                answerer.boxes[0].text,
                QStringLiteral("A entrada está marcada para %1. Salvar assim mesmo?")
                    .arg(form->entry->dateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        }
        if (accepted)
            QCOMPARE(dialog->getRecord().data_saida.isEmpty(), exitMinutes == 0);
    }

    // A character the name refuses is named under the field for two seconds; a save without a
    // name says "Nome obrigatório" there until a name is typed.
    void nameTellsWhatItRefuses()
    {
        auto *hint = dialog->findChild<QLabel *>(QStringLiteral("NameHint"));
        QVERIFY(hint);
        // Asks isHidden() and not isVisible(): the dialog is not shown in this test, so
        // isVisible() would be false for every widget in it, whatever the hint's own state.
        QVERIFY(hint->isHidden());
        typeText(form->name, QStringLiteral("Ana3"));
        QCOMPARE(form->name->text(), QStringLiteral("Ana"));
        QVERIFY(!hint->isHidden());
        QCOMPARE(hint->text(), QStringLiteral("O caractere “3” não é aceito no nome."));
        // The message lasts two seconds and the wait allows three, which leaves a second for a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(hint->isHidden(), 3000);

        retype(form->name, QString());
        QTest::mouseClick(form->save, Qt::LeftButton);
        QVERIFY(!hint->isHidden());
        QCOMPARE(hint->text(), QStringLiteral("Nome obrigatório"));
        // The refusal takes the place of "Nome obrigatório" for its two seconds, after which the
        // older message has to return, because the name is still missing.
        typeText(form->name, QStringLiteral("7"));
        QCOMPARE(hint->text(), QStringLiteral("O caractere “7” não é aceito no nome."));
        QTRY_COMPARE_WITH_TIMEOUT(hint->text(), QStringLiteral("Nome obrigatório"), 3000);
        // With a name typed, the demand for one is settled. After the next refused character the
        // hint therefore goes away altogether and does not fall back to the old message.
        typeText(form->name, QStringLiteral("Bia"));
        typeText(form->name, QStringLiteral("!"));
        QTRY_VERIFY_WITH_TIMEOUT(hint->isHidden(), 3000);
    }

    // A click in the middle of the empty phone puts the cursor where the first digit goes.
    void phoneClickGoesToTheFirstFreeDigit()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::mouseClick(form->phone, Qt::LeftButton, {}, form->phone->rect().center());
        // Position 0 is the opening bracket of the mask, so the first digit goes to 1. With the
        // area code filled in, the bracket and the blank at 3 and 4 are skipped and the next free
        // place is 5.
        QCOMPARE(form->phone->cursorPosition(), 1);
        typeText(form->phone, QStringLiteral("11"));
        QTest::mouseClick(form->phone, Qt::LeftButton, {}, form->phone->rect().center());
        QCOMPARE(form->phone->cursorPosition(), 5);
        dialog->hide();
    }

    // The rows without a question close the dialog directly; in the others the answer decides
    // whether it stays open.
    void enterOnAFocusedButtonPressesIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("named");     // a name typed first: a save would be accepted
        QTest::addColumn<bool>("photo");     // a photo taken first
        QTest::addColumn<QString>("answer"); // to the discard question; "-": none, empty: Escape
        QTest::addColumn<bool>("closed");
        const QString cancel = QStringLiteral("Cancelar");
        const QString none = QStringLiteral("-");
        QTest::newRow("Cancelar, unchanged form: closes at once")
            << cancel << false << false << none << true;
        QTest::newRow("Cancelar, photo and name, Descartar")
            << cancel << true << true << QStringLiteral("Descartar") << true;
        QTest::newRow("Cancelar, photo and name, Continuar Editando")
            << cancel << true << true << QStringLiteral("Continuar Editando") << false;
        QTest::newRow("Cancelar, name, Escape on the question")
            << cancel << true << false << QString() << false;
    }

    // Enter on a focused "Cancelar" presses it, as an operator expects: it cancels and asks first
    // about a changed form, and does not save even a form that would pass every check.
    void enterOnAFocusedButtonPressesIt()
    {
        QFETCH(QString, button);
        QFETCH(bool, named);
        QFETCH(bool, photo);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        // The steps below work with the cancel button whatever the row says. A row that named
        // another button would fail here and not pass under a false label.
        QCOMPARE(button, QStringLiteral("Cancelar"));
        const bool asks = answer != QLatin1String("-");

        ModalAnswerer answerer;
        bool closedByEnter = false;
        QString captureAfterEnter;
        bool photoAfterEnter = false;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            // A frame arrives in every row, also in the one with an unchanged form: showing live
            // pictures must not count as a change and bring up the question.
            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            if (photo)
                QTest::mouseClick(form->capture, Qt::LeftButton);
            if (named)
                typeText(form->name, QStringLiteral("Visitante Um"));
            form->cancel->setFocus();
            QTest::keyClick(form->cancel, Qt::Key_Return);
            // Noted straight after Enter, which returns once the question, if any, has been
            // answered. Later the dialog is closed in every row and the difference is gone.
            closedByEnter = !dialog->isVisible();
            captureAfterEnter = form->capture->text();
            photoAfterEnter = !dialog->getRecord().imagem.isNull();
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        if (asks)
            answerer.click(answer);

        // Rejected in every row, whether Enter closed the dialog or the test gave it up, so
        // closedByEnter carries the real result.
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(closedByEnter, closed);
        // The save checks never ran: nothing is marked.
        QCOMPARE(form->name->styleSheet(), QString());
        QCOMPARE(form->capture->styleSheet(), QString());
        QCOMPARE(form->name->text(), named ? QStringLiteral("Visitante Um") : QString());
        // Cancelling leaves the photo as it was.
        QCOMPARE(captureAfterEnter, photo ? undoText : captureText);
        QCOMPARE(photoAfterEnter, photo);

        if (!asks) {
            QVERIFY(answerer.boxes.isEmpty());
            return;
        }
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(answerer.boxes.first().parentTitle, newTitle);
    }

    // Crosses the three ways out with new and edited records, and changes another field in nearly
    // every row, so that each field proves that it counts as a change.
    void closingAChangedFormAsks_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("answer"); // "-": none is asked; empty: Escape on the question
        const auto row = [](const char *tag, bool edit, const char *change, const char *route,
                            const char *answer) {
            QTest::newRow(tag) << edit << QString::fromUtf8(change) << QString::fromUtf8(route)
                               << QString::fromUtf8(answer);
        };
        row("new, unchanged, Escape", false, "none", "Escape", "-");
        row("new, unchanged, close button", false, "none", "close", "-");
        row("new, unchanged, Cancelar", false, "none", "Cancelar", "-");
        // Typing and erasing brings the form back to its opening state, so nothing would be lost.
        // The question thus depends on comparing contents and not on whether a key was pressed.
        row("new, typed and erased, Escape", false, "erased", "Escape", "-");
        row("edit, unchanged, Escape", true, "none", "Escape", "-");
        row("edit, unchanged, close button", true, "none", "close", "-");
        row("edit, unchanged, Cancelar", true, "none", "Cancelar", "-");

        row("new, name, Escape, Descartar", false, "name", "Escape", "Descartar");
        row("new, phone, close button, Descartar", false, "phone", "close", "Descartar");
        row("new, e-mail, Cancelar, Continuar Editando", false, "email", "Cancelar",
            "Continuar Editando");
        row("new, plate, Escape, Escape on the question", false, "plate", "Escape", "");
        row("new, entry date, Cancelar, Descartar", false, "entry", "Cancelar", "Descartar");
        row("new, photo taken, close button, Continuar Editando", false, "photo", "close",
            "Continuar Editando");
        row("edit, model, Cancelar, Descartar", true, "model", "Cancelar", "Descartar");
        row("edit, exit date, Escape, Continuar Editando", true, "exit", "Escape",
            "Continuar Editando");
        row("edit, photo dropped, close button, Descartar", true, "photo", "close", "Descartar");
        row("edit, name, close button, Escape on the question", true, "name", "close", "");
    }

    // Escape, the close button and "Cancelar" ask before a changed form is thrown away.
    void closingAChangedFormAsks()
    {
        QFETCH(bool, edit);
        QFETCH(QString, change);
        QFETCH(QString, route);
        QFETCH(QString, answer);
        // A form counts as discarded when the answer says so, and also when no question was due,
        // because an unchanged form closes at once.
        const bool asks = answer != QLatin1String("-");
        const bool discards = answer == QLatin1String("Descartar") || !asks;

        if (edit)
            openEdit(storedRecord());
        // What must be the same before and after a refused discard. The id is left out because a
        // new record draws one at each call of getRecord(), and two snapshots would differ. The
        // photo is represented by its cache key, which stays the same as long as the same image
        // data is shared.
        const auto snapshot = [this] {
            const AccessRecord rec = dialog->getRecord();
            return QVariantList{rec.nome,
                                rec.telefone,
                                rec.email,
                                rec.placa,
                                rec.modelo,
                                rec.data_entrada,
                                rec.data_saida,
                                rec.imagem.cacheKey(),
                                form->capture->text()};
        };

        ModalAnswerer answerer;
        bool openAfterRoute = false;
        QVariantList before;
        QVariantList after;
        QStringList sheets;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            if (change == QLatin1String("name") || change == QLatin1String("erased"))
                typeText(form->name, QStringLiteral("Outro"));
            if (change == QLatin1String("erased")) {
                // One Backspace for each of the five letters of "Outro".
                for (int i = 0; i < 5; ++i)
                    QTest::keyClick(form->name, Qt::Key_Backspace);
            }
            if (change == QLatin1String("phone"))
                typeText(form->phone, QStringLiteral("11"));
            if (change == QLatin1String("email"))
                typeText(form->email, QStringLiteral("x"));
            if (change == QLatin1String("plate"))
                typeText(form->plate, QStringLiteral("ABC"));
            if (change == QLatin1String("model"))
                typeText(form->model, QStringLiteral(" Novo"));
            // Moved back and not forward, so that the entry does not lie in the future, which is
            // another question's business.
            if (change == QLatin1String("entry"))
                form->entry->setDateTime(form->entry->dateTime().addSecs(-60));
            if (change == QLatin1String("exit"))
                form->exit->setDateTime(form->exit->dateTime().addSecs(60));
            // The same click means two things: on a new record it takes a photo, on an edit with a
            // stored photo it drops it. Both have to count as a change.
            if (change == QLatin1String("photo")) {
                dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
                QTest::mouseClick(form->capture, Qt::LeftButton);
            }
            before = snapshot();
            // Each route goes through the question inside this call, so the state noted afterwards
            // is the one that follows the answer.
            if (route == QLatin1String("Escape"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else if (route == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(form->cancel, Qt::LeftButton);
            openAfterRoute = dialog->isVisible();
            after = snapshot();
            // Kept editing: the test ends the dialog without a second question.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        // Queued as a step of its own because the buttons' style sheets have to be read while the
        // box is open. The box is therefore also described and added to the list by hand, where
        // the checks after exec() look for it.
        if (asks) {
            answerer.then([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                answerer.boxes << ModalAnswerer::describe(box);
                for (QAbstractButton *button : box->buttons())
                    sheets << button->styleSheet();
                // An empty answer stands for Escape, which has to work like "Continuar Editando":
                // the dialog stays open with its contents.
                if (answer.isEmpty()) {
                    QTest::keyClick(box, Qt::Key_Escape);
                    return;
                }
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == answer)
                        button->click();
                }
            });
        }

        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(openAfterRoute, !discards);
        // Keeping the form has to be without loss, so the two snapshots must agree in every part,
        // the photo and the caption of its button included.
        if (!discards)
            QCOMPARE(after, before);

        if (!asks) {
            QVERIFY(answerer.boxes.isEmpty());
            return;
        }
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        COMPARE_BOX(
            box, QStringLiteral("Descartar Cadastro"),
            QStringLiteral("Os dados digitados serão perdidos. Deseja descartar o cadastro?"),
            QMessageBox::Warning);
        QCOMPARE(box.buttons,
                 (QStringList{QStringLiteral("Descartar"), QStringLiteral("Continuar Editando")}));
        QCOMPARE(box.parentTitle, dialog->windowTitle());
        // In the order of the box's buttons: the red one throws the data away, the grey one with a
        // border goes on editing.
        QCOMPARE(sheets, (QStringList{QStringLiteral("background-color: #da3633; color: white;"),
                                      QStringLiteral("background-color: #30363d; color: #c9d1d9; "
                                                     "border: 1px solid #8b949e;")}));
        // The same as drawn inside the main window (tst_recordflows), whose sheet reaches it there.
        QCOMPARE(box.buttonColours, (QList<QColor>{QColor(QStringLiteral("#da3633")),
                                                   QColor(QStringLiteral("#30363d"))}));
    }

    // A missing camera has to be told apart from one that has not sent a frame yet: the preview's
    // text and the capture button change with setCameraAvailable() in both directions.
    void previewTellsTheCameraState()
    {
        dialog->setCameraAvailable(false);
        QCOMPARE(form->preview->text(), QStringLiteral("Câmera indisponível"));
        // Nothing to capture: the button says why instead of doing nothing.
        QVERIFY(!form->capture->isEnabled());
        QVERIFY(form->capture->toolTip().contains(QStringLiteral("câmera não está disponível")));
        dialog->setCameraAvailable(true);
        QCOMPARE(form->preview->text(), waiting);
        QVERIFY(form->capture->isEnabled());

        // A record's photo stays on view; once dropped, no frame will replace it.
        openEdit(storedRecord());
        // Set again because openEdit() has made another dialog, which does not know what the
        // earlier one was told.
        dialog->setCameraAvailable(false);
        QVERIFY(sameColour(form->previewColour(), Qt::blue));
        // The photo held may still be dropped; then there is nothing left to capture.
        QVERIFY(form->capture->isEnabled());
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), captureText);
        QVERIFY(form->preview->pixmap().isNull());
        QCOMPARE(form->preview->text(), QStringLiteral("Câmera indisponível"));
        QVERIFY(!form->capture->isEnabled());
    }

    // Covers who is asked and who is refused: with a camera a photo is demanded, without one the
    // operator may choose to save without.
    void savingWithoutCamera_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("edit");
        // Whether the edited record opens with a photo; a stored one that cannot be shown opens
        // without.
        QTest::addColumn<bool>("storedPhoto");
        QTest::addColumn<QString>("answer"); // "-": none is asked; empty: Escape on the question
        QTest::addColumn<bool>("accepted");
        QTest::newRow("camera: the photo is required")
            << true << false << false << QStringLiteral("-") << false;
        QTest::newRow("no camera, Salvar sem Foto")
            << false << false << false << QStringLiteral("Salvar sem Foto") << true;
        QTest::newRow("no camera, Cancelar")
            << false << false << false << QStringLiteral("Cancelar") << false;
        QTest::newRow("no camera, Escape") << false << false << false << QString() << false;
        QTest::newRow("no camera, edit, photo dropped, Salvar sem Foto")
            << false << true << true << QStringLiteral("Salvar sem Foto") << true;
        QTest::newRow("no camera, edit without a photo, Salvar sem Foto")
            << false << true << false << QStringLiteral("Salvar sem Foto") << true;
    }

    void savingWithoutCamera()
    {
        QFETCH(bool, camera);
        QFETCH(bool, edit);
        QFETCH(bool, storedPhoto);
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        const bool asks = answer != QLatin1String("-");

        if (edit) {
            AccessRecord record = storedRecord();
            if (!storedPhoto)
                record.imagem = QImage();
            openEdit(record);
        }
        // After openEdit(), which replaces the dialog; set earlier, the state would go to the
        // dialog that is thrown away.
        dialog->setCameraAvailable(camera);
        ModalAnswerer answerer;
        bool openAfterSave = false;
        QString nameAfterSave;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            // Drops the photo that the edited record came with. In the row without one there is
            // nothing to drop and no frame to capture, so the click changes nothing.
            if (edit)
                QTest::mouseClick(form->capture, Qt::LeftButton);
            else
                typeText(form->name, QStringLiteral("Visitante Sem Foto"));
            // In an edit this is added to the stored address, which still has an at sign and a
            // full stop and passes the check.
            typeText(form->email, QStringLiteral("a@b.c"));
            QTest::mouseClick(form->save, Qt::LeftButton);
            openAfterSave = dialog->isVisible();
            nameAfterSave = form->name->text();
            // Not saved: the operator gives up on the form.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        if (asks)
            answerer.click(answer);

        const int result = dialog->exec();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(result == QDialog::Accepted, accepted);
        QCOMPARE(openAfterSave, !accepted);
        QCOMPARE(nameAfterSave,
                 edit ? QStringLiteral("Visitante 2-B") : QStringLiteral("Visitante Sem Foto"));
        // The red border belongs to the refusal with a working camera. Where the question is asked
        // instead, the button stays unmarked, also when the answer is no.
        QCOMPARE(form->capture->styleSheet(), camera ? captureRedBorder : QString());
        if (!asks) {
            QVERIFY(answerer.boxes.isEmpty());
            return;
        }
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Sem Foto"));
        QCOMPARE(box.text,
                 QStringLiteral("A câmera não está disponível. Salvar o cadastro sem foto?"));
        QCOMPARE(box.buttons,
                 (QStringList{QStringLiteral("Salvar sem Foto"), QStringLiteral("Cancelar")}));
        QCOMPARE(box.buttonColours, (QList<QColor>{QColor(QStringLiteral("#238636")),
                                                   QColor(QStringLiteral("#30363d"))}));
        // Includes the edit that opened without a photo. photoChanged() is false for such a record
        // at first, as photoChangedOnlyByTheCamera shows; agreeing to save without a photo makes
        // it true, so the caller does write the photo.
        if (accepted) {
            QVERIFY(dialog->getRecord().imagem.isNull());
            // The store writes the missing photo, as NULL.
            QVERIFY(dialog->photoChanged());
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the class with Q_OBJECT is defined in a .cpp file, so its generated code has to be compiled
// together with it.
QTEST_MAIN(TestRegistrationDialog)
#include "tst_registrationdialog.moc"
