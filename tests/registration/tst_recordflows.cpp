/*
 * Drives the new-record and edit flows of the main window with real clicks and keys, then compares
 * the database, the table on screen and the message boxes with what each flow has to leave behind.
 * A test fills the database, opens the window, queues its answers on a ModalAnswerer and only then
 * clicks, because the click doesn't return until the dialogs it opened are dealt with. The camera
 * is a video of flat colours, so one pixel tells which frame became the photo. Rows added after
 * the window opened show whether the list was reloaded. The last tests take ids in advance and
 * follow how the store moves on to a free one.
 */
#include "DialogForm.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestVideo.h"
#include "mainwindow/RecordActionsDelegate.h"
#include "mainwindow/Zandrel.h"
#include "registration/RegistrationDialog.h"

#include <QBuffer>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Message boxes record the title of their parent, and this one shows that they belong to the main
// window.
const QString windowTitle = QStringLiteral("KTZ - Portaria Eletrônica");
// The dialog accepts this plate and PostgreSQL refuses it. That gives the tests a save that fails
// only after the dialog has closed, and that works once the plate is corrected.
const QString tooLongPlate = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"); // VARCHAR(20) + 1
// Flat colours through JPEG twice (video, then photo): a few levels off at most.
constexpr int jpegTolerance = 24;

// The colours the test camera cycles through, a few frames each.
const QList<QColor> cameraColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Each channel is compared on its own. (250, 10, 5) is near red, with differences of 5, 10 and 5,
// but not near yellow, where green is off by 245.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= jpegTolerance &&
           qAbs(a.green() - b.green()) <= jpegTolerance &&
           qAbs(a.blue() - b.blue()) <= jpegTolerance;
}

// For 640 x 480 this is the pixel at (320, 240). A null image has no such pixel and gives an
// invalid colour.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The status is DENIED because a visit saved through the new-record flow gets AUTHORIZED: an edit
// that overwrote the stored status would show. The exit time is left unset.
AccessRecord visitor(const QString &id, const QString &nome, const QString &entrada)
{
    AccessRecord rec;
    rec.id = id;
    rec.nome = nome;
    rec.telefone = QStringLiteral("(11) 91234-5678");
    rec.email = QStringLiteral("visitante@exemplo.com");
    rec.placa = QStringLiteral("OLD1A11");
    rec.modelo = QStringLiteral("Carro Teste");
    rec.data_entrada = entrada;
    rec.status = QStringLiteral("DENIED");
    return rec;
}

// Everything stored, photo bytes by their digest, in one comparable text.
QString tableContents()
{
    // The rows are sorted by id, so the text doesn't depend on the order in which the database
    // returns them. concat_ws() leaves out NULL fields, so a visit without an exit or photo simply
    // has fewer parts.
    return TestDatabase::scalar(
               QStringLiteral("SELECT string_agg(concat_ws('|', id, nome, telefone, email, placa, "
                              "modelo, data_entrada, data_saida, status, md5(imagem)), ',' "
                              "ORDER BY id) FROM ControleAcesso"))
        .toString();
}

// Works because each test gives the visit it looks for a name that no other row has. Without a
// match the result is an empty string.
QString storedIdOf(const QString &nome)
{
    return TestDatabase::scalar(QStringLiteral("SELECT id FROM ControleAcesso WHERE nome = :n"),
                                {{QStringLiteral(":n"), nome}})
        .toString();
}

// "#TX-" and one to six digits without leading zeros, written out here on purpose.
bool hasDrawnForm(const QString &id)
{
    // Takes "#TX-0" and "#TX-999999", but not "#TX-007" or "#TX-1000000".
    return QRegularExpression(QStringLiteral("^#TX-(0|[1-9][0-9]{0,5})$")).match(id).hasMatch();
}

