// The returning visitor, recalled in the real registration dialog from the visits on the test
// server: what is looked up and when, the question, what a yes fills in, and that each visit is
// offered once.
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "registration/RegistrationDialog.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace RegistrationText;

namespace {

// Matched as exact text: the answerer presses a button by its caption, and the box title is
// compared whole, so a new wording in the dialog has to be repeated here.
const QString title = QStringLiteral("Visitante Conhecido");
const QString yes = QStringLiteral("Sim, Preencher");
const QString no = QStringLiteral("Não");

// The question that names this visit.
QString questionFor(const QString &nome, const QString &entry)
{
    // The entry goes in as the caller wrote it, so the comparison also pins the date format of the
    // question, for example "2026-03-01 08:00:00" with its seconds.
    return nome + QStringLiteral(" já esteve aqui (última entrada ") + entry +
           QStringLiteral(").\nPreencher com os dados da última visita?");
}

AccessRecord visit(const QString &id, const QString &nome, const QString &telefone,
                   const QString &placa, const QString &entry)
{
    AccessRecord r = RecordBuilder(1, entry).id(id).name(nome);
    r.telefone = telefone;
    r.placa = placa;
    r.email = id.toLower() + QStringLiteral("@exemplo.com");
    r.modelo = QStringLiteral("Modelo de ") + id;
    return r;
}

// Two visits of one visitor, the newer with a red photo, and another visitor without a photo.
void storeVisits()
{
    // VIS-1 and VIS-0 share one phone number but differ in name, plate and photo colour, so
    // picking the wrong one shows at once. The newer visit is inserted first, so taking the last
    // row inserted would give the wrong visitor.
    TestDatabase::insertRow(visit(QStringLiteral("VIS-1"), QStringLiteral("José Teste"),
                                  QStringLiteral("(11) 98765-4321"), QStringLiteral("ABC-1D23"),
                                  QStringLiteral("2026-03-01 08:00:00")),
                            jpegBytes({64, 48}, Qt::red));
    TestDatabase::insertRow(visit(QStringLiteral("VIS-0"), QStringLiteral("José Teste Antigo"),
                                  QStringLiteral("(11) 98765-4321"), QStringLiteral("OLD0A00"),
                                  QStringLiteral("2025-01-01 08:00:00")),
                            jpegBytes({64, 48}, Qt::green));
    // This plate is stored without a hyphen and that of VIS-1 with one, so the tests cover both
    // spellings on the stored side.
    TestDatabase::insertRow(visit(QStringLiteral("VIS-3"), QStringLiteral("Visitante Teste"),
                                  QStringLiteral("(21) 91234-5678"), QStringLiteral("XYZ9K87"),
                                  QStringLiteral("2026-02-01 17:30:00")));
}

// Lets a look-up that the last keystroke started run, and any question it asks open.
void letTheLookUpRun()
{
    // Where no question is expected there is nothing to wait for, so a fixed time has to do. qWait
    // keeps the event loop running, which lets a pending look-up fire. If the dialog waited longer
    // than these 100 ms before looking up, the checks for "no question" would pass without having
    // tested it.
    QTest::qWait(100);
}

} // namespace

// The tests type into a real dialog and read the result from its widgets, from getRecord() or from
// the database. The answer to an expected question is queued before the keystroke that raises it,
// because the box appears while the test is waiting.
class TestVisitorRecall : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistrationDialog> dialog;
    // Declared after the dialog so that it is destroyed first: it holds pointers to the dialog's
    // widgets.
    std::unique_ptr<RegistrationForm> form;

    // Without a record the dialog registers a new visit; with one it edits that record, which is
    // what editNeverLooksUp needs.
    void open(const AccessRecord *record = nullptr)
    {
        // Dropped before the dialog is replaced, since it points into the old one.
        form.reset();
        dialog = std::make_unique<RegistrationDialog>(nullptr, record);
        form = std::make_unique<RegistrationForm>(dialog.get());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(form->complete());
    }

