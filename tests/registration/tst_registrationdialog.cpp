#include "DialogForm.h"
#include "ModalAnswerer.h"
#include "registration/RegistrationDialog.h"

#include <QDateTimeEdit>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

Q_DECLARE_METATYPE(AccessRecord)

namespace {

const QString waiting = QStringLiteral("Aguardando\nCâmera...");
const QString captureText = QStringLiteral("📸 Capturar Foto");
const QString undoText = QStringLiteral("🔄 Desfazer Captura");
const QString retakeText = QStringLiteral("🔄 Refazer Foto");
const QString redBorder = QStringLiteral("border: 1px solid red;");
const QString captureRedBorder = QStringLiteral("border: 2px solid red;");
const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Types text key by key like a keyboard would; QTest::keyClicks only takes ASCII.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const char32_t upper = c.toUpper().unicode();
        const Qt::Key key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Runs the operator's steps inside the dialog's modal loop, but outside the answerer's own
// timer, which does not fire again while an answer runs: a box the steps open gets answered too.
// A dialog the steps leave open (a failed check) is closed after them.
void operate(ModalAnswerer &answerer, QDialog &dialog, std::function<void()> steps)
{
    answerer.then([&answerer, &dialog, steps](QWidget *modal) {
        if (modal != &dialog)
            answerer.problems << QStringLiteral("expected the registration dialog");
        QTimer::singleShot(0, &dialog, [&dialog, steps] {
            steps();
            if (dialog.isVisible())
                dialog.reject();
        });
    });
}

QImage flat(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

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

QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor previewColour(const Form &form)
{
    return centreOf(form.preview->pixmap().toImage());
}

// The background the style sheet gives the button, taken from the rendered widget.
QColor buttonColour(QPushButton *button)
{
    return button->grab().toImage().pixelColor(8, button->height() / 2);
}

bool sameColour(QColor a, QColor b)
{
    return a.rgb() == b.rgb();
}

// Whether the id is "#TX-" and the number of one of the milliseconds from..to, modulo 1,000,000.
bool drawnBetween(const QString &id, qint64 fromMs, qint64 toMs)
{
    static const QRegularExpression form(QStringLiteral("^#TX-(0|[1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch match = form.match(id);
    if (!match.hasMatch())
        return false;
    const qint64 number = match.captured(1).toLongLong();
    for (qint64 t = fromMs; t <= toMs; ++t) {
        if (t % 1000000 == number)
            return true;
    }
    return false;
}

AccessRecord storedRecord()
{
    AccessRecord rec;
    rec.id = QStringLiteral("#TX-4321");
    rec.nome = QStringLiteral("Visitante 2-B");
    rec.telefone = QStringLiteral("(21) 91234-5678");
    rec.email = QStringLiteral("visitante@exemplo.com");
    rec.placa = QStringLiteral("ABC1D23");
    rec.modelo = QStringLiteral("Carro Teste");
    rec.data_entrada = QStringLiteral("2024-03-01 08:15:30");
    rec.data_saida = QStringLiteral("2024-03-01 09:45:00");
    rec.status = QStringLiteral("DENIED");
    rec.imagem = flat(QSize(320, 240), Qt::blue);
    return rec;
}

} // namespace

class TestRegistrationDialog : public QObject {
    Q_OBJECT

private slots:
    void newDialogStartsEmptyAndLive()
    {
        const QDateTime before = QDateTime::currentDateTime();
        RegistrationDialog dialog;
        const QDateTime after = QDateTime::currentDateTime();
        const Form form(&dialog);
        QVERIFY(form.complete());

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Novo Cadastro de Visitante"));
        QCOMPARE(form.preview->text(), waiting);
        QVERIFY(form.preview->pixmap().isNull());
        QCOMPARE(form.capture->text(), captureText);
        QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCapture"));
        QCOMPARE(form.phone->text(), QStringLiteral("() -"));
        QCOMPARE(form.phone->displayText(), QStringLiteral("(__) _____-____"));
        for (QLineEdit *edit : {form.name, form.email, form.plate, form.model})
            QVERIFY(edit->text().isEmpty());

        const QDateTime entry = form.entry->dateTime();
        QVERIFY2(entry >= before.addMSecs(-999) && entry <= after,
                 qPrintable(entry.toString(Qt::ISODateWithMs)));
        QCOMPARE(entry.secsTo(form.exit->dateTime()), 3600);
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

        const AccessRecord stored = record;
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
        RegistrationDialog dialog(nullptr, &record);
        const QDateTime after = QDateTime::currentDateTime();
        // The dialog keeps its own copies.
        record = AccessRecord();
        const Form form(&dialog);
        QVERIFY(form.complete());

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Atualizar Cadastro de Visitante"));
        QCOMPARE(form.name->text(), QStringLiteral("Visitante 2-B"));
        QCOMPARE(form.phone->text(), QStringLiteral("(21) 91234-5678"));
        QCOMPARE(form.email->text(), QStringLiteral("visitante@exemplo.com"));
        QCOMPARE(form.plate->text(), QStringLiteral("ABC1D23"));
        QCOMPARE(form.model->text(), QStringLiteral("Carro Teste"));
        const QDateTime shownEntry = form.entry->dateTime();
        const QDateTime shownExit = form.exit->dateTime();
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
            QCOMPARE(form.capture->text(), retakeText);
            QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCaptureRetake"));
            QVERIFY(sameColour(previewColour(form), centreOf(photo)));
        } else {
            QCOMPARE(form.capture->text(), captureText);
            QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCapture"));
            QCOMPARE(form.preview->text(), waiting);
        }

        const AccessRecord out = dialog.getRecord();
        QCOMPARE(out.id, QStringLiteral("#TX-4321"));
        QCOMPARE(out.nome, QStringLiteral("Visitante 2-B"));
        // Nothing was touched: the status is kept, and the dates come back as stored, also
        // those the editors could not show.
        QCOMPARE(out.status, QStringLiteral("DENIED"));
        QCOMPARE(out.data_entrada, stored.data_entrada);
        QCOMPARE(out.data_saida, stored.data_saida);
        if (entry.isValid())
            QCOMPARE(out.data_entrada, shownEntry.toString(dateFormat));
        if (exit.isValid())
            QCOMPARE(out.data_saida, shownExit.toString(dateFormat));
        QCOMPARE(out.imagem, photoHeld ? photo : QImage());
        QVERIFY(!dialog.photoChanged());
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
        RegistrationDialog dialog;
        const Form form(&dialog);
        dialog.updateLiveFeed(flat(frame, QColor(200, 40, 10)));
        QCOMPARE(form.preview->pixmap().size(), shown);
        QVERIFY(sameColour(previewColour(form), QColor(200, 40, 10)));
        QCOMPARE(form.capture->text(), captureText);
    }

    // Capture, later frames, retake and a second capture, in the order an operator would.
    void captureHoldsACopyUntilRetake()
    {
        RegistrationDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Form form(&dialog);
        const QColor blueButton = buttonColour(form.capture);
        QVERIFY(sameColour(blueButton, QColor(QStringLiteral("#1f6feb"))));

        BorrowedFrame camera(QSize(640, 480), Qt::red);
        dialog.updateLiveFeed(camera.image);
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), undoText);
        QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCaptureRetake"));
        QVERIFY(sameColour(buttonColour(form.capture), QColor(QStringLiteral("#da3633"))));
        QPointer<QGraphicsEffect> firstEffect = form.preview->graphicsEffect();
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(firstEffect.data()));

