#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "registration/RegistrationDialog.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(AccessRecord)

using namespace RegistrationText;

namespace {

const QString redBorder = QStringLiteral("border: 1px solid red;");
const QString captureRedBorder = QStringLiteral("border: 2px solid red;");
const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A frame over pixels that its source keeps writing into, as a camera driver's buffer would be.
struct BorrowedFrame {
    BorrowedFrame(QSize size, QColor colour)
        : bytes(size_t(size.width()) * 3 * size_t(size.height()))
        , image(bytes.data(), size.width(), size.height(), size.width() * 3, QImage::Format_RGB888)
    {
        paint(colour);
    }
    void paint(QColor colour)
    {
        for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
            bytes[i] = uchar(colour.red());
            bytes[i + 1] = uchar(colour.green());
            bytes[i + 2] = uchar(colour.blue());
        }
    }
    std::vector<uchar> bytes;
    QImage image;
};

// The background the style sheet gives the button, taken from the rendered widget.
QColor buttonColour(QPushButton *button)
{
    return button->grab().toImage().pixelColor(8, button->height() / 2);
}

bool sameColour(QColor a, QColor b)
{
    return a.rgb() == b.rgb();
}

// A stored visit as an edit opens it; its name is one the name field would not let through.
AccessRecord storedRecord()
{
    return RecordBuilder(4321, QStringLiteral("2024-03-01 08:15:30"))
        .id(QStringLiteral("#TX-4321"))
        .name(QStringLiteral("Visitante 2-B"))
        .left(QStringLiteral("2024-03-01 09:45:00"))
        .status(QStringLiteral("DENIED"))
        .photo(flat(QSize(320, 240), Qt::blue));
}

} // namespace

class TestRegistrationDialog : public QObject {
    Q_OBJECT

    // A new-record dialog for each test, as the operator meets it; an edit builds its own.
    std::unique_ptr<RegistrationDialog> dialog;
    std::unique_ptr<RegistrationForm> form;
    QDateTime openedFrom, openedTo;

private slots:
    void init()
    {
        openedFrom = QDateTime::currentDateTime();
        dialog = std::make_unique<RegistrationDialog>();
        openedTo = QDateTime::currentDateTime();
        form = std::make_unique<RegistrationForm>(dialog.get());
    }

    void cleanup()
    {
        form.reset();
        dialog.reset();
    }

    void newDialogStartsEmptyAndLive()
    {
        QVERIFY(form->complete());
        QCOMPARE(dialog->windowTitle(), newTitle);
        QCOMPARE(form->preview->text(), waiting);
        QVERIFY(form->preview->pixmap().isNull());
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        QCOMPARE(form->phone->text(), QStringLiteral("() -"));
        QCOMPARE(form->phone->displayText(), QStringLiteral("(__) _____-____"));
        for (QLineEdit *edit : {form->name, form->email, form->plate, form->model})
            QVERIFY(edit->text().isEmpty());

        const QDateTime entry = form->entry->dateTime();
        QVERIFY2(entry >= openedFrom.addMSecs(-999) && entry <= openedTo,
                 qPrintable(entry.toString(Qt::ISODateWithMs)));
        QCOMPARE(entry.secsTo(form->exit->dateTime()), 3600);
    }

