// The visitor's pass: its QR code signed under the condominium's secret, forgeries refused, and
// the pass rendered for each size read back by the same library that wrote it.
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "pass/PassCode.h"
#include "pass/ui/PassDialog.h"
#include "pass/ui/PassLayout.h"
#include "codes/ui/Codes.h"
#include "schema/Schema.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// Tests the visitor's pass from its signed text up to the dialogs that offer it. The first tests
// work on PassCode and PassLayout alone: content signs a visit's code, render draws it, and
// Codes::read and PassCode::verify take it back. The later ones need the test database, which
// holds the secret, the settings and the visits, and they drive the window with answers queued in
// a ModalAnswerer before the click. They change shared tables, so each that stores a visit or
// opens the window resets the database first.
Q_DECLARE_METATYPE(PassLayout::Size)

namespace {

// Both the signed content and the checks use this fixed key, so the signature and rendering tests
// do not depend on the secret kept in the database. It is 48 bytes long, as is the wrong key
// below, which must therefore fail by its bytes and not by its length.
const QByteArray secret = QByteArrayLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

// A complete pass for the rendering test. The size is not set here, because render takes it as an
// argument.
PassLayout::Pass visitPass()
{
    PassLayout::Pass pass;
    // Strongly red on purpose: red 200 against green 40 is what lets the rendering test tell a
    // coloured photo from a grey one.
    pass.photo = flat(QSize(320, 240), QColor(200, 40, 40));
    pass.name = QStringLiteral("José da Conceição Teste");
    pass.destination = QStringLiteral("Bloco A · 101");
    pass.host = QStringLiteral("Ana Souza");
    pass.entry = QStringLiteral("2027-01-03 14:30:00");
    pass.validUntil = QDateTime(QDate(2027, 1, 3), QTime(23, 59));
    pass.code = QStringLiteral("#TX-482913");
    pass.condominium = QStringLiteral("Condomínio Teste");
    // Signs pass.code, so it has to come after that field is filled.
    pass.qrContent = PassCode::content(pass.code, secret);
    return pass;
}

} // namespace