// The first argument becomes part of the SQL text, as a column name can't be bound. It may
// therefore be a whole expression, such as "data_saida IS NULL" or a concat_ws() call. The id is
// bound as a value.
QVariant column(const QString &what, const QString &id)
{
    return TestDatabase::scalar(
        QStringLiteral("SELECT %1 FROM ControleAcesso WHERE id = :id").arg(what),
        {{QStringLiteral(":id"), id}});
}

int rowCount()
{
    return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt();
}

// Ids "#TX-<from>" .. "#TX-<from+count-1>", wrapping at 1,000,000, all taken by old visits.
void takeIds(qint64 from, int count)
{
    // The start is reduced before it is bound, because callers pass milliseconds since 1970, which
    // don't fit an int. From 999999 with a count of 2, n runs over 0 and 1 and gives "#TX-999999"
    // and "#TX-0". The entry date in 2000 keeps these rows below any visit a test adds.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                       "SELECT '#TX-' || ((:from + n) % 1000000), 'Ocupado', "
                       "TIMESTAMP '2000-01-01 00:00:00' FROM generate_series(0, :count - 1) n"),
        {{QStringLiteral(":from"), int(from % 1000000)}, {QStringLiteral(":count"), count}}));
}

// An answer whose checks failed closes its dialog, so the test reports the failure instead of
// waiting for its timeout.
std::function<void(QWidget *)> orClose(std::function<void(QWidget *)> steps)
{
    // The steps are captured by value, since the returned function runs long after this call has
    // ended. Whatever they refer to by reference has to live until the click that opens the dialog
    // returns.
    return [steps](QWidget *modal) {
        // The steps may close the dialog, and it may be destroyed with that. The QPointer turns
        // null then, so the check below doesn't touch a dead object.
        QPointer<QWidget> open = modal;
        steps(modal);
        // A failed check only leaves the steps, with the dialog still open and the test's click
        // still waiting behind it. Rejecting it lets that click return.
        if (QTest::currentTestFailed() && open && open->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->reject();
        }
    };
}

// Title and text in one string, so a failed comparison shows the whole message of an unexpected
// box, error text included.
QString describe(const ModalAnswerer::SeenBox &box)
{
    return box.title + QStringLiteral(" / ") + box.text;
}

} // namespace

// One window at a time: a test opens it when its rows are in place, and cleanup() destroys it. The
// camera video and its directory are shared by all tests.
class TestRecordFlows : public QObject {
    Q_OBJECT

private:
    // Holds the camera video, so it has to last as long as the tests do; the directory is removed
    // along with this object.
    QTemporaryDir videoDir;
    std::unique_ptr<Zandrel> window;
    // Belongs to the window and is valid only while that exists.
    QTableWidget *table = nullptr;

    // Visits a test wants listed are inserted before this call. Those inserted after it stay out
    // of the table until something reloads it, which several tests rely on.
    void openWindow()
    {
        window = std::make_unique<Zandrel>(UserInfo{
            QStringLiteral("Administrador"), QStringLiteral("admin"), QStringLiteral("admin")});
        window->show();
        // Waits until the window is really on screen, so the clicks that follow go to a window
        // that is laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        table = window->findChild<QTableWidget *>();
        QVERIFY(table);
    }

    // Runs the new-record flow from its button; the answers are already queued.
    void clickNew()
    {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("BtnNew"));
        QVERIFY(button);
        // The dialogs run inside this click, so when it returns the flow is over and the answers
        // can be checked without waiting.
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Runs the edit flow from the row's "Editar" button.
    void clickEdit(int row)
    {
        // Column 4 has its buttons painted by the delegate, so there is no button widget to find.
        // The cell's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport. A row that doesn't exist gives an invalid rectangle.
        const QRect cell = table->visualRect(table->model()->index(row, 4));
        QVERIFY(cell.isValid());
        const QRect button =
            RecordActionsDelegate::buttonRect(cell, RecordActionsDelegate::Button::Edit);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    }

    // The list and the table have the same order, so the index found here is also the table row.
    // An id that isn't listed gives -1.
    int rowOf(const QString &id) const
    {
        for (int i = 0; i < accessRecords.size(); ++i) {
            if (accessRecords.at(i).id == id)
                return i;
        }
        return -1;
    }