    void editDialogShowsTheRecord_data()
    {
        QTest::addColumn<AccessRecord>("record");
        QTest::addColumn<bool>("photoHeld");
        // Invalid: the editor is expected at its opening value.
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");

        const AccessRecord full = storedRecord();
        QTest::newRow("with photo")
            << full << true << QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30))
            << QDateTime(QDate(2024, 3, 1), QTime(9, 45));
        AccessRecord noPhoto = full;
        noPhoto.imagem = QImage();
        noPhoto.data_saida.clear();
        QTest::newRow("no photo, no exit")
            << noPhoto << false << QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)) << QDateTime();
        AccessRecord placeholder = full;
        placeholder.imagem = RecordFormat::placeholderPhoto();
        placeholder.data_entrada = QStringLiteral("2024-03-01T08:15");
        QTest::newRow("placeholder photo, unparseable entry")
            << placeholder << true << QDateTime() << QDateTime(QDate(2024, 3, 1), QTime(9, 45));
    }

    void editDialogShowsTheRecord()
    {
        QFETCH(AccessRecord, record);
        QFETCH(bool, photoHeld);
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        const QImage photo = record.imagem;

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
        if (entry.isValid())
            QCOMPARE(shownEntry, entry);
        else
            QVERIFY(shownEntry >= before && shownEntry <= after);
        if (exit.isValid()) {
            QCOMPARE(shownExit, exit);
        } else {
            QVERIFY(shownExit >= before.addSecs(3600) && shownExit <= after.addSecs(3600));
        }

        if (photoHeld) {
            QCOMPARE(shown.capture->text(), retakeText);
            QCOMPARE(shown.capture->objectName(), QStringLiteral("BtnCaptureRetake"));
            QVERIFY(sameColour(shown.previewColour(), centreOf(photo)));
        } else {
            QCOMPARE(shown.capture->text(), captureText);
            QCOMPARE(shown.capture->objectName(), QStringLiteral("BtnCapture"));
            QCOMPARE(shown.preview->text(), waiting);
        }

        const AccessRecord out = edit.getRecord();
        QCOMPARE(out.id, QStringLiteral("#TX-4321"));
        QCOMPARE(out.nome, QStringLiteral("Visitante 2-B"));
        QCOMPARE(out.status, QStringLiteral("AUTHORIZED"));
        QCOMPARE(out.data_entrada, shownEntry.toString(dateFormat));
        QCOMPARE(out.data_saida, shownExit.toString(dateFormat));
        QCOMPARE(out.imagem, photoHeld ? photo : QImage());
    }

    void liveFrameFitsThePreview_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("640x480 fills it") << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("1280x720 keeps its aspect") << QSize(1280, 720) << QSize(320, 180);
        QTest::newRow("160x120 grows") << QSize(160, 120) << QSize(320, 240);
    }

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
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QColor blueButton = buttonColour(form->capture);
        QVERIFY(sameColour(blueButton, QColor(QStringLiteral("#1f6feb"))));

        BorrowedFrame camera(QSize(640, 480), Qt::red);
        dialog->updateLiveFeed(camera.image);
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), undoText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCaptureRetake"));
        QVERIFY(sameColour(buttonColour(form->capture), QColor(QStringLiteral("#da3633"))));
        QPointer<QGraphicsEffect> firstEffect = form->preview->graphicsEffect();
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(firstEffect.data()));

        // The camera reuses its buffer and sends more frames: the photo and preview stay put.
        camera.paint(Qt::green);
        dialog->updateLiveFeed(camera.image);
        dialog->updateLiveFeed(flat(QSize(640, 480), Qt::yellow));
        QVERIFY(sameColour(centreOf(dialog->getRecord().imagem), Qt::red));
        QCOMPARE(dialog->getRecord().imagem.size(), QSize(640, 480));
        QVERIFY(sameColour(form->previewColour(), Qt::red));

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
        QVERIFY(form->preview->graphicsEffect());
        QVERIFY(firstEffect.isNull());
    }

    void captureBeforeAnyFrameDoesNothing()
    {
        QTest::mouseClick(form->capture, Qt::LeftButton);
        QCOMPARE(form->capture->text(), captureText);
        QCOMPARE(form->capture->objectName(), QStringLiteral("BtnCapture"));
        QCOMPARE(form->preview->text(), waiting);
        QVERIFY(!form->preview->graphicsEffect());
        QVERIFY(dialog->getRecord().imagem.isNull());
    }

    void editedPhotoDroppedWithoutFrames()
    {
        const AccessRecord record = storedRecord();
        RegistrationDialog edit(nullptr, &record);
        const RegistrationForm shown(&edit);
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), captureText);
        QVERIFY(edit.getRecord().imagem.isNull());
        // No frame has come since: there is nothing to capture.
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), captureText);
        edit.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QTest::mouseClick(shown.capture, Qt::LeftButton);
        QCOMPARE(shown.capture->text(), undoText);
    }

    void nameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain letters and blanks")
            << QStringLiteral("Visitante Um") << QStringLiteral("Visitante Um");
        QTest::newRow("accented letters")
            << QStringLiteral("Ação Última Öç") << QStringLiteral("Ação Última Öç");
        QTest::newRow("range ends") << QStringLiteral("ÀÿÞß") << QStringLiteral("ÀÿÞß");
        QTest::newRow("multiplication and division signs")
            << QStringLiteral("a×b÷c") << QStringLiteral("a×b÷c");
        QTest::newRow("digits") << QStringLiteral("Visitante 2") << QStringLiteral("Visitante ");
        QTest::newRow("apostrophe")
            << QStringLiteral("Olho d'Água") << QStringLiteral("Olho dÁgua");
        QTest::newRow("hyphen") << QStringLiteral("Bem-vindo") << QStringLiteral("Bemvindo");
        QTest::newRow("outside the Latin-1 letters")
            << QStringLiteral("aŸbĀc@") << QStringLiteral("abc");
    }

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

    void phoneField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QString() << QStringLiteral("() -");
        QTest::newRow("full number")
            << QStringLiteral("11987654321") << QStringLiteral("(11) 98765-4321");
        QTest::newRow("part of a number") << QStringLiteral("119") << QStringLiteral("(11) 9-");
        QTest::newRow("letters refused") << QStringLiteral("ab") << QStringLiteral("() -");
        QTest::newRow("too many digits")
            << QStringLiteral("119876543210") << QStringLiteral("(11) 98765-4321");
    }

    void phoneField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        typeText(form->phone, typed);
        QCOMPARE(form->phone->text(), text);
        QCOMPARE(dialog->getRecord().telefone, text);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("nameMarked");
        QTest::addColumn<bool>("emailMarked");
        QTest::addColumn<bool>("captureMarked");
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
        row("both, in any order, at sign last", "Visitante Um", "exemplo.com@", true, true, false,
            false, false);
        row("empty e-mail", "Visitante Um", "", true, true, false, false, false);
        row("blank name", "   ", "a@b.c", true, true, false, false, false);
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

        ModalAnswerer answerer;
        QStringList seen;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            if (photo) {
                dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
                QTest::mouseClick(form->capture, Qt::LeftButton);
            }
            typeText(form->name, name);
            typeText(form->email, email);
            QTest::mouseClick(form->save, Qt::LeftButton);
            seen << form->name->styleSheet() << form->email->styleSheet()
                 << form->capture->styleSheet();
            // A refused save leaves the dialog open: the operator gives up on it.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Queued in every case, so that a box where none belongs is answered and seen.
        answerer.click(QStringLiteral("Entendi"));

        const int result = dialog->exec();
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.pending(), emailMarked ? 0 : 1);
        QCOMPARE(result == QDialog::Accepted, accepted);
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
            QCOMPARE(rec.nome, name);
            QCOMPARE(rec.email, email);
        }
    }

    // Markings pile up over failed saves; only a valid e-mail clears its own.
    void markingsStayUntilTheDialogCloses()
    {
        ModalAnswerer answerer;
        bool checked = false;
        answerer.thenOrClose([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(dialog.get()));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->name->styleSheet(), redBorder);

            typeText(form->name, QStringLiteral("Visitante Um"));
            typeText(form->email, QStringLiteral("visitante@exemplo"));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->email->styleSheet(), redBorder);
            QCOMPARE(form->name->styleSheet(), redBorder);

            typeText(form->email, QStringLiteral(".com"));
            QTest::mouseClick(form->save, Qt::LeftButton);
            QCOMPARE(form->email->styleSheet(), QString());
            QCOMPARE(form->capture->styleSheet(), captureRedBorder);
            QVERIFY(dialog->isVisible());

            dialog->updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form->capture, Qt::LeftButton);
            QCOMPARE(form->capture->styleSheet(), captureRedBorder);
            QCOMPARE(form->name->styleSheet(), redBorder);
            checked = true;
            QTest::mouseClick(form->save, Qt::LeftButton);
            // Should the save be refused after all, the result below tells.
            if (dialog->isVisible())
                dialog->reject();
        });
        answerer.click(QStringLiteral("Entendi"));

        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QVERIFY(checked);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(dialog->getRecord().email, QStringLiteral("visitante@exemplo.com"));
    }

    void escapeRejectsWithoutChecks()
    {
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            typeText(form->email, QStringLiteral("invalido"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(form->name->styleSheet(), QString());
        QCOMPARE(form->email->styleSheet(), QString());
    }

    void newRecordIsAssembledFromTheForm()
    {
        dialog->updateLiveFeed(flat(QSize(640, 480), QColor(10, 120, 230)));
        QTest::mouseClick(form->capture, Qt::LeftButton);
        typeText(form->name, QStringLiteral("  Visitante Um  "));
        typeText(form->phone, QStringLiteral("1198765"));
        typeText(form->email, QStringLiteral(" Visitante@Exemplo.COM "));
        typeText(form->plate, QStringLiteral(" abc1d23"));
        typeText(form->model, QStringLiteral("Carro Teste "));
        form->entry->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        form->exit->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));

        // The id comes from the moment of assembly, not from the opening.
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > opened + 5; }));
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        const AccessRecord rec = dialog->getRecord();
        const qint64 to = QDateTime::currentMSecsSinceEpoch();

        const qint64 drawn = drawnAfter(rec.id, from);
        QVERIFY2(drawn >= 0 && drawn <= to - from, qPrintable(rec.id));
        QCOMPARE(rec.nome, QStringLiteral("  Visitante Um  "));
        QCOMPARE(rec.telefone, QStringLiteral("(11) 98765-"));
        QCOMPARE(rec.email, QStringLiteral(" Visitante@Exemplo.COM "));
        QCOMPARE(rec.placa, QStringLiteral(" abc1d23"));
        QCOMPARE(rec.modelo, QStringLiteral("Carro Teste "));
        QCOMPARE(rec.data_entrada, QStringLiteral("2024-02-29 23:59:58"));
        QCOMPARE(rec.data_saida, QStringLiteral("2024-03-01 00:00:05"));
        QCOMPARE(rec.status, QStringLiteral("AUTHORIZED"));
        QCOMPARE(rec.imagem, flat(QSize(640, 480), QColor(10, 120, 230)));
    }
};

QTEST_MAIN(TestRegistrationDialog)
#include "tst_registrationdialog.moc"