class TestPass : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database is named before connecting, so that the connection goes to this test's own
        // one.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_pass"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // The code's signature holds for the visit it names under the secret it was made with, and
    // for nothing else.
    void signatureHoldsAndForgeriesFail_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("visit");
        const QString good = PassCode::content(QStringLiteral("#TX-482913"), secret);
        // Only the visit's code is swapped; the signature is still the one made for the code
        // ending in 913.
        QString otherVisit = good;
        otherVisit.replace(QStringLiteral("#TX-482913"), QStringLiteral("#TX-482914"));
        QString changedSignature = good;
        // Picks a letter that differs from the last one whatever it was: A becomes B, and anything
        // else becomes A.
        changedSignature[changedSignature.size() - 1] =
            changedSignature.back() == u'A' ? u'B' : u'A';
        QTest::newRow("as made") << good << secret << "#TX-482913";
        // A reader may end its text with a line break, so verify has to accept the content with
        // one after it.
        QTest::newRow("read with a blank after it") << good + u'\n' << secret << "#TX-482913";
        QTest::newRow("another visit, same signature") << otherVisit << secret << "";
        QTest::newRow("a signature changed") << changedSignature << secret << "";
        QTest::newRow("another condominium's secret") << good << QByteArray(48, 'x') << "";
        QTest::newRow("no signature") << "ZANDREL1;#TX-482913;" << secret << "";
        QTest::newRow("a plain visit code") << "#TX-482913" << secret << "";
        // An empty key must refuse even a content that was properly signed.
        QTest::newRow("no secret") << good << QByteArray() << "";
    }

    void signatureHoldsAndForgeriesFail()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, key);
        QFETCH(QString, visit);
        const std::optional<QString> verified = PassCode::verify(content, key);
        // A refusal carries no value and is compared as an empty string, which is why the forged
        // rows expect "".
        QCOMPARE(verified.value_or(QString()), visit);
    }

    // Each size laid out, its QR code read back from the picture and verified; on the thermal
    // roll the photo prints in grey.
    void renderedForEachSizeReadsBack_data()
    {
        // The enum can be a column because it is declared as a metatype above.
        QTest::addColumn<PassLayout::Size>("size");
        QTest::addColumn<int>("dpi");
        QTest::newRow("thermal roll, 203 dpi") << PassLayout::Size::Thermal80 << 203;
        QTest::newRow("card, 300 dpi") << PassLayout::Size::Card << 300;
        QTest::newRow("A6, 150 dpi") << PassLayout::Size::A6 << 150;
    }

    void renderedForEachSizeReadsBack()
    {
        QFETCH(PassLayout::Size, size);
        QFETCH(int, dpi);
        const PassLayout::Pass pass = visitPass();
        const QImage image = PassLayout::render(size, pass, dpi);
        const QSizeF mm = PassLayout::pageMillimetres(size);
        // Millimetres become pixels through 25.4 mm to the inch: a width of 105 mm at 150 dpi
        // gives 620 pixels.
        QCOMPARE(image.width(), qRound(mm.width() / 25.4 * dpi));
        const QString read = Codes::read(image, Codes::Kind::Qr);
        QCOMPARE(read, pass.qrContent);
        QCOMPARE(PassCode::verify(read, secret).value_or(QString()), pass.code);
        // The photo's middle, in the photo's band under the two title lines.
        bool coloured = false;
        // Walks down one column of pixels, a quarter of the way across, between an eighth and a
        // third of the height. Grey has equal red and green, so a single pixel where they differ
        // proves colour. Moving the photo in the layout means moving this band.
        for (int y = image.height() / 8; y < image.height() / 3; ++y) {
            const QRgb pixel = image.pixel(image.width() / 4, y);
            coloured = coloured || qRed(pixel) != qGreen(pixel);
        }
        QCOMPARE(coloured, size != PassLayout::Size::Thermal80);
    }

    // The set-up makes the secret once; a set-up again keeps it, and the desks read it.
    void theSetUpMakesTheSecretOnce()
    {
        QByteArray first;
        QString error;
        QVERIFY2(PassCode::loadSecret(&first, &error), qPrintable(error));
        QCOMPARE(first.size(), 64);
        QSqlDatabase db = QSqlDatabase::database();
        // Runs the set-up a second time on a database that already has its secret; a new one would
        // make the passes already printed fail their check.
        QVERIFY2(Schema::upgrade(db, {}, &error), qPrintable(error));
        QByteArray again;
        QVERIFY(PassCode::loadSecret(&again, &error));
        QCOMPARE(again, first);
    }

    // From the details panel: the selected visit's pass, saved as a PDF through the file dialog;
    // a denied attempt has none.
    void thePanelsButtonSavesThePass()
    {
        TestDatabase::reset();
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2027-01-03 14:30:00")));
        WindowFixture f;
        auto *button = qobject_cast<QPushButton *>(
            DialogFields::button(f.window.get(), QStringLiteral("🖨️ Imprimir Crachá")));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cracha.pdf"));
        ModalAnswerer answerer;
        // The answers are queued in the order the windows open: the pass, the file dialog that
        // "Salvar PDF" brings up, then the message after saving.
        answerer
            .thenOrClose([&](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("Crachá do Visitante"));
                QVERIFY(
                    !modal->findChild<QLabel *>(QStringLiteral("PassPreview"))->pixmap().isNull());
                QVERIFY(DialogFields::click(modal, QStringLiteral("Salvar PDF")));
                QVERIFY(DialogFields::click(modal, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *files) { QVERIFY(DialogFields::saveFileAs(files, path)); })
            .click(QStringLiteral("Entendi"));
        QTest::mouseClick(button, Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so an empty or wrongly written file fails here.
        QVERIFY(pdf.read(5) == "%PDF-");
        TestDatabase::exec(QStringLiteral("UPDATE ControleAcesso SET status = 'DENIED'"));
        // The window loaded the visit before the update, so it has to read it again before the
        // button can follow the new status.
        QVERIFY(f.reload());
        QVERIFY(!button->isEnabled());
    }

    // The pass follows the settings: the condominium's name, the size offered first, and the
    // hours after the entry it holds, or the end of the visit's day.
    void thePassFollowsTheSettings()
    {
        TestDatabase::reset();
        const AccessRecord visit = RecordBuilder(1, QStringLiteral("2027-01-03 14:30:00"));
        TestDatabase::insertRow(visit);
        PassLayout::Pass pass;
        QString error;
        // Read before any setting is stored, so these values are the defaults.
        QVERIFY2(PassDialog::passOf(visit, &pass, &error), qPrintable(error));
        QCOMPARE(pass.condominium, QStringLiteral("Condomínio"));
        QCOMPARE(pass.validUntil, QDateTime(QDate(2027, 1, 3), QTime(23, 59)));
        QCOMPARE(pass.size, 0);
        for (const auto &[key, value] :
             {std::pair{"nome_condominio", "Residencial Teste"}, std::pair{"cracha_tamanho", "1"},
              std::pair{"cracha_validade_horas", "4"}})
            QVERIFY(TestDatabase::exec(
                QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, :v)"),
                {{QStringLiteral(":k"), QString::fromLatin1(key)},
                 {QStringLiteral(":v"), QString::fromUtf8(value)}}));
        QVERIFY2(PassDialog::passOf(visit, &pass, &error), qPrintable(error));
        QCOMPARE(pass.condominium, QStringLiteral("Residencial Teste"));
        // Entry at 14:30 plus the 4 hours stored above gives 18:30, in place of the day's end at
        // 23:59.
        QCOMPARE(pass.validUntil, QDateTime(QDate(2027, 1, 3), QTime(18, 30)));
        PassDialog dialog(pass);
        // This size is the paper chosen in the dialog, not the widget's size in pixels.
        QCOMPARE(dialog.size(), PassLayout::Size::Card);
        // Checked with the secret read from the database, which passOf signs with; the local
        // variable hides the constant at the top.
        QCOMPARE(PassCode::verify(pass.qrContent,
                                  [] {
                                      QByteArray secret;
                                      QString ignored;
                                      PassCode::loadSecret(&secret, &ignored);
                                      return secret;
                                  }())
                     .value_or(QString()),
                 visit.id);
    }

    // The success box of a registration offers the pass beside "Entendi", which stays what
    // Enter answers.
    void theSuccessBoxOffersThePass()
    {
        TestDatabase::reset();
        WindowFixture f;
        QString passTitle;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                typeText(form.name, QStringLiteral("Visitante Com Crachá"));
                QTest::mouseClick(form.save, Qt::LeftButton);
            })
            .click(QStringLiteral("Salvar sem Foto"))
            .click(QStringLiteral("🖨️ Imprimir Crachá"))
            .thenOrClose([&](QWidget *modal) {
                passTitle = modal->windowTitle();
                QVERIFY(DialogFields::click(modal, QStringLiteral("Fechar")));
            });
        f.clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        // The list holds message boxes and not the form, so index 0 is the question about the
        // missing photo and index 1 the success box.
        QCOMPARE(answerer.boxes.value(1).title, QStringLiteral("Sucesso"));
        QStringList buttons = answerer.boxes.value(1).buttons;
        // Sorted because the order of buttons in a message box can differ between platforms.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Entendi"),
                                       QStringLiteral("🖨️ Imprimir Crachá")}));
        QCOMPARE(passTitle, QStringLiteral("Crachá do Visitante"));
    }
};

QTEST_MAIN(TestPass)
#include "tst_pass.moc"
