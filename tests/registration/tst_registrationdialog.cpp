#include "DialogForm.h"
#include "ModalAnswerer.h"
#include "registration/RegistrationDialog.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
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
// A dialog the steps leave open (a failed check) is closed after them, without the question
// that closing a changed form asks.
void operate(ModalAnswerer &answerer, QDialog &dialog, std::function<void()> steps)
{
    answerer.then([&answerer, &dialog, steps](QWidget *modal) {
        if (modal != &dialog)
            answerer.problems << QStringLiteral("expected the registration dialog");
        QTimer::singleShot(0, &dialog, [&dialog, steps] {
            steps();
            if (dialog.isVisible())
                dialog.done(QDialog::Rejected);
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
        QTest::newRow("multiplication and division signs refused") << "a×b÷c"
                                                                   << "abc";
        QTest::newRow("digits") << "Visitante 2"
                                << "Visitante ";
        QTest::newRow("apostrophe") << "Olho d'Água"
                                    << "Olho d'Água";
        QTest::newRow("hyphen") << "Bem-vindo"
                                << "Bem-vindo";
        QTest::newRow("letters outside Latin-1, no at sign") << "aŸbĀc@"
                                                             << "aŸbĀc";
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

    // Only the question about discarding what was typed, none of the save checks.
    void escapeRejectsWithoutChecks()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            typeText(form.email, QStringLiteral("invalido"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        answerer.click(QStringLiteral("Descartar"));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Descartar Cadastro"));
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

    void realNamesCanBeTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hyphen, apostrophe, accent") << "Ana-Maria D'Ávila"
                                                    << "Ana-Maria D'Ávila";
        QTest::newRow("typographic apostrophe") << "Visitante D’Ávila"
                                                << "Visitante D’Ávila";
        QTest::newRow("Latin Extended-A") << "Łukasz"
                                          << "Łukasz";
        QTest::newRow("precomposed Vietnamese") << "Nguyễn"
                                                << "Nguyễn";
        // e, combining circumflex, combining tilde: kept as typed, not composed.
        QTest::newRow("combining marks")
            << QStringLiteral("Nguye\u0302\u0303n") << QStringLiteral("Nguye\u0302\u0303n");
        QTest::newRow("full stops") << "Visitante J. R. Teste"
                                    << "Visitante J. R. Teste";
        QTest::newRow("Greek") << "Επισκέπτης"
                               << "Επισκέπτης";
        QTest::newRow("Cyrillic") << "Посетитель"
                                  << "Посетитель";
        QTest::newRow("Han") << "访客"
                             << "访客";
        QTest::newRow("Arabic") << "زائر"
                                << "زائر";
        QTest::newRow("Devanagari with vowel signs") << "आगंतुक"
                                                     << "आगंतुक";
        QTest::newRow("multiplication and division signs") << "Visitante ×÷"
                                                           << "Visitante ";
        QTest::newRow("digits of any script") << "Visitante 2٣३"
                                              << "Visitante ";
        QTest::newRow("number letters and symbols") << "Visitante Ⅳ③@#_+&%$"
                                                    << "Visitante ";
        QTest::newRow("quotes and brackets") << "Visitante \"(<b>)\""
                                             << "Visitante b";
    }

    // Typed key by key; what is shown is what the record carries.
    void realNamesCanBeTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        RegistrationDialog dialog;
        const Form form(&dialog);
        typeText(form.name, typed);
        QCOMPARE(form.name->text(), shown);
        QCOMPARE(dialog.getRecord().nome, shown);
    }

    void fieldsStopAtTheirColumnLength_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("unit");
        QTest::newRow("nome") << "name" << 100 << "Ção ";
        QTest::newRow("email") << "email" << 100 << "a.b@";
        QTest::newRow("placa") << "plate" << 20 << "AB1-";
        QTest::newRow("modelo") << "model" << 50 << "Sedã ";
    }

    // Typed or pasted, a text stops at its column's length; exactly that length is taken whole.
    void fieldsStopAtTheirColumnLength()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(QString, unit);
        RegistrationDialog dialog;
        const Form form(&dialog);
        QLineEdit *edit = field == QLatin1String("name")    ? form.name
                          : field == QLatin1String("email") ? form.email
                          : field == QLatin1String("plate") ? form.plate
                                                            : form.model;
        QString longer;
        while (longer.size() < length + 7)
            longer += unit;
        const QString exact = longer.left(length);

        typeText(edit, exact);
        QCOMPARE(edit->text(), exact);
        typeText(edit, QStringLiteral("xyz"));
        QCOMPARE(edit->text(), exact);

        edit->clear();
        typeText(edit, longer);
        QCOMPARE(edit->text(), exact);

        edit->clear();
        QGuiApplication::clipboard()->setText(longer);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), exact);

        // Pasted into the middle of a text near the limit: only what fits goes in.
        edit->clear();
        typeText(edit, exact.left(length - 3));
        edit->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(unit.left(1).repeated(5));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text().size(), qsizetype(length));
        QCOMPARE(edit->text(), exact.left(2) + unit.left(1).repeated(3) + exact.mid(2, length - 5));
    }

    // A stored text longer than the field allows (an older database) is shown and kept whole.
    void storedTextsLongerThanTheFieldsStayWhole()
    {
        AccessRecord record = storedRecord();
        record.nome = QStringLiteral("Visitante ").repeated(12);
        record.placa = QStringLiteral("ABC1D23-").repeated(3);
        RegistrationDialog dialog(nullptr, &record);
        const Form form(&dialog);
        QCOMPARE(form.name->text(), record.nome);
        QCOMPARE(form.plate->text(), record.placa);
        QCOMPARE(dialog.getRecord().nome, record.nome);
        QCOMPARE(dialog.getRecord().placa, record.placa);
    }

    void enterSaves_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("in the name field") << "name"
                                           << "Visitante Um" << true;
        QTest::newRow("in the phone field") << "phone"
                                            << "Visitante Um" << true;
        QTest::newRow("in the e-mail field") << "email"
                                             << "Visitante Um" << true;
        QTest::newRow("in the model field") << "model"
                                            << "Visitante Um" << true;
        QTest::newRow("in the entry date") << "entry"
                                           << "Visitante Um" << true;
        QTest::newRow("on the capture button") << "capture"
                                               << "Visitante Um" << true;
        QTest::newRow("empty name: the checks still apply") << "name"
                                                            << "" << false;
        QTest::newRow("empty name, on the capture button") << "capture"
                                                           << "" << false;
    }

    // Enter is the Save button, wherever the focus is: never the capture button, so a second
    // Enter cannot drop the photo.
    void enterSaves()
    {
        QFETCH(QString, focus);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        RegistrationDialog dialog;
        const Form form(&dialog);
        QVERIFY(form.save->isDefault());
        QVERIFY(!form.capture->autoDefault());
        QVERIFY(!form.cancel->autoDefault());

        ModalAnswerer answerer;
        bool stillOpen = false;
        bool photoAfterEnter = false;
        operate(answerer, dialog, [&] {
            dialog.updateLiveFeed(flat(QSize(640, 480), Qt::red));
            QTest::mouseClick(form.capture, Qt::LeftButton);
            typeText(form.name, name);
            QWidget *target = focus == QLatin1String("name")    ? form.name
                              : focus == QLatin1String("phone") ? form.phone
                              : focus == QLatin1String("email") ? form.email
                              : focus == QLatin1String("model") ? form.model
                              : focus == QLatin1String("entry") ? static_cast<QWidget *>(form.entry)
                                                                : form.capture;
            target->setFocus();
            // Twice: the first saves or marks the name; the second must not drop the photo.
            QTest::keyClick(target, Qt::Key_Return);
            if (dialog.isVisible())
                QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
            stillOpen = dialog.isVisible();
            photoAfterEnter = !dialog.getRecord().imagem.isNull();
        });
        const int result = dialog.exec();
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(result == QDialog::Accepted, accepted);
        QCOMPARE(stillOpen, !accepted);
        QVERIFY(photoAfterEnter);
        QCOMPARE(form.capture->text(), undoText);
        QCOMPARE(form.name->styleSheet(), accepted ? QString() : redBorder);
        if (accepted)
            QCOMPARE(dialog.getRecord().nome, name);
    }

    void closingAChangedFormAsks_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("answer"); // empty: Escape on the question

        QTest::newRow("new, unchanged, Escape") << false << "none"
                                                << "Escape"
                                                << "-";
        QTest::newRow("new, unchanged, close button") << false << "none"
                                                      << "close"
                                                      << "-";
        QTest::newRow("new, unchanged, Cancelar") << false << "none"
                                                  << "Cancelar"
                                                  << "-";
        QTest::newRow("new, typed and erased, Escape") << false << "erased"
                                                       << "Escape"
                                                       << "-";
        QTest::newRow("edit, unchanged, Escape") << true << "none"
                                                 << "Escape"
                                                 << "-";
        QTest::newRow("edit, unchanged, close button") << true << "none"
                                                       << "close"
                                                       << "-";
        QTest::newRow("edit, unchanged, Cancelar") << true << "none"
                                                   << "Cancelar"
                                                   << "-";

        QTest::newRow("new, name, Escape, Descartar") << false << "name"
                                                      << "Escape"
                                                      << "Descartar";
        QTest::newRow("new, phone, close button, Descartar") << false << "phone"
                                                             << "close"
                                                             << "Descartar";
        QTest::newRow("new, e-mail, Cancelar, Continuar Editando") << false << "email"
                                                                   << "Cancelar"
                                                                   << "Continuar Editando";
        QTest::newRow("new, plate, Escape, Escape on the question") << false << "plate"
                                                                    << "Escape"
                                                                    << "";
        QTest::newRow("new, entry date, Cancelar, Descartar") << false << "entry"
                                                              << "Cancelar"
                                                              << "Descartar";
        QTest::newRow("new, photo taken, close button, Continuar Editando") << false << "photo"
                                                                            << "close"
                                                                            << "Continuar Editando";
        QTest::newRow("edit, model, Cancelar, Descartar") << true << "model"
                                                          << "Cancelar"
                                                          << "Descartar";
        QTest::newRow("edit, exit date, Escape, Continuar Editando") << true << "exit"
                                                                     << "Escape"
                                                                     << "Continuar Editando";
        QTest::newRow("edit, photo dropped, close button, Descartar") << true << "photo"
                                                                      << "close"
                                                                      << "Descartar";
        QTest::newRow("edit, name, close button, Escape on the question") << true << "name"
                                                                          << "close"
                                                                          << "";
    }

    // Escape, the close button and "Cancelar" ask before a changed form is thrown away.
    void closingAChangedFormAsks()
    {
        QFETCH(bool, edit);
        QFETCH(QString, change);
        QFETCH(QString, route);
        QFETCH(QString, answer);
        const bool asks = answer != QLatin1String("-");
        const bool discards = answer == QLatin1String("Descartar") || !asks;

        const AccessRecord record = storedRecord();
        RegistrationDialog dialog(nullptr, edit ? &record : nullptr);
        const Form form(&dialog);
        const auto snapshot = [&form, &dialog] {
            const AccessRecord rec = dialog.getRecord();
            return QVariantList{rec.nome,
                                rec.telefone,
                                rec.email,
                                rec.placa,
                                rec.modelo,
                                rec.data_entrada,
                                rec.data_saida,
                                rec.imagem.cacheKey(),
                                form.capture->text()};
        };

        ModalAnswerer answerer;
        bool openAfterRoute = false;
        QVariantList before;
        QVariantList after;
        QStringList sheets;
        operate(answerer, dialog, [&] {
            if (change == QLatin1String("name") || change == QLatin1String("erased"))
                typeText(form.name, QStringLiteral("Outro"));
            if (change == QLatin1String("erased")) {
                for (int i = 0; i < 5; ++i)
                    QTest::keyClick(form.name, Qt::Key_Backspace);
            }
            if (change == QLatin1String("phone"))
                typeText(form.phone, QStringLiteral("11"));
            if (change == QLatin1String("email"))
                typeText(form.email, QStringLiteral("x"));
            if (change == QLatin1String("plate"))
                typeText(form.plate, QStringLiteral("ABC"));
            if (change == QLatin1String("model"))
                typeText(form.model, QStringLiteral(" Novo"));
            if (change == QLatin1String("entry"))
                form.entry->setDateTime(form.entry->dateTime().addSecs(-60));
            if (change == QLatin1String("exit"))
                form.exit->setDateTime(form.exit->dateTime().addSecs(60));
            if (change == QLatin1String("photo")) {
                dialog.updateLiveFeed(flat(QSize(640, 480), Qt::red));
                QTest::mouseClick(form.capture, Qt::LeftButton);
            }
            before = snapshot();
            if (route == QLatin1String("Escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (route == QLatin1String("close"))
                dialog.close();
            else
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            openAfterRoute = dialog.isVisible();
            after = snapshot();
        });
        if (asks) {
            answerer.then([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                answerer.boxes << ModalAnswerer::describe(box);
                for (QAbstractButton *button : box->buttons())
                    sheets << button->styleSheet();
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

        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(openAfterRoute, !discards);
        if (!discards)
            QCOMPARE(after, before);

        if (!asks) {
            QVERIFY(answerer.boxes.isEmpty());
            return;
        }
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Descartar Cadastro"));
        QCOMPARE(box.text,
                 QStringLiteral("Os dados digitados serão perdidos. Deseja descartar o cadastro?"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons,
                 (QStringList{QStringLiteral("Descartar"), QStringLiteral("Continuar Editando")}));
        QCOMPARE(box.parentTitle, dialog.windowTitle());
        QCOMPARE(sheets, (QStringList{QStringLiteral("background-color: #da3633; color: white;"),
                                      QStringLiteral("background-color: #30363d; color: #c9d1d9; "
                                                     "border: 1px solid #8b949e;")}));
    }

    void previewTellsTheCameraState()
    {
        RegistrationDialog dialog;
        const Form form(&dialog);
        dialog.setCameraAvailable(false);
        QCOMPARE(form.preview->text(), QStringLiteral("Câmera indisponível"));
        dialog.setCameraAvailable(true);
        QCOMPARE(form.preview->text(), waiting);

        // A record's photo stays on view; once dropped, no frame will replace it.
        const AccessRecord record = storedRecord();
        RegistrationDialog editing(nullptr, &record);
        const Form edited(&editing);
        editing.setCameraAvailable(false);
        QVERIFY(sameColour(previewColour(edited), Qt::blue));
        QTest::mouseClick(edited.capture, Qt::LeftButton);
        QCOMPARE(edited.capture->text(), captureText);
        QVERIFY(edited.preview->pixmap().isNull());
        QCOMPARE(edited.preview->text(), QStringLiteral("Câmera indisponível"));
    }

    void savingWithoutCamera_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("answer"); // empty: Escape on the question
        QTest::addColumn<bool>("accepted");
        QTest::newRow("camera: the photo is required") << true << false << "-" << false;
        QTest::newRow("no camera, Salvar sem Foto") << false << false << "Salvar sem Foto" << true;
        QTest::newRow("no camera, Cancelar") << false << false << "Cancelar" << false;
        QTest::newRow("no camera, Escape") << false << false << "" << false;
        QTest::newRow("no camera, edit, photo dropped, Salvar sem Foto")
            << false << true << "Salvar sem Foto" << true;
    }

    void savingWithoutCamera()
    {
        QFETCH(bool, camera);
        QFETCH(bool, edit);
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        const bool asks = answer != QLatin1String("-");

        const AccessRecord record = storedRecord();
        RegistrationDialog dialog(nullptr, edit ? &record : nullptr);
        dialog.setCameraAvailable(camera);
        const Form form(&dialog);
        ModalAnswerer answerer;
        bool openAfterSave = false;
        QString nameAfterSave;
        operate(answerer, dialog, [&] {
            if (edit)
                QTest::mouseClick(form.capture, Qt::LeftButton);
            else
                typeText(form.name, QStringLiteral("Visitante Sem Foto"));
            typeText(form.email, QStringLiteral("a@b.c"));
            QTest::mouseClick(form.save, Qt::LeftButton);
            openAfterSave = dialog.isVisible();
            nameAfterSave = form.name->text();
        });
        if (asks)
            answerer.click(answer);

        const int result = dialog.exec();
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(result == QDialog::Accepted, accepted);
        QCOMPARE(openAfterSave, !accepted);
        QCOMPARE(nameAfterSave,
                 edit ? QStringLiteral("Visitante 2-B") : QStringLiteral("Visitante Sem Foto"));
        QCOMPARE(form.capture->styleSheet(), camera ? captureRedBorder : QString());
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
        if (accepted)
            QVERIFY(dialog.getRecord().imagem.isNull());
    }
};

QTEST_MAIN(TestRegistrationDialog)
#include "tst_registrationdialog.moc"