        // The camera reuses its buffer and sends more frames: the photo and preview stay put.
        camera.paint(Qt::green);
        dialog.updateLiveFeed(camera.image);
        dialog.updateLiveFeed(flat(QSize(640, 480), Qt::yellow));
        QVERIFY(sameColour(centreOf(dialog.getRecord().imagem), Qt::red));
        QCOMPARE(dialog.getRecord().imagem.size(), QSize(640, 480));
        QVERIFY(sameColour(previewColour(form), Qt::red));

        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), captureText);
        QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCapture"));
        QVERIFY(sameColour(buttonColour(form.capture), blueButton));
        QVERIFY(dialog.getRecord().imagem.isNull());
        // The dropped photo stays on view until the next frame.
        QVERIFY(sameColour(previewColour(form), Qt::red));
        dialog.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QVERIFY(sameColour(previewColour(form), Qt::green));

        // Capturing again installs a new effect in place of the first.
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), undoText);
        QVERIFY(sameColour(centreOf(dialog.getRecord().imagem), Qt::green));
        QVERIFY(form.preview->graphicsEffect());
        QVERIFY(firstEffect.isNull());
    }

    void captureBeforeAnyFrameDoesNothing()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), captureText);
        QCOMPARE(form.capture->objectName(), QStringLiteral("BtnCapture"));
        QCOMPARE(form.preview->text(), waiting);
        QVERIFY(!form.preview->graphicsEffect());
        QVERIFY(dialog.getRecord().imagem.isNull());
    }

    void editedPhotoDroppedWithoutFrames()
    {
        const AccessRecord record = storedRecord();
        RegistrationDialog dialog(nullptr, &record);
        const Form form(&dialog);
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), captureText);
        QVERIFY(dialog.getRecord().imagem.isNull());
        // No frame has come since: there is nothing to capture.
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), captureText);
        dialog.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QCOMPARE(form.capture->text(), undoText);
    }

    void nameField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain letters and blanks") << "Visitante Um"
                                                  << "Visitante Um";
        QTest::newRow("accented letters") << "Ação Última Öç"
                                          << "Ação Última Öç";
        QTest::newRow("range ends") << "ÀÿÞß"
                                    << "ÀÿÞß";
        QTest::newRow("multiplication and division signs") << "a×b÷c"
                                                           << "a×b÷c";
        QTest::newRow("digits") << "Visitante 2"
                                << "Visitante ";
        QTest::newRow("apostrophe") << "Olho d'Água"
                                    << "Olho dÁgua";
        QTest::newRow("hyphen") << "Bem-vindo"
                                << "Bemvindo";
        QTest::newRow("outside the Latin-1 letters") << "aŸbĀc@"
                                                     << "abc";
    }

    void nameField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        RegistrationDialog dialog;
        const Form form(&dialog);
        typeText(form.name, typed);
        QCOMPARE(form.name->text(), shown);
        // Emptying it again is allowed while typing.
        form.name->selectAll();
        QTest::keyClick(form.name, Qt::Key_Backspace);
        QCOMPARE(form.name->text(), QString());
    }

    void phoneField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << ""
                                 << "() -";
        QTest::newRow("full number") << "11987654321"
                                     << "(11) 98765-4321";
        QTest::newRow("part of a number") << "119"
                                          << "(11) 9-";
        QTest::newRow("letters refused") << "ab"
                                         << "() -";
        QTest::newRow("too many digits") << "119876543210"
                                         << "(11) 98765-4321";
    }

    void phoneField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        RegistrationDialog dialog;
        const Form form(&dialog);
        typeText(form.phone, typed);
        QCOMPARE(form.phone->text(), text);
        QCOMPARE(dialog.getRecord().telefone, text);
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

        QTest::newRow("empty name, bad e-mail: only the name")
            << ""
            << "semarroba" << true << false << true << false << false;
        QTest::newRow("at sign without a full stop")
            << "Visitante Um"
            << "visitante@exemplo" << true << false << false << true << false;
        QTest::newRow("full stop without an at sign")
            << "Visitante Um"
            << "visitante.exemplo" << true << false << false << true << false;
        QTest::newRow("both, in any order, at sign last")
            << "Visitante Um"
            << "exemplo.com@" << true << true << false << false << false;
        QTest::newRow("empty e-mail") << "Visitante Um"
                                      << "" << true << true << false << false << false;
        QTest::newRow("blank name") << "   "
                                    << "a@b.c" << true << true << false << false << false;
        QTest::newRow("valid, no photo") << "Visitante Um"
                                         << "a@b.c" << false << false << false << false << true;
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

        RegistrationDialog dialog;
        const Form form(&dialog);
        ModalAnswerer answerer;
        QStringList seen;
        operate(answerer, dialog, [&] {
            if (photo) {
                dialog.updateLiveFeed(flat(QSize(640, 480), Qt::red));
                QTest::mouseClick(form.capture, Qt::LeftButton);
            }
            typeText(form.name, name);
            typeText(form.email, email);
            QTest::mouseClick(form.save, Qt::LeftButton);
            seen << form.name->styleSheet() << form.email->styleSheet()
                 << form.capture->styleSheet();
        });
        // Queued in every case, so that a box where none belongs is answered and seen.
        answerer.click(QStringLiteral("Entendi"));

        const int result = dialog.exec();
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.pending(), emailMarked ? 0 : 1);
        QCOMPARE(result == QDialog::Accepted, accepted);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0), nameMarked ? redBorder : QString());
        QCOMPARE(seen.at(1), emailMarked ? redBorder : QString());
        QCOMPARE(seen.at(2), captureMarked ? captureRedBorder : QString());

        if (emailMarked) {
            QCOMPARE(answerer.boxes.size(), 1);
            const ModalAnswerer::SeenBox &box = answerer.boxes.first();
            QCOMPARE(box.title, QStringLiteral("E-mail Inválido"));
            QCOMPARE(box.text, QStringLiteral("Por favor, digite um endereço de e-mail válido."));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.parentTitle, QStringLiteral("Novo Cadastro de Visitante"));
        } else {
            QVERIFY(answerer.boxes.isEmpty());
        }
        if (accepted) {
            const AccessRecord rec = dialog.getRecord();
            QCOMPARE(rec.nome, name);
            QCOMPARE(rec.email, email);
        }
    }

    // Markings pile up over failed saves; only a valid e-mail clears its own.
    void markingsStayUntilTheDialogCloses()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        ModalAnswerer answerer;
        bool checked = false;
        operate(answerer, dialog, [&] {
            QTest::mouseClick(form.save, Qt::LeftButton);
            QCOMPARE(form.name->styleSheet(), redBorder);

            typeText(form.name, QStringLiteral("Visitante Um"));
            typeText(form.email, QStringLiteral("visitante@exemplo"));
            QTest::mouseClick(form.save, Qt::LeftButton);
            QCOMPARE(form.email->styleSheet(), redBorder);
            QCOMPARE(form.name->styleSheet(), redBorder);

            typeText(form.email, QStringLiteral(".com"));
            QTest::mouseClick(form.save, Qt::LeftButton);
            QCOMPARE(form.email->styleSheet(), QString());
            QCOMPARE(form.capture->styleSheet(), captureRedBorder);
            QVERIFY(dialog.isVisible());

            dialog.updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form.capture, Qt::LeftButton);
            QCOMPARE(form.capture->styleSheet(), captureRedBorder);
            QCOMPARE(form.name->styleSheet(), redBorder);
            checked = true;
            QTest::mouseClick(form.save, Qt::LeftButton);
        });
        answerer.click(QStringLiteral("Entendi"));

        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QVERIFY(checked);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(dialog.getRecord().email, QStringLiteral("visitante@exemplo.com"));
    }

    void escapeRejectsWithoutChecks()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            typeText(form.email, QStringLiteral("invalido"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(form.name->styleSheet(), QString());
        QCOMPARE(form.email->styleSheet(), QString());
    }

    void newRecordIsAssembledFromTheForm()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        dialog.updateLiveFeed(flat(QSize(640, 480), QColor(10, 120, 230)));
        QTest::mouseClick(form.capture, Qt::LeftButton);
        typeText(form.name, QStringLiteral("  Visitante Um  "));
        typeText(form.phone, QStringLiteral("1198765"));
        typeText(form.email, QStringLiteral(" Visitante@Exemplo.COM "));
        typeText(form.plate, QStringLiteral(" abc1d23"));
        typeText(form.model, QStringLiteral("Carro Teste "));
        form.entry->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        form.exit->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));

        // The id comes from the moment of assembly, not from the opening.
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > opened + 5; }));
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        const AccessRecord rec = dialog.getRecord();
        const qint64 to = QDateTime::currentMSecsSinceEpoch();

        QVERIFY2(drawnBetween(rec.id, from, to), qPrintable(rec.id));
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
        QFETCH(QString, change);
        QFETCH(QString, field);
        QFETCH(QString, value);
        AccessRecord stored = storedRecord();
        stored.telefone = QStringLiteral("+351 912345678");
        stored.data_entrada = QStringLiteral("0001-01-01 00:00:00");
        stored.data_saida = QString();
        RegistrationDialog dialog(nullptr, &stored);
        const Form form(&dialog);
        const QString shownPhone = form.phone->text();
        QCOMPARE(shownPhone, QStringLiteral("(35) 19123-4567"));
        QCOMPARE(form.entry->date(), form.entry->minimumDate());

        const auto retype = [](QLineEdit *edit, const QString &text) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            typeText(edit, text);
        };
        if (change == QLatin1String("name"))
            retype(form.name, value);
        else if (change == QLatin1String("phone"))
            retype(form.phone, QStringLiteral("21987654321"));
        else if (change == QLatin1String("phone back")) {
            retype(form.phone, QStringLiteral("11"));
            retype(form.phone, QStringLiteral("35191234567"));
        } else if (change == QLatin1String("plate"))
            retype(form.plate, value);
        else if (change == QLatin1String("entry"))
            form.entry->setDateTime(QDateTime::fromString(value, dateFormat));
        else if (change == QLatin1String("exit"))
            form.exit->setDateTime(QDateTime::fromString(value, dateFormat));
        if (change == QLatin1String("phone back"))
            QCOMPARE(form.phone->text(), shownPhone);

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
        const AccessRecord out = dialog.getRecord();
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

    void photoChangedOnlyByTheCamera()
    {
        RegistrationDialog fresh;
        QVERIFY(fresh.photoChanged());

        const AccessRecord stored = storedRecord();
        RegistrationDialog dialog(nullptr, &stored);
        const Form form(&dialog);
        QVERIFY(!dialog.photoChanged());
        dialog.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QVERIFY(!dialog.photoChanged());
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QVERIFY(dialog.photoChanged());
        dialog.updateLiveFeed(flat(QSize(640, 480), Qt::green));
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QVERIFY(dialog.photoChanged());
        QVERIFY(sameColour(centreOf(dialog.getRecord().imagem), Qt::green));

        AccessRecord noPhoto = stored;
        noPhoto.imagem = QImage();
        RegistrationDialog live(nullptr, &noPhoto);
        QVERIFY(!live.photoChanged());
        live.updateLiveFeed(flat(QSize(640, 480), Qt::red));
        QTest::mouseClick(Form(&live).capture, Qt::LeftButton);
        QVERIFY(live.photoChanged());
    }
};

QTEST_MAIN(TestRegistrationDialog)
#include "tst_registrationdialog.moc"