private slots:
    void initTestCase()
    {
        // The database is chosen before the connection is made. The camera switch below lasts for
        // the whole run and is undone in cleanupTestCase.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_visitorrecall"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // Qt Test runs this before each test function and each data row, so the visits are back in
    // their first state every time. Tests after failedLookUpOnlySkipsTheOffer rely on the reset to
    // undo its renamed column.
    void init()
    {
        TestDatabase::reset();
        storeVisits();
    }

    // Runs after a failed test too, so no dialog stays open into the next one.
    void cleanup()
    {
        form.reset();
        dialog.reset();
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void looksUpOnceAKeyIsComplete_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("offered"); // the name in the question; empty: no question
        QTest::addColumn<QString>("entry");
        QTest::newRow("all 11 phone digits: the newest of two visits") << "phone"
                                                                       << "11987654321"
                                                                       << "José Teste"
                                                                       << "2026-03-01 08:00:00";
        // One digit short of the stored number and otherwise equal to its start, so a look-up by
        // prefix would find a visitor here and fail the row.
        QTest::newRow("10 phone digits") << "phone"
                                         << "1198765432"
                                         << ""
                                         << "";
        // The stored plate is "ABC-1D23", so this row needs both letter case and the stored hyphen
        // to be disregarded.
        QTest::newRow("plate in lower case without its hyphen") << "plate"
                                                                << "abc1d23"
                                                                << "José Teste"
                                                                << "2026-03-01 08:00:00";
        // Eight characters are typed, but seven count once the blank is left out.
        QTest::newRow("plate with a blank") << "plate"
                                            << "xyz 9k87"
                                            << "Visitante Teste"
                                            << "2026-02-01 17:30:00";
        QTest::newRow("plate with a hyphen, 7 characters besides") << "plate"
                                                                   << "XYZ-9K87"
                                                                   << "Visitante Teste"
                                                                   << "2026-02-01 17:30:00";
        // Nine characters are typed and six count: A, B, C, 1, D, 2. They are the start of a
        // stored plate, so counting the blanks or the hyphen towards the length, or matching by
        // prefix, would show up here.
        QTest::newRow("plate of 6 characters besides blanks and hyphens") << "plate"
                                                                          << "ABC - 1D2"
                                                                          << ""
                                                                          << "";
        // A complete key without a matching visit: the look-up finds nothing and the form stays
        // quiet, as in the plate row below.
        QTest::newRow("a phone nobody has") << "phone"
                                            << "21999990000"
                                            << ""
                                            << "";
        QTest::newRow("a plate nobody has") << "plate"
                                            << "QQQ9Z99"
                                            << ""
                                            << "";
    }

    // Declined: the question as asked, and the form as typed.
    void looksUpOnceAKeyIsComplete()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        QFETCH(QString, entry);
        open();
        QLineEdit *edit = field == QLatin1String("phone") ? form->phone : form->plate;

        ModalAnswerer answerer;
        // Queued before the typing, so that the answer is ready when the box opens. Rows without
        // an offer queue nothing.
        if (!offered.isEmpty())
            answerer.click(no);
        typeText(edit, typed);
        if (offered.isEmpty()) {
            letTheLookUpRun();
            VERIFY_ALL_ANSWERED(answerer);
            QVERIFY(answerer.boxes.isEmpty());
        } else {
            // Returns once the queued answer has been given, so no fixed wait is needed in this
            // branch.
            QVERIFY(answerer.waitUntilDone());
            COMPARE_ONE_BOX(answerer, title, questionFor(offered, entry), QMessageBox::Warning);
            const ModalAnswerer::SeenBox &box = answerer.boxes.first();
            // Captions and colours are read by the same index: 0 is the yes, 1 the no.
            QCOMPARE(box.buttons, (QStringList{yes, no}));
            QVERIFY(nearColour(box.buttonColours.at(0), QColor(QStringLiteral("#238636"))));
            QVERIFY(nearColour(box.buttonColours.at(1), QColor(QStringLiteral("#30363d"))));
            QCOMPARE(box.parentTitle, newTitle);
        }
        // Nothing filled in, no photo taken over.
        QVERIFY(form->name->text().isEmpty());
        QVERIFY(form->email->text().isEmpty());
        QVERIFY(form->model->text().isEmpty());
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        // The record is checked besides the button, since a photo could be held without the
        // caption showing it.
        QVERIFY(dialog->getRecord().imagem.isNull());
    }

    void yesFillsTheFormAndHoldsThePhoto()
    {
        open();
        // Noted before the recall, so the later comparison shows that the stored visit's dates did
        // not replace them.
        const QDateTime entry = form->entry->dateTime();
        const QDateTime exit = form->exit->dateTime();
        ModalAnswerer answerer;
        answerer.click(yes);
        typeText(form->phone, QStringLiteral("11987654321"));
        QVERIFY(answerer.waitUntilDone());
        VERIFY_ALL_ANSWERED(answerer);

        QCOMPARE(form->name->text(), QStringLiteral("José Teste"));
        QCOMPARE(form->phone->text(), QStringLiteral("(11) 98765-4321"));
        QCOMPARE(form->email->text(), QStringLiteral("vis-1@exemplo.com"));
        QCOMPARE(form->plate->text(), QStringLiteral("ABC-1D23"));
        QCOMPARE(form->model->text(), QStringLiteral("Modelo de VIS-1"));
        // The dates are those of this visit.
        QCOMPARE(form->entry->dateTime(), entry);
        QCOMPARE(form->exit->dateTime(), exit);
        // The last visit's photo is held as a photo taken over from a record.
        QCOMPARE(form->capture->text(), retakeText);
        // Across these tests the button shows three captions: captureText with no photo held,
        // undoText after a live shot, and retakeText for a photo from a record. Its object name
        // changes along with the caption.
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCaptureRetake"));
        QVERIFY(nearColour(form->previewColour(), Qt::red));
        const AccessRecord record = dialog->getRecord();
        // Size and colour together identify the photo of VIS-1; green would be that of the older
        // visit. Colours are compared for nearness because JPEG does not keep them exactly.
        QCOMPARE(record.imagem.size(), QSize(64, 48));
        QVERIFY(nearColour(centreOf(record.imagem), Qt::red));
        // The recalled data must not bring its id along, or the new visit would pass for the old
        // one.
        QVERIFY(record.id != QStringLiteral("VIS-1"));
        QCOMPARE(record.status, QStringLiteral("AUTHORIZED"));
        QCOMPARE(record.data_entrada, entry.toString(RecordFormat::dateTimeFormat));

        // The operator may drop it and take another.
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        QVERIFY(dialog->getRecord().imagem.isNull());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
    }

    void eachVisitIsOfferedOnce()
    {
        open();
        ModalAnswerer answerer;
        // A no counts as an offer made: VIS-1 is not asked about again in this dialog.
        answerer.click(no);
        typeText(form->phone, QStringLiteral("11987654321"));
        QVERIFY(answerer.waitUntilDone());

        // The same visit again, by the phone typed anew and by its plate: no question.
        retype(form->phone, QStringLiteral("11987654321"));
        letTheLookUpRun();
        typeText(form->plate, QStringLiteral("ABC1D23"));
        letTheLookUpRun();
        VERIFY_ALL_ANSWERED(answerer);
        // Still one box after a second look-up by phone and one by plate, so it is the visit that
        // is remembered and not the key that was typed.
        QCOMPARE(answerer.boxes.size(), 1);

        // Another visit is offered; taken, it fills the form, and without a photo none is held.
        retype(form->phone, QString());
        // Queued only now, because the check above expects no answer left over.
        answerer.click(yes);
        retype(form->plate, QStringLiteral("XYZ9K87"));
        QVERIFY(answerer.waitUntilDone());
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        // Boxes collect over the whole test, so index 1 is the second question.
        QCOMPARE(answerer.boxes.at(1).text, questionFor(QStringLiteral("Visitante Teste"),
                                                        QStringLiteral("2026-02-01 17:30:00")));
        QCOMPARE(form->name->text(), QStringLiteral("Visitante Teste"));
        QCOMPARE(form->phone->text(), QStringLiteral("(21) 91234-5678"));
        QCOMPARE(form->capture->text(), captureText);
        QVERIFY(dialog->getRecord().imagem.isNull());

        // Once taken, not offered again either.
        retype(form->plate, QStringLiteral("XYZ9K87"));
        letTheLookUpRun();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
    }

    void savingBeforeTheLookUpRanAsksNothing_data()
    {
        QTest::addColumn<bool>("photo");
        QTest::newRow("with a photo, saved at once") << true;
        QTest::newRow("no camera, asked whether to save without a photo") << false;
    }

    // Typing the last plate character leaves a look-up pending, and Save follows without a wait in
    // between. Letting events run between the two would open the question and test something else.
    void savingBeforeTheLookUpRanAsksNothing()
    {
        QFETCH(bool, photo);
        open();
        if (photo) {
            // With no camera running the frame is handed in directly; the click then keeps it as
            // the photo.
            dialog->updateLiveFeed(flat({64, 48}, Qt::blue));
            QTest::mouseClick(form->capture, Qt::LeftButton);
            QCOMPARE(form->capture->text(), undoText);
        } else {
            // Saving now asks first whether to go on without a photo. While that box is open
            // events keep running, so the pending look-up gets its chance to fire and must still
            // stay silent.
            dialog->setCameraAvailable(false);
        }
        typeText(form->name, QStringLiteral("Visitante Novo"));
        ModalAnswerer answerer;
        if (!photo)
            answerer.click(QStringLiteral("Salvar sem Foto"));
        // The key completed and Save pressed by the same hand, before the look-up ran.
        typeText(form->plate, QStringLiteral("XYZ9K87"));
        QTest::mouseClick(form->save, Qt::LeftButton);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The dialog is closed but still exists, so a late look-up could still raise its question;
        // this gives it the time.
        letTheLookUpRun();
        VERIFY_ALL_ANSWERED(answerer);
        // The one box in the row without a camera is the one about saving without a photo.
        QCOMPARE(answerer.boxes.size(), photo ? 0 : 1);
        QCOMPARE(dialog->getRecord().nome, QStringLiteral("Visitante Novo"));
    }

    void failedLookUpOnlySkipsTheOffer()
    {
        open();
        // The statement fails on a table without the column it reads.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER TABLE ControleAcesso RENAME COLUMN telefone TO fone")));
        // Announced before the typing that causes it. Qt Test fails the test if the warning does
        // not arrive, which proves that the look-up ran and failed instead of not starting.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("returning visitor lookup failed")));
        ModalAnswerer answerer;
        typeText(form->phone, QStringLiteral("11987654321"));
        letTheLookUpRun();
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(answerer.boxes.isEmpty());
        // The form goes on as typed.
        QCOMPARE(form->phone->text(), QStringLiteral("(11) 98765-4321"));
        typeText(form->name, QStringLiteral("Visitante Novo"));
        QCOMPARE(form->name->text(), QStringLiteral("Visitante Novo"));
        QVERIFY(dialog->isVisible());
    }

    void editNeverLooksUp()
    {
        // Built with the same values as the stored row VIS-3, so the second pair of keys below
        // matches the record being edited.
        const AccessRecord edited =
            visit(QStringLiteral("VIS-3"), QStringLiteral("Visitante Teste"),
                  QStringLiteral("(21) 91234-5678"), QStringLiteral("XYZ9K87"),
                  QStringLiteral("2026-02-01 17:30:00"));
        open(&edited);
        ModalAnswerer answerer;
        // Another visitor's phone and plate, and the record's own.
        for (const auto &[phone, plate] :
             {std::pair{QStringLiteral("11987654321"), QStringLiteral("ABC1D23")},
              std::pair{QStringLiteral("21912345678"), QStringLiteral("XYZ9K87")}}) {
            // Each field gets its own wait, so both keys have a chance to start a look-up. The
            // first pair belongs to VIS-1, which a new registration would offer.
            retype(form->phone, phone);
            letTheLookUpRun();
            retype(form->plate, plate);
            letTheLookUpRun();
        }
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(form->name->text(), QStringLiteral("Visitante Teste"));
    }

    // Through the window's own flow: the new record keeps the last visit's photo.
    void recalledPhotoIsStoredWithTheNewRecord()
    {
        WindowFixture f;
        QVERIFY(f.show());
        // Taken before the dialog opens and set back one second, as the lower bound for the entry
        // time checked below.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        ModalAnswerer answerer;
        // The answers are used in the order in which the windows appear: the handler works the
        // registration dialog, then come the recall question, the warning about a visitor still on
        // site and the success message.
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                typeText(form.plate, QStringLiteral("abc-1d23"));
                // Waits with the event loop running, so the look-up can fire and the queued yes
                // can be pressed while this handler is still at work.
                QTRY_COMPARE(form.name->text(), QStringLiteral("José Teste"));
                QCOMPARE(form.capture->text(), retakeText);
                form.saveAndExpectClosed();
            })
            .click(yes)
            // The last visit is still open: the visitor is registered again all the same.
            .click(QStringLiteral("Nova Entrada Mesmo Assim"))
            .click(QStringLiteral("Entendi"));
        f.clickNew();
        QVERIFY(answerer.waitUntilDone());
        VERIFY_ALL_ANSWERED(answerer);
        // The registration dialog is not counted among the boxes, only the three messages.
        QCOMPARE(answerer.boxes.size(), 3);
        QCOMPARE(answerer.boxes.at(0).title, title);
        QCOMPARE(answerer.boxes.at(1).title, QStringLiteral("Visitante no Local"));
        QCOMPARE(answerer.boxes.at(2).title, QStringLiteral("Sucesso"));

        // Three stored visits and the new one.
        QCOMPARE(TestDatabase::recordCount(), 4);
        QString id;
        // The new id is not known beforehand, so it is found by name. The comparison is for
        // equality, which leaves out "José Teste Antigo", and VIS-1 is excluded by its id.
        for (const AccessRecord &record : std::as_const(accessRecords)) {
            if (record.nome == QStringLiteral("José Teste") && record.id != QLatin1String("VIS-1"))
                id = record.id;
        }
        QVERIFY(!id.isEmpty());
        // One query reads five columns. concat_ws skips nulls, so a missing value would shorten
        // the text and fail the comparison.
        QCOMPARE(TestDatabase::column(
                     QStringLiteral("concat_ws('|', telefone, email, placa, modelo, status)"), id)
                     .toString(),
                 QStringLiteral("(11) 98765-4321|vis-1@exemplo.com|ABC-1D23|Modelo de VIS-1|"
                                "AUTHORIZED"));
        // Opened at 10:05:42, the editor holds 10:05:00 while "before" is 10:05:41. Less 60
        // seconds that is 10:04:41, so the entry passes.
        const QDateTime entry =
            TestDatabase::column(QStringLiteral("data_entrada"), id).toDateTime();
        // The minute of the opening: the editor shows no seconds.
        QVERIFY2(entry > before.addSecs(-60) && entry <= QDateTime::currentDateTime(),
                 qPrintable(entry.toString(Qt::ISODate)));
        // No exit time is stored: the new visit is open.
        QVERIFY(TestDatabase::column(QStringLiteral("data_saida"), id).isNull());
        // Decoded from the stored bytes, so this checks what reached the database and not what the
        // form held.
        const QImage photo =
            QImage::fromData(TestDatabase::column(QStringLiteral("imagem"), id).toByteArray());
        QCOMPARE(photo.size(), QSize(64, 48));
        QVERIFY(nearColour(centreOf(photo), Qt::red));
        // The last visit is as it was.
        QCOMPARE(TestDatabase::column(QStringLiteral("data_entrada::text"), QStringLiteral("VIS-1"))
                     .toString(),
                 QStringLiteral("2026-03-01 08:00:00"));
    }
};

// Runs the private slots in the order they are declared and feeds a test from the slot of the same
// name ending in _data. The class has Q_OBJECT inside a .cpp, which is why the moc output is
// included after it.
QTEST_MAIN(TestVisitorRecall)
#include "tst_visitorrecall.moc"