    // Waits for a camera frame to replace what the preview shows, then captures it; returns the
    // colour of the frozen preview.
    static QColor captureFrame(const Form &form)
    {
        const QImage before = form.preview->pixmap().toImage();
        // The test video repeats each colour for several frames, so the picture may stay the same
        // for a while. After ten seconds without a change the result is an invalid colour, which
        // callers check for.
        if (!QTest::qWaitFor([&] { return form.preview->pixmap().toImage() != before; }, 10000))
            return {};
        QTest::mouseClick(form.capture, Qt::LeftButton);
        // Read after the click, when the preview stands still. A frame that arrives between the
        // wait and the click is then the one both captured and reported.
        return centreOf(form.preview->pixmap().toImage());
    }

    static void retype(QLineEdit *edit, const QString &text)
    {
        // Select, delete, then type: this works on an empty field too, and it sends real key
        // events, so the field treats the text as it would an operator's.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Clicks Save; the checks of the dialog must let it close.
    static void save(const Form &form)
    {
        QTest::mouseClick(form.save, Qt::LeftButton);
        // Closing only means that the dialog's own checks passed. The database may still refuse
        // the record afterwards, and the failed-save test uses this helper for exactly that.
        QVERIFY2(!form.save->window()->isVisible(), "the dialog refused to save");
    }

    // Problems come first, because their text says what went wrong. An answer still pending means
    // that a box or dialog the test counted on never appeared.
    void checkAnswers(const ModalAnswerer &answerer)
    {
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.pending(), 0);
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_recordflows"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(videoDir.isValid());
        QList<QColor> frames;
        // Frames 0 to 5 are red, 6 to 11 green, 12 to 17 blue, 18 to 23 yellow, and 24 starts over
        // with red. The 600 frames make 25 such rounds.
        for (int i = 0; i < 600; ++i)
            frames << cameraColours.at((i / 6) % cameraColours.size());
        const QString path = videoDir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(path, QSize(640, 480), frames));
        // Comes after write(), as the camera plays the finished file.
        TestVideo::useAsCamera(path);
    }

    void init() { TestDatabase::reset(); }

    void cleanup()
    {
        // Destroying the window takes the table with it, so the pointer is cleared right after.
        // The next test starts with no window from this one.
        window.reset();
        table = nullptr;
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void newRecordIsStoredAndListedFirst()
    {
        // Dated 2020, so the visit saved in the test is newer and has to come first in the list.
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-1"), QStringLiteral("Visitante Antigo"),
                                        QStringLiteral("2020-01-01 10:00:00")),
                                QVariant());
        openWindow();

        ModalAnswerer answerer;
        QColor captured;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(qobject_cast<RegistrationDialog *>(modal));
                QCOMPARE(modal->parentWidget(), window.get());
                QVERIFY(form.complete());
                // Remembered to be compared with the stored photo: the centre of the frozen
                // preview tells which frame was taken.
                captured = captureFrame(form);
                QVERIFY(captured.isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                QTest::keyClicks(form.plate, QStringLiteral("ABC1D23"));
                save(form);
            }))
            .click(QStringLiteral("Entendi"));
        clickNew();
        checkAnswers(answerer);

        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Sucesso"));
        QCOMPARE(box.text, QStringLiteral("Novo cadastro salvo com sucesso!"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.parentTitle, windowTitle);

        QCOMPARE(rowCount(), 2);
        const QString id = storedIdOf(QStringLiteral("Visitante Um"));
        QVERIFY2(hasDrawnForm(id), qPrintable(id));
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("ABC1D23"));
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("AUTHORIZED"));
        const QByteArray bytes = column(QStringLiteral("imagem"), id).toByteArray();
        // FF D8 are the two bytes every JPEG file begins with, so this checks the stored format
        // before anything is decoded.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        const QImage photo = QImage::fromData(bytes, "JPG");
        // The size of the camera's frames: the photo is stored at full size, not at whatever size
        // the preview has.
        QCOMPARE(photo.size(), QSize(640, 480));
        QVERIFY(near(centreOf(photo), captured));

        // Reloaded: the new visit is the newest, so it is row 0, and row 0 is selected.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(accessRecords.at(0).id, id);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Visitante Um"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("AUTHORIZED"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Visitante Antigo"));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 0);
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
        // This visit is newer and takes row 0, which puts the edited one in row 1. An edit that
        // always went to the first row would be caught.
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-9"), QStringLiteral("Visitante Novo"),
                                        QStringLiteral("2024-05-02 09:00:00")),
                                QVariant());
        // No exit stored: the dialog offers opening time plus one hour.
        TestDatabase::insertRow(
            visitor(id, QStringLiteral("Visitante Dois"), QStringLiteral("2024-05-01 08:30:00")),
            jpegBytes(QSize(320, 240), Qt::blue));
        const QString untouched =
            column(QStringLiteral("concat_ws('|', nome, placa, status)"), QStringLiteral("#TX-9"))
                .toString();
        openWindow();
        QCOMPARE(accessRecords.at(1).id, id);

        ModalAnswerer answerer;
        QColor captured;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(form.complete());
                QCOMPARE(modal->windowTitle(), QStringLiteral("Atualizar Cadastro de Visitante"));
                QCOMPARE(form.name->text(), QStringLiteral("Visitante Dois"));
                QCOMPARE(form.capture->text(), QStringLiteral("🔄 Refazer Foto"));
                if (retake) {
                    // The dialog opens with the stored photo in place, so the first click on the
                    // button sets the camera going again. captureFrame() then waits for a new
                    // picture and clicks a second time to take it.
                    QTest::mouseClick(form.capture, Qt::LeftButton);
                    captured = captureFrame(form);
                    QVERIFY(captured.isValid());
                }
                retype(form.plate, QStringLiteral("XYZ9K87"));
                save(form);
            }))
            .click(QStringLiteral("Entendi"));
        clickEdit(1);
        checkAnswers(answerer);

        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));
        QCOMPARE(answerer.boxes.first().text,
                 QStringLiteral("Cadastro de Visitante Dois foi atualizado!"));
        QCOMPARE(answerer.boxes.first().icon, QMessageBox::Information);

        QCOMPARE(rowCount(), 2);
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("XYZ9K87"));
        // The form has no status and the exit editor was left alone: both stay as stored.
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("DENIED"));
        QCOMPARE(column(QStringLiteral("data_entrada"), id).toDateTime(),
                 QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
        // The exit time the dialog offers is only a suggestion: as long as nobody touches the
        // editor, the column stays NULL.
        QVERIFY(column(QStringLiteral("data_saida IS NULL"), id).toBool());
        QCOMPARE(
            column(QStringLiteral("concat_ws('|', nome, placa, status)"), QStringLiteral("#TX-9"))
                .toString(),
            untouched);

        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), id).toByteArray(), "JPG");
        // The two cases differ in size as well as colour: 640 x 480 from the camera, 320 x 240 for
        // the stored photo. A blue camera frame can't be mistaken for the blue photo that was
        // there before.
        if (retake) {
            QCOMPARE(photo.size(), QSize(640, 480));
            QVERIFY(near(centreOf(photo), captured));
        } else {
            QCOMPARE(photo.size(), QSize(320, 240));
            QVERIFY(near(centreOf(photo), Qt::blue));
        }

        // Looked up again by id, because the table was reloaded after the save.
        const int row = rowOf(id);
        QVERIFY(row >= 0);
        QCOMPARE(table->item(row, 1)->text(), QStringLiteral("XYZ9K87"));
        QCOMPARE(table->item(row, 3)->text(), QStringLiteral("DENIED"));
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
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-5"), QStringLiteral("Visitante Um"),
                                        QStringLiteral("2024-05-01 08:30:00")),
                                jpegBytes(QSize(320, 240), Qt::blue));
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-6"), QStringLiteral("Visitante Dois"),
                                        QStringLiteral("2024-04-01 08:30:00")),
                                QVariant());
        openWindow();
        // Row 1 is "#TX-6", the older visit. A reload would bring in a third row, so the row count
        // and the selection together show that the window left its list alone.
        table->selectRow(1);
        // Stored behind the window's back: only a reload would bring it into the table.
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-7"), QStringLiteral("Visitante Tres"),
                                        QStringLiteral("2024-06-01 08:30:00")),
                                QVariant());
        const QString before = tableContents();

        ModalAnswerer answerer;
        answerer.then(orClose([&](QWidget *modal) {
            const Form form(modal);
            QVERIFY(form.complete());
            // A new visit has no photo yet, so one is taken. The form is then filled in, and what
            // is thrown away is a complete record, not one that couldn't have been saved anyway.
            if (!edit)
                QVERIFY(captureFrame(form).isValid());
            retype(form.name, QStringLiteral("Outro Nome"));
            retype(form.plate, QStringLiteral("XYZ9K87"));
            // Three ways out have to end alike: the button, the Escape key and closing the window.
            if (how == QLatin1String("Cancelar"))
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        }));
        if (edit)
            clickEdit(1);
        else
            clickNew();
        checkAnswers(answerer);

        // Not even a question about the typed changes is expected.
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(tableContents(), before);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(accessRecords.size(), 2);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 1);
    }

    void failedSaveOffersTheSameDialog_data()
    {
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
        if (edit)
            TestDatabase::insertRow(visitor(id, QStringLiteral("Visitante Dois"),
                                            QStringLiteral("2024-05-01 08:30:00")),
                                    jpegBytes(QSize(320, 240), Qt::blue));
        openWindow();
        // One row when editing and none for a new visit. The visit inserted next is not in this
        // count.
        const int shownRows = table->rowCount();
        // Stored behind the window's back: only a reload would bring it into the table.
        TestDatabase::insertRow(visitor(QStringLiteral("#TX-99"), QStringLiteral("Visitante Tres"),
                                        QStringLiteral("2020-01-01 08:00:00")),
                                QVariant());
        const QString before = tableContents();
        int frames = 0;
        // Counts camera frames independently of the preview, which stands still once a photo is
        // taken.
        connect(window.get(), &Zandrel::frameReady, this, [&frames] { ++frames; });

        ModalAnswerer answerer;
        QPointer<QWidget> first;
        QImage shown;
        QString buttonText;
        // Blue is the colour of the photo stored for the edit cases, which keep it. The new-visit
        // cases replace this with the captured colour.
        QColor captured = Qt::blue;
        bool cameBack = false;
        answerer
            .then(orClose([&](QWidget *modal) {
                first = modal;
                const Form form(modal);
                QVERIFY(form.complete());
                if (!edit) {
                    captured = captureFrame(form);
                    QVERIFY(captured.isValid());
                    QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                }
                retype(form.plate, tooLongPlate);
                // Picture and button text are noted before the save, to be compared with the
                // dialog that comes back after the error.
                shown = form.preview->pixmap().toImage();
                buttonText = form.capture->text();
                save(form);
            }))
            .click(QStringLiteral("Entendi"))
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                // The very same object returns, and with it what was typed and the photo taken. A
                // fresh dialog filled in again would fail here.
                QCOMPARE(modal, first.data());
                QCOMPARE(tableContents(), before);
                QCOMPARE(table->rowCount(), shownRows);
                QCOMPARE(form.name->text(),
                         edit ? QStringLiteral("Visitante Dois") : QStringLiteral("Visitante Um"));
                QCOMPARE(form.plate->text(), tooLongPlate);
                QCOMPARE(form.capture->text(), buttonText);
                // The camera goes on; the photo on view stays the one taken.
                const int seen = frames;
                // Three more frames prove that the camera is running. Without them an unchanged
                // preview would say nothing, as there might have been no new picture to show.
                QVERIFY(QTest::qWaitFor([&] { return frames >= seen + 3; }, 10000));
                QCOMPARE(form.preview->pixmap().toImage(), shown);
                // Set inside the answer and checked after the flow, so the test can't pass without
                // the dialog having returned.
                cameBack = true;
                if (retry) {
                    retype(form.plate, QStringLiteral("ABC1D23"));
                    save(form);
                } else {
                    QTest::mouseClick(form.cancel, Qt::LeftButton);
                }
            }));
        // The second save brings up a success box that needs its own answer; cancelling brings up
        // none.
        if (retry)
            answerer.click(QStringLiteral("Entendi"));
        if (edit)
            clickEdit(0);
        else
            clickNew();
        checkAnswers(answerer);
        QVERIFY(cameBack);

        QCOMPARE(answerer.boxes.size(), retry ? 2 : 1);
        const ModalAnswerer::SeenBox &failure = answerer.boxes.first();
        QCOMPARE(failure.title,
                 edit ? QStringLiteral("Erro ao Atualizar") : QStringLiteral("Erro ao Salvar"));
        const QString prefix = edit ? QStringLiteral("Falha ao atualizar no PostgreSQL:\n")
                                    : QStringLiteral("Falha ao inserir no PostgreSQL:\n");
        QVERIFY2(failure.text.startsWith(prefix), qPrintable(failure.text));
        // The type's name in PostgreSQL's message ties the failure to the length of the plate, and
        // not to some other trouble with the save.
        QVERIFY2(failure.text.contains(QLatin1String("character varying(20)")),
                 qPrintable(failure.text));
        QCOMPARE(failure.icon, QMessageBox::Critical);
        QCOMPARE(failure.parentTitle, windowTitle);

        if (!retry) {
            QCOMPARE(tableContents(), before);
            return;
        }
        const ModalAnswerer::SeenBox &success = answerer.boxes.at(1);
        QCOMPARE(success.title, QStringLiteral("Sucesso"));
        QCOMPARE(success.text, edit ? QStringLiteral("Cadastro de Visitante Dois foi atualizado!")
                                    : QStringLiteral("Novo cadastro salvo com sucesso!"));
        // "#TX-99" and the visit that was saved. The refused attempt left no row of its own.
        QCOMPARE(rowCount(), 2);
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
        QVERIFY(near(centreOf(photo), captured));
        // The reload after the save also brings in "#TX-99", so the count now matches the database
        // again.
        QCOMPARE(table->rowCount(), 2);
    }

    // The ids drawn around the moment of saving are taken: the store moves on to a free one.
    void takenIdsAreSkipped()
    {
        openWindow();
        // Below the 1000 redraws that the store makes, as the data rows further down show. Even an
        // id drawn at the very start of the block can therefore get past its end.
        constexpr int taken = 900;
        qint64 from = 0;
        qint64 answeredAt = 0;
        ModalAnswerer answerer;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(form.complete());
                QVERIFY(captureFrame(form).isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                // The clock is read before the ids are taken. Anything drawn from it within the
                // next 900 milliseconds falls inside the block.
                from = QDateTime::currentMSecsSinceEpoch();
                takeIds(from, taken);
                save(form);
            }))
            .then([&](QWidget *modal) {
                // The box appears after the id was drawn, so this is the latest moment at which
                // the drawing can have happened.
                answeredAt = QDateTime::currentMSecsSinceEpoch();
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                // This answer handles the box itself, so it also adds it to the list that the
                // checks below read.
                answerer.boxes << ModalAnswerer::describe(box);
                // A refused save brings the dialog back: give up on it.
                if (box->windowTitle() != QLatin1String("Sucesso"))
                    answerer.then([](QWidget *dialog) { dialog->close(); });
                box->buttons().first()->click();
            });
        clickNew();
        checkAnswers(answerer);

        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(describe(answerer.boxes.first()),
                 QStringLiteral("Sucesso / Novo cadastro salvo com sucesso!"));
        QCOMPARE(rowCount(), taken + 1);
        const QString id = storedIdOf(QStringLiteral("Visitante Um"));
        QVERIFY2(hasDrawnForm(id), qPrintable(id));
        // Skips the four characters "#TX-".
        const qint64 number = id.mid(4).toLongLong();
        // Distance from the start of the block, going round at a million. In C++ the remainder of
        // a negative number is negative, hence the added million and the second remainder. If the
        // block starts at 999800 and the id is 700, the steps give -999100, then 900.
        const qint64 offset = ((number - from) % 1000000 + 1000000) % 1000000;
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

        // Ids 43 to 47 are taken, 42 is free: an id that is free is kept as it is.
        QTest::newRow("free id") << "#TX-42" << 43 << 5 << "#TX-42";
        // The number after 999999 is 0, so the search goes round instead of growing a seventh
        // digit.
        QTest::newRow("wraps after 999999") << "#TX-999999" << 999999 << 1 << "#TX-0";
        // 500000 to 500999 are taken. The first try and 999 redraws fail, and the 1000th redraw
        // reaches 501000.
        QTest::newRow("1000th redraw still tried")
            << "#TX-500000" << 500000 << 1000 << "#TX-501000";
        // With 501000 taken as well, the 1000th redraw fails too. The store then gives up,
        // although 501001 is free.
        QTest::newRow("no 1001st redraw") << "#TX-500000" << 500000 << 1001 << "";
        // Ids of another form are never redrawn.
        QTest::newRow("leading zero") << "#TX-0500" << 0 << 0 << "";
        QTest::newRow("legacy id") << "LEGADO-1" << 0 << 0 << "";
    }

    // The store on its own, with ids chosen by the test instead of the clock.
    void insertRedrawsTakenIds()
    {
        QFETCH(QString, id);
        QFETCH(int, firstTaken);
        QFETCH(int, taken);
        QFETCH(QString, stored);
        // takeIds() can only write ids in the drawn form. For the others the count is 0, and the
        // very id under test is stored as it stands.
        if (taken > 0)
            takeIds(firstTaken, taken);
        else
            TestDatabase::insertRow(
                visitor(id, QStringLiteral("Ocupado"), QStringLiteral("2000-01-01 00:00:00")),
                QVariant());
        const int before = rowCount();
        openWindow();

        AccessRecord record =
            visitor(id, QStringLiteral("Visitante Um"), QStringLiteral("2024-06-01 10:00:00"));
        record.status = QStringLiteral("AUTHORIZED");
        record.imagem = QImage::fromData(jpegBytes(QSize(64, 48), Qt::red), "JPG");
        ModalAnswerer answerer;
        // One answer is enough in every row: either the success box or the error box comes up,
        // never both.
        answerer.click(QStringLiteral("Entendi"));
        const bool ok = window->insertRecord(record);
        checkAnswers(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();

        if (stored.isEmpty()) {
            QVERIFY(!ok);
            QCOMPARE(box.title, QStringLiteral("Erro ao Salvar"));
            QVERIFY2(box.text.startsWith(QStringLiteral("Falha ao inserir no PostgreSQL:\n")),
                     qPrintable(box.text));
            // Shows that the id was the reason for the refusal.
            QVERIFY2(box.text.contains(QLatin1String("duplicate key")), qPrintable(box.text));
            QCOMPARE(rowCount(), before);
            return;
        }
        QVERIFY(ok);
        QCOMPARE(describe(box), QStringLiteral("Sucesso / Novo cadastro salvo com sucesso!"));
        QCOMPARE(rowCount(), before + 1);
        QCOMPARE(column(QStringLiteral("nome"), stored).toString(), QStringLiteral("Visitante Um"));
        // The new visit is from 2024 and the taken ids from 2000, so after the reload it is listed
        // first, under the id it ended up with.
        QCOMPARE(accessRecords.at(0).id, stored);
    }
};

QTEST_MAIN(TestRecordFlows)
#include "tst_recordflows.moc"
