// Departures by reading the pass: a video-file camera showing a rendered pass lets its visitor
// out once the operator agrees, and a barcode reader's typed code does the same through the
// search field; a forged pass changes nothing.
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "pass/PassCode.h"
#include "pass/ui/PassLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString visitId = QStringLiteral("#TX-777001");

QString passContent()
{
    QByteArray secret;
    QString error;
    if (!PassCode::loadSecret(&secret, &error))
        qWarning("no secret: %s", qPrintable(error));
    return PassCode::content(visitId, secret);
}

// The card-sized pass held up before the camera, on a grey background.
QImage frameWithPass(const QString &content)
{
    PassLayout::Pass pass;
    pass.name = QStringLiteral("Visitante Com Crachá");
    pass.entry = QStringLiteral("2027-01-03 08:00:00");
    pass.validUntil = QDateTime(QDate(2027, 1, 3), QTime(23, 59));
    pass.code = visitId;
    pass.condominium = QStringLiteral("Condomínio Teste");
    pass.qrContent = content;
    const QImage card = PassLayout::render(PassLayout::Size::Card, pass, 150);
    QImage frame(640, 480, QImage::Format_RGB888);
    frame.fill(QColor(90, 90, 90));
    QPainter painter(&frame);
    const QImage shown = card.scaledToHeight(460, Qt::SmoothTransformation);
    painter.drawImage((frame.width() - shown.width()) / 2, 10, shown);
    return frame;
}

} // namespace

class TestPassReading : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    void storeOpenVisit()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2027-01-03 08:00:00"))
                                    .id(visitId)
                                    .name(QStringLiteral("Visitante Com Crachá")));
    }

    QString statusNow() const
    {
        return TestDatabase::column(QStringLiteral("status"), visitId).toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestDatabase::useOwnDatabase(QStringLiteral("zt_passreading"));
        QVERIFY(TestDatabase::connect());
    }

    void init() { TestDatabase::reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // "📷 Ler Crachá" over a camera that shows the pass: the visit found, the question asked,
    // the departure stored, and the window goes on reading.
    void theCameraReadsThePass()
    {
        storeOpenVisit();
        const QString video = dir.filePath(QStringLiteral("pass.avi"));
        QVERIFY(TestVideo::write(video, QList<QImage>(90, frameWithPass(passContent()))));
        TestVideo::useAsCamera(video);
        WindowFixture f;
        QVERIFY(QTest::qWaitFor(
            [&] { return f.window->cameraState() == Zandrel::CameraState::Ready; }, 10000));
        QString status;
        QString shownName;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *reader) {
                QCOMPARE(reader->windowTitle(), QStringLiteral("Ler Crachá"));
                auto *line = reader->findChild<QLabel *>(QStringLiteral("ReaderStatus"));
                QTRY_VERIFY_WITH_TIMEOUT(!line->text().isEmpty(), 10000);
                status = line->text();
                shownName = reader->findChild<QLabel *>(QStringLiteral("ReaderVisitName"))->text();
                QVERIFY(DialogFields::click(reader, QStringLiteral("Fechar")));
            })
            .click(QStringLiteral("Registrar Saída"));
        // F6, as the window's shortcut takes it.
        QVERIFY(f.show());
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_F6);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.value(0).text,
                 QStringLiteral("Registrar a saída de Visitante Com Crachá?"));
        QCOMPARE(status, QStringLiteral("Saída registrada: Visitante Com Crachá."));
        QCOMPARE(shownName, QStringLiteral("Visitante Com Crachá"));
        QCOMPARE(statusNow(), QStringLiteral("FINALIZADO"));
        TestVideo::useNoCamera();
    }

    // A barcode reader types the pass's content and Enter into the search field: the same
    // question, the same departure; a forged one is told and changes nothing.
    void theBarcodeReadersTypedCode_data()
    {
        QTest::addColumn<bool>("forged");
        QTest::addColumn<bool>("leftElsewhere");
        QTest::newRow("the pass") << false << false;
        QTest::newRow("a forged pass") << true << false;
        QTest::newRow("let out at another desk meanwhile") << false << true;
    }

    void theBarcodeReadersTypedCode()
    {
        QFETCH(bool, forged);
        QFETCH(bool, leftElsewhere);
        storeOpenVisit();
        TestVideo::useNoCamera();
        WindowFixture f;
        // This desk's list still shows the visitor inside.
        if (leftElsewhere)
            QVERIFY(TestDatabase::exec(
                QStringLiteral("UPDATE ControleAcesso SET status = 'FINALIZADO', data_saida = "
                               "'2027-01-03 09:00:00'")));
        QString content = passContent();
        if (forged)
            content.chop(2);
        auto *search = f.window->findChild<QLineEdit *>(QStringLiteral("SearchField"));
        ModalAnswerer answerer;
        if (forged || leftElsewhere)
            answerer.click(QStringLiteral("Entendi"));
        else
            answerer.click(QStringLiteral("Registrar Saída"));
        QTest::keyClicks(search, content);
        QTest::keyClick(search, Qt::Key_Return);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.value(0).text,
                 forged          ? QStringLiteral("Crachá inválido")
                 : leftElsewhere ? QStringLiteral("Visitante Com Crachá já saiu "
                                                  "(2027-01-03 09:00:00).")
                                 : QStringLiteral("Registrar a saída de Visitante Com Crachá?"));
        QCOMPARE(statusNow(), forged ? QStringLiteral("AUTHORIZED") : QStringLiteral("FINALIZADO"));
        QVERIFY(search->text().isEmpty());
    }
};

QTEST_MAIN(TestPassReading)
#include "tst_passreading.moc"
