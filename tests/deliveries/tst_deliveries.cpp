// Parcels at the gatehouse, as the desk uses "📦 Encomendas": received by typed code and by a
// USB reader's keystrokes with the window kept open, handed over several at once, returned, the
// overdue colour at its edge, and a handover from a desk whose list was stale.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "codes/ui/Codes.h"
#include "database/Settings.h"
#include "deliveries/DeliveryStore.h"
#include "deliveries/ParcelCode.h"
#include "deliveries/ui/DeliveriesDialog.h"
#include "deliveries/ui/ParcelLabel.h"
#include "mainwindow/Zandrel.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace DialogFields;

namespace {

// Text of the button that closes the application's message boxes; tests that expect such a box
// hand it to ModalAnswerer::click().
const QString entendi = QStringLiteral("Entendi");

// The database assigns the ids when init() inserts the units, so a test asks for them by block and
// number instead of assuming a value.
int unitId(const QString &block, const QString &number)
{
    return TestDatabase::scalar(QStringLiteral("SELECT id FROM Unidades WHERE bloco = :b AND "
                                               "numero = :n"),
                                {{QStringLiteral(":b"), block}, {QStringLiteral(":n"), number}})
        .toInt();
}

// A parcel received this many minutes ago, in SQL as another desk would have stored it.
int parcel(const QString &code, const QString &block, qint64 minutesAgo = 0)
{
    // The unit number follows from the block: "A" means 101, and any other block is looked up as
    // 201. Only the two units made by init() can therefore receive parcels here. The state is not
    // given, so the table's own default makes the parcel AGUARDANDO.
    const int id = TestDatabase::scalar(
                       QStringLiteral("INSERT INTO Encomendas (unidade, codigo, transportadora, "
                                      "recebida_por) VALUES (:u, :c, 'Correios', 'admin') "
                                      "RETURNING id"),
                       {{QStringLiteral(":u"),
                         unitId(block, block == QLatin1String("A") ? QStringLiteral("101")
                                                                   : QStringLiteral("201"))},
                        {QStringLiteral(":c"), code}})
                       .toInt();
    // The arrival time is moved back in a second statement, run as owner. With 0 the parcel keeps
    // the time the insertion gave it. Only integers go into the text, so nothing needs quoting.
    if (minutesAgo > 0)
        TestDatabase::execAsOwner(QStringLiteral("UPDATE Encomendas SET recebida_em = now() - "
                                                 "make_interval(mins => %1) WHERE id = %2")
                                      .arg(minutesAgo)
                                      .arg(id));
    // The id lets a caller go on to alter the parcel, or to build and look up its label.
    return id;
}

// State and its explanation in one string to compare: "RETIRADA|Ana Souza", "DEVOLVIDA|" with the
// reason, or "AGUARDANDO|" with nothing after the bar. The taker's name wins over the return
// reason when both are set. The code should belong to one parcel only, as a single value is read.
QString stateOf(const QString &code)
{
    return TestDatabase::scalar(QStringLiteral("SELECT estado || '|' || COALESCE("
                                               "retirada_por_nome, motivo_devolucao, '') FROM "
                                               "Encomendas WHERE codigo = :c"),
                                {{QStringLiteral(":c"), code}})
        .toString();
}

// Found by object name, since the text changes with the number of parcels waiting.
QPushButton *deliveriesButton(const WindowFixture &f)
{
    return f.window->findChild<QPushButton *>(QStringLiteral("BtnDeliveries"));
}

// A carrier's code as zxing writes it, black on white, in whole pixels per module.
QImage codeImage(ZXing::BarcodeFormat format, const QString &text, int width, int height)
{
    ZXing::MultiFormatWriter writer(format);
    // Blank border around the code; a reader needs that quiet zone to tell where the code begins
    // and ends.
    writer.setMargin(10);
    const ZXing::BitMatrix modules = writer.encode(text.toStdString(), width, height);
    // The image takes its size from the matrix and not from the arguments, because the writer may
    // give back more than was asked when the code needs it.
    QImage image(modules.width(), modules.height(), QImage::Format_RGB888);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x)
            image.setPixelColor(x, y, modules.get(x, y) ? Qt::black : Qt::white);
    }
    return image;
}

// A label held up before the camera: the picture on a grey background, in 640 × 480 frames.
QList<QImage> framesShowing(const QImage &label)
{
    QImage frame(640, 480, QImage::Format_RGB888);
    // The grey fill also initialises the pixels, which a new QImage leaves undefined.
    frame.fill(QColor(90, 90, 90));
    QPainter painter(&frame);
    // Wider labels shrink to 600 pixels, which leaves 20 pixels of grey at each side of the 640.
    // Smaller ones are drawn as they are: 480 × 140 lands at (80, 170). Only the width is limited,
    // so a label taller than the frame is cut at top and bottom.
    const QImage shown = label.width() > 600 ? label.scaledToWidth(600) : label;
    painter.drawImage((frame.width() - shown.width()) / 2, (frame.height() - shown.height()) / 2,
                      shown);
    // Painting has to end before the frame is copied into the list.
    painter.end();
    // Ninety entries of one picture. QImage shares its pixels between copies, so the list costs
    // the memory of a single frame.
    return QList<QImage>(90, frame);
}

// Codes of the rows selected in the dialog's table. Column 3 holds the code, and selectedRows()
// reports only rows selected across their whole width.
QStringList selectedCodes(QWidget *dialog)
{
    auto *table = dialog->findChild<QTableView *>();
    QStringList codes;
    for (const QModelIndex &row : table->selectionModel()->selectedRows(3))
        codes << row.data().toString();
    // Sorted so that a comparison does not depend on the order in which the rows were selected.
    codes.sort();
    return codes;
}

// Keeps the event loop running for up to ten seconds while the camera starts, and gives false if
// it is not ready by then.
bool cameraReady(const WindowFixture &f)
{
    return QTest::qWaitFor([&] { return f.window->cameraState() == Zandrel::CameraState::Ready; },
                           10000);
}

} // namespace

// Most tests drive the real window: they insert parcels, open a WindowFixture, queue their answers
// in a ModalAnswerer and only then click the sidebar button, because that click returns once the
// dialogs are closed. The first answer handles the parcel list. A click inside it that opens
// another dialog runs the next answer before returning, so the lines after such a click see the
// result. What the answers capture is checked once the click on the sidebar has returned.
class TestDeliveries : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The database is chosen before the connection is made, so the tests work in their own one.
    // Having no camera is the starting state, and a test that needs one sets it and restores this
    // state when it ends.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestDatabase::useOwnDatabase(QStringLiteral("zt_deliveries"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // Runs before each test and each data row, so parcels, settings and audit rows from one do not
    // reach the next. The insert returns the new unit ids to the same statement, which gives each
    // unit one resident: Ana Souza in A 101 and Bruno Lima in B 201.
    void init()
    {
        TestDatabase::reset();
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101'), ('B', '201') "
            "RETURNING id, bloco) INSERT INTO Moradores (unidade, nome) SELECT id, "
            "CASE bloco WHEN 'A' THEN 'Ana Souza' ELSE 'Bruno Lima' END FROM u")));
    }

    // Typed, then read by a USB reader (the code and Enter): two parcels in a row, the window
    // kept open with the unit and the carrier; the caption counts them.
    void receivedByTypingAndByAReader()
    {
        // The session belongs to "user", and the check on recebida_por below expects that name on
        // both parcels.
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        // With nothing waiting the caption carries no number, not "(0)".
        QCOMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas"));
        QString note;
        QStringList listed;
        ModalAnswerer answerer;
        bool cameraButtons = true;
        QString picture;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Encomendas"));
                // Returns only after the receiving form has closed, so the rows read next already
                // hold both parcels.
                QVERIFY(click(dialog, QStringLiteral("➕ Receber")));
                listed = rows(dialog->findChild<QTableView *>());
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                // No camera: its buttons are off, and typing and readers work as ever.
                cameraButtons = button(form, QStringLiteral("📷 Ler Código"))->isEnabled() ||
                                button(form, QStringLiteral("📷 Fotografar"))->isEnabled();
                picture = form->findChild<QLabel *>(QStringLiteral("ParcelPhoto"))->text();
                typeText(edit(form, QStringLiteral("Unidade:")), QStringLiteral("a101"));
                // The box offers two entries although the unit has one resident, so typing the
                // unit has filled it.
                QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("ResidentBox"))->count(), 2);
                typeText(edit(form, QStringLiteral("Transportadora:")),
                         QStringLiteral("Mercado Livre"));
                typeText(edit(form, QStringLiteral("Código:")), QStringLiteral("BR123456789"));
                QVERIFY(click(form, QStringLiteral("Receber")));
                // The reader types into the field that has the focus, and Enter.
                QLineEdit *code = edit(form, QStringLiteral("Código:"));
                // Receiving a parcel empties the code but not the unit or carrier, which are not
                // typed again. Were the old code left in place, the reader's keys would be added
                // to it.
                QCOMPARE(code->text(), QString());
                QTest::keyClicks(code, QStringLiteral("ML987654321"));
                // Enter in the code field does the work of "Receber"; no button is clicked for the
                // second parcel.
                QTest::keyClick(code, Qt::Key_Return);
                // Read before the form closes, while its label still exists. It names the latest
                // parcel only.
                note = form->findChild<QLabel *>(QStringLiteral("ReceivedNote"))->text();
                QVERIFY(click(form, QStringLiteral("Fechar")));
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        // The unit was typed once, for the first parcel, so its name here shows that the form kept
        // it for the second.
        QCOMPARE(note, QStringLiteral("Recebida para Bloco A · 101: ML987654321."));
        QVERIFY(!cameraButtons);
        QCOMPARE(picture, QStringLiteral("Câmera indisponível"));
        QCOMPARE(listed.size(), 2);
        // The first parcel received is listed first. Only the start of the row is compared, up to
        // the code, so the columns after it are free to vary.
        QVERIFY2(listed.first().startsWith(QStringLiteral("Bloco A · 101||Mercado Livre|"
                                                          "BR123456789|")),
                 qPrintable(listed.first()));
        QCOMPARE(stateOf(QStringLiteral("ML987654321")), QStringLiteral("AGUARDANDO|"));
        // DISTINCT folds equal names into one, so the result is exactly "user" only if no row
        // names somebody else.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(DISTINCT recebida_por, "
                                                     "',') FROM Encomendas"))
                     .toString(),
                 QStringLiteral("user"));
        QCOMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas (2)"));
        // Each parcel received leaves an audit row of its own, even when the form stayed open
        // between them.
        QCOMPARE(AuditRows::count(AuditAction::parcelReceived), 2);
    }

    // Several parcels of one unit handed over at once to who takes them; another returned with
    // its reason.
    void handedOverTogetherAndReturned()
    {
        // The ages of 60, 30 and 10 minutes fix the order of the list: A-1, A-2, B-1. The row
        // numbers used below depend on it.
        parcel(QStringLiteral("A-1"), QStringLiteral("A"), 60);
        parcel(QStringLiteral("A-2"), QStringLiteral("A"), 30);
        parcel(QStringLiteral("B-1"), QStringLiteral("B"), 10);
        WindowFixture f;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // Rows 0 and 1 are selected together, which are A-1 and A-2. The Rows flag widens
                // the selection to full rows, whatever the last column given.
                auto *table = dialog->findChild<QTableView *>();
                // Oldest first, B-1.
                table->selectionModel()->select(
                    QItemSelection(table->model()->index(0, 0), table->model()->index(1, 5)),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                QVERIFY(click(dialog, QStringLiteral("✅ Entregar")));
                // The two parcels handed over have left the list, so B-1 has moved up to row 0,
                // the one selected next.
                QCOMPARE(rows(table).size(), 1);
                table->selectRow(0);
                QVERIFY(click(dialog, QStringLiteral("↩️ Devolver")));
                QVERIFY(rows(table).isEmpty());
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                // No object name is given, so this takes the first label found in the form. A
                // label added ahead of it would break the check.
                QCOMPARE(form->findChild<QLabel *>()->text(),
                         QStringLiteral("2 encomendas serão entregues."));
                typeText(edit(form, QStringLiteral("Retirada por:")), QStringLiteral("Ana Souza"));
                // Typed as bare digits; the audit check below expects the same number with its
                // punctuation, 529.982.247-25.
                typeText(edit(form, QStringLiteral("Documento:")), QStringLiteral("52998224725"));
                QVERIFY(click(form, QStringLiteral("Entregar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Motivo:")),
                         QStringLiteral("Destinatário desconhecido"));
                QVERIFY(click(form, QStringLiteral("Salvar")));
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        // One form was filled in, yet both parcels must carry the name of the person who took
        // them.
        for (const char *code : {"A-1", "A-2"})
            QCOMPARE(stateOf(QString::fromLatin1(code)), QStringLiteral("RETIRADA|Ana Souza"));
        QCOMPARE(stateOf(QStringLiteral("B-1")),
                 QStringLiteral("DEVOLVIDA|Destinatário desconhecido"));
        // The return of B-1 is the last thing audited, so the handover is the entry before it.
        const QJsonObject event = AuditRows::all().at(AuditRows::all().size() - 2).after();
        QCOMPARE(event.value(QStringLiteral("retirada_por")).toString(),
                 QStringLiteral("Ana Souza"));
        QCOMPARE(event.value(QStringLiteral("documento")).toString(),
                 QStringLiteral("529.982.247-25"));
    }

    // "📷 Ler Código" over a camera showing a carrier's label: the code read fills the field and
    // the reader closes; a photo taken goes with the parcel as JPEG.
    void receivedByTheCamerasReading_data()
    {
        // The format travels as an int, which QFETCH handles without the ZXing type being declared
        // to Qt's meta-type system; the test casts it back.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QSize>("size");
        // Bars need width more than height, hence 480 × 140; the QR code below is square. Both are
        // narrower than 600, so framesShowing() draws them without rescaling, which could blur
        // their modules.
        QTest::newRow("Code 128") << int(ZXing::BarcodeFormat::Code128)
                                  << QStringLiteral("BR123456789BR") << QSize(480, 140);
        QTest::newRow("QR code") << int(ZXing::BarcodeFormat::QRCode)
                                 << QStringLiteral("https://rastreio.exemplo/AB123")
                                 << QSize(300, 300);
    }

    void receivedByTheCamerasReading()
    {
        QFETCH(int, format);
        QFETCH(QString, code);
        QFETCH(QSize, size);
        const QString video = dir.filePath(QStringLiteral("label.avi"));
        // The film has to exist, and be set as the camera, before the window is created, since the
        // window starts the camera.
        QVERIFY(TestVideo::write(video, framesShowing(codeImage(ZXing::BarcodeFormat(format), code,
                                                                size.width(), size.height()))));
        TestVideo::useAsCamera(video);
        // Declared before the window, so it runs after the window is destroyed. It also runs when
        // a failed check leaves the test early, and later tests again find no camera.
        const auto noCamera = qScopeGuard([] { TestVideo::useNoCamera(); });
        WindowFixture f;
        QVERIFY(cameraReady(f));
        QString read;
        QString readerTitle;
        bool photoShown = false;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // By the time this returns, the form and the reader have both been used and
                // closed, and the list has one row to select.
                QVERIFY(click(dialog, QStringLiteral("➕ Receber")));
                // The parcel received is listed, and its photo shown once it is chosen.
                dialog->findChild<QTableView *>()->selectRow(0);
                const auto *shown = dialog->findChild<QLabel *>(QStringLiteral("ParcelPhotoShown"));
                // Both conditions count: a label can be visible with no picture, or hold a picture
                // while hidden.
                photoShown = shown->isVisible() && !shown->pixmap().isNull();
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Unidade:")), QStringLiteral("b201"));
                QVERIFY(click(form, QStringLiteral("📷 Ler Código")));
                // The click above returns after the reader has closed, so the field already holds
                // the code. The value is kept and compared at the end.
                read = edit(form, QStringLiteral("Código:"))->text();
                // The form's picture comes from the camera, so the photo is taken only once a
                // frame is on display.
                QTRY_VERIFY(
                    !form->findChild<QLabel *>(QStringLiteral("ParcelPhoto"))->pixmap().isNull());
                QVERIFY(click(form, QStringLiteral("📷 Fotografar")));
                QVERIFY(click(form, QStringLiteral("Receber")));
                QVERIFY(click(form, QStringLiteral("Fechar")));
            })
            .then([&](QWidget *reader) {
                // The title is taken first, since the reader may close at any moment. No button is
                // clicked here: if the code is not recognised within ten seconds, the check fails.
                readerTitle = reader->windowTitle();
                // It closes itself once the code is read.
                QTRY_VERIFY_WITH_TIMEOUT(!reader->isVisible(), 10000);
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(readerTitle, QStringLiteral("Ler Código"));
        QCOMPARE(read, code);
        // The parcel is stored under the very text encoded in the picture, which for the QR code
        // is the whole address.
        QCOMPARE(stateOf(code), QStringLiteral("AGUARDANDO|"));
        // The photo is a real JPEG of the frame.
        QImage photo;
        QVERIFY(photo.loadFromData(
            TestDatabase::scalar(QStringLiteral("SELECT foto FROM Encomendas WHERE codigo = :c"),
                                 {{QStringLiteral(":c"), code}})
                .toByteArray(),
            "JPG"));
        // The stored photo has the full size of the camera's frame, not that of a smaller preview.
        QCOMPARE(photo.size(), QSize(640, 480));
        QVERIFY(photoShown);
    }

    // "🧾 Imprimir Etiqueta" on the parcel chosen: its label, saved as a PDF through the file
    // dialog.
    void theLabelIsSavedFromTheList()
    {
        // This parcel is the only one, so row 0 in the list is certain to be it.
        parcel(QStringLiteral("BR1"), QStringLiteral("A"));
        WindowFixture f;
        // Lies in the test's temporary directory, which is removed with the test object.
        const QString path = dir.filePath(QStringLiteral("etiqueta.pdf"));
        QString title;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // The label is printed for the selected row, so a selection is needed before the
                // button is clicked.
                dialog->findChild<QTableView *>()->selectRow(0);
                QVERIFY(click(dialog, QStringLiteral("🧾 Imprimir Etiqueta")));
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *label) {
                title = label->windowTitle();
                QVERIFY(
                    !label->findChild<QLabel *>(QStringLiteral("LabelPreview"))->pixmap().isNull());
                // Leads to two more windows, answered by the next two steps in order: the file
                // dialog, then the message saying where the file was saved. "Fechar" is clicked
                // after both.
                QVERIFY(click(label, QStringLiteral("Salvar PDF")));
                QVERIFY(click(label, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *files) { QVERIFY(saveFileAs(files, path)); })
            .click(entendi);
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(title, QStringLiteral("Etiqueta da Encomenda"));
        // The message shows the path with the platform's own separators, so the expected text
        // converts it too.
        QCOMPARE(answerer.boxes.value(0).text,
                 QStringLiteral("A etiqueta foi salva em %1.").arg(QDir::toNativeSeparators(path)));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The first five bytes are the signature of a PDF, which tells a real document from an
        // empty or wrongly typed file.
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // A shelf label's QR code selects its parcel for the handover, read by the camera or typed by
    // a USB reader into the search, beside those read before, also when the list showed another
    // search; a label of a parcel already handed over is told, and selects nothing.
    void theLabelsQrSelectsTheParcel()
    {
        // Each parcel has its part: A-1 is read by the camera, A-2 by the USB reader, A-3 is never
        // read and must stay waiting, and B-1 is already gone before the window opens.
        const int first = parcel(QStringLiteral("A-1"), QStringLiteral("A"), 60);
        const int second = parcel(QStringLiteral("A-2"), QStringLiteral("A"), 30);
        parcel(QStringLiteral("A-3"), QStringLiteral("A"), 20);
        const int gone = parcel(QStringLiteral("B-1"), QStringLiteral("B"), 10);
        // The search limits the waiting list to B-1, so this handover leaves the other three
        // alone.
        QVERIFY(DeliveryStore::handOver(
                    DeliveryStore::list(DeliveryStore::Filter::Waiting, {QStringLiteral("B-1")})
                        .parcels,
                    QStringLiteral("Bruno Lima"), QString(), QStringLiteral("admin"))
                    .ok);
        QString error;
        const std::optional<DeliveryStore::Parcel> labelled = DeliveryStore::find(first, &error);
        QVERIFY(labelled);
        // The label as printed, its QR read back.
        const QImage label = ParcelLabel::render(*labelled, 300);
        // Reading the picture directly first separates a bad label from a problem with the video
        // or the camera.
        QCOMPARE(Codes::read(label, Codes::Kind::Qr), ParcelCode::content(first));
        const QString video = dir.filePath(QStringLiteral("shelf.avi"));
        // At 560 pixels wide the label stays under the 600 limit of framesShowing(), so it is not
        // scaled a second time, and 40 pixels of grey remain at each side.
        QVERIFY(TestVideo::write(video, framesShowing(label.scaledToWidth(560))));
        TestVideo::useAsCamera(video);
        const auto noCamera = qScopeGuard([] { TestVideo::useNoCamera(); });
        WindowFixture f;
        QVERIFY(cameraReady(f));
        QString status;
        QStringList afterCamera;
        QStringList afterReader;
        QString goneNote;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // Another search on view: the label brings the waiting list back.
                typeText(dialog->findChild<QLineEdit *>(QStringLiteral("DeliverySearch")),
                         QStringLiteral("B-1"));
                // B-1 has been handed over, so among the waiting parcels the search finds none.
                // The wait allows for a search that is applied a little after the typing.
                QTRY_COMPARE(rows(dialog->findChild<QTableView *>()).size(), 0);
                // Returns when the reader has been closed by the next step; the selection is read
                // after that.
                QVERIFY(click(dialog, QStringLiteral("📷 Ler Etiqueta")));
                afterCamera = selectedCodes(dialog);
                auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("DeliverySearch"));
                // The keys are added to whatever the field holds, so this works only if reading a
                // label leaves the search empty. The "B-1" typed before must be gone by now.
                QTest::keyClicks(search, ParcelCode::content(second));
                QTest::keyClick(search, Qt::Key_Return);
                afterReader = selectedCodes(dialog);
                // The label of the parcel already handed over must change nothing in the
                // selection. The handover below confirms it, as A-1 and A-2 both go out.
                QTest::keyClicks(search, ParcelCode::content(gone));
                QTest::keyClick(search, Qt::Key_Return);
                goneNote = dialog->findChild<QLabel *>(QStringLiteral("LabelReadNote"))->text();
                QVERIFY(click(dialog, QStringLiteral("✅ Entregar")));
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .then([&](QWidget *reader) {
                QCOMPARE(reader->windowTitle(), QStringLiteral("Ler Etiqueta"));
                auto *line = reader->findChild<QLabel *>(QStringLiteral("ReaderStatus"));
                // The status stays empty until a label has been read, so any text in it ends the
                // wait.
                QTRY_VERIFY_WITH_TIMEOUT(!line->text().isEmpty(), 10000);
                status = line->text();
                // Unlike the reader in the receiving form, this one stays open after a reading and
                // has to be closed by its button.
                QVERIFY(click(reader, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Retirada por:")), QStringLiteral("Ana Souza"));
                QVERIFY(click(form, QStringLiteral("Entregar")));
            });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(status,
                 QStringLiteral("Encomenda selecionada: Bloco A · 101 — A-1 (1 selecionada(s))."));
        // The label stays in view frame after frame, and its parcel is still selected just once.
        QCOMPARE(afterCamera, QStringList{QStringLiteral("A-1")});
        QCOMPARE(afterReader, (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2")}));
        // The note ends with the time of the handover, which the test does not know, so only the
        // text before it is compared.
        QVERIFY2(goneNote.startsWith(
                     QStringLiteral("Encomenda nº %1: Retirada por Bruno Lima em ").arg(gone)),
                 qPrintable(goneNote));
        for (const char *code : {"A-1", "A-2"})
            QCOMPARE(stateOf(QString::fromLatin1(code)), QStringLiteral("RETIRADA|Ana Souza"));
        // A parcel of the same unit whose label was not read is left out of the handover.
        QCOMPARE(stateOf(QStringLiteral("A-3")), QStringLiteral("AGUARDANDO|"));
    }

    // The search over "Todas" by a unit however it is said, a resident, a carrier or part of a
    // code, each case-blind: the waiting ones first and oldest first, then the others newest
    // first.
    void searchedByUnitResidentCarrierOrCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const auto row = [](const char *name, const char *typed, const QStringList &codes) {
            QTest::newRow(name) << QString::fromUtf8(typed) << codes;
        };
        // The order follows the ages set in the test. Waiting, oldest first: A-OLD (300 minutes),
        // B-WAIT (200), A-NEW (100). Handed over, newest first: B-TAKEN (400), A-TAKEN (500).
        row("nothing typed", "", {"A-OLD", "B-WAIT", "A-NEW", "B-TAKEN", "A-TAKEN"});
        row("a unit as typed at the desk", "a101", {"A-OLD", "A-NEW", "A-TAKEN"});
        row("a unit said the other way", "101 bloco a", {"A-OLD", "A-NEW", "A-TAKEN"});
        // The test deactivates block B after its parcels arrive; they must still be found by their
        // unit.
        row("a unit deactivated since", "b201", {"B-WAIT", "B-TAKEN"});
        row("a resident in part", "bruno", {"B-WAIT", "B-TAKEN"});
        row("a carrier in part", "mercado", {"A-NEW", "B-TAKEN"});
        row("part of a code", "taken", {"B-TAKEN", "A-TAKEN"});
        row("no match", "nada disso", {});
    }

    void searchedByUnitResidentCarrierOrCode()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        // Ana is taken to have the lowest id and Bruno the highest, as init() inserts unit A ahead
        // of B. A third resident there would upset this.
        const int residentA =
            TestDatabase::scalar(QStringLiteral("SELECT min(id) FROM Moradores")).toInt();
        const int residentB =
            TestDatabase::scalar(QStringLiteral("SELECT max(id) FROM Moradores")).toInt();
        // Code, block, age in minutes and carrier. The order of insertion differs from the order
        // expected in the list, so a list sorted by id would fail.
        const QList<std::tuple<const char *, const char *, int, const char *>> parcels = {
            {"A-OLD", "A", 300, "Correios"},
            {"A-NEW", "A", 100, "Mercado Livre"},
            {"B-WAIT", "B", 200, "Amazon"},
            {"A-TAKEN", "A", 500, "Correios"},
            {"B-TAKEN", "B", 400, "Mercado Livre"}};
        for (const auto &[code, block, minutes, carrier] : parcels) {
            const int id = parcel(QLatin1String(code), QLatin1String(block), minutes);
            QVERIFY(TestDatabase::execAsOwner(
                QStringLiteral(
                    "UPDATE Encomendas SET transportadora = :t, morador = :m WHERE id = :id"),
                {{QStringLiteral(":t"), QLatin1String(carrier)},
                 {QStringLiteral(":m"), *block == 'A' ? residentA : residentB},
                 {QStringLiteral(":id"), id}}));
        }
        // The taker's name has nothing in common with the texts searched for, so a match on
        // "bruno" has to come from the resident.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE Encomendas SET estado = 'RETIRADA', retirada_por_nome = 'Quem Retirou' WHERE "
            "codigo LIKE '%-TAKEN'")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Unidades SET ativa = FALSE WHERE bloco = 'B'")));
        // The dialog is opened directly, without the main window, and is not modal, so no
        // ModalAnswerer is needed.
        DeliveriesDialog dialog(
            UserInfo{QStringLiteral("Operador"), QStringLiteral("user"), QStringLiteral("comum")});
        dialog.show();
        // Brings in the parcels already handed over, which the waiting list leaves out.
        QVERIFY(click(&dialog, QStringLiteral("Todas")));
        auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("DeliverySearch"));
        // The data rows are in lower case and are searched in upper case: "bruno" becomes "BRUNO"
        // and must still find Bruno Lima.
        search->setText(typed.toUpper());
        // Reads the list at once with the text now in the field, so the rows can be compared
        // without waiting.
        QVERIFY(dialog.reload());
        QStringList listed;
        const QAbstractItemModel *model = dialog.findChild<QTableView *>()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            listed << model->index(r, 3).data().toString();
        // Compares the order as well as the contents.
        QCOMPARE(listed, codes);
    }

    // The carriers offered: those of the latest parcels, the most used first, then the usual ones
    // not named yet, each once whatever its case.
    void theCarriersOfferedComeFromTheLatestParcels()
    {
        // Loggi is used three times, correios twice and Jadlog once, which gives the first three
        // places. "Correios" must not appear again among the usual ones, since "correios" already
        // stands for it.
        for (const char *carrier : {"Loggi", "Jadlog", "Loggi", "correios", "correios", "Loggi"}) {
            // All six parcels share one code, so each update has to go by id.
            const int id = parcel(QStringLiteral("X"), QStringLiteral("A"));
            QVERIFY(TestDatabase::execAsOwner(
                QStringLiteral("UPDATE Encomendas SET transportadora = :t WHERE id = :id"),
                {{QStringLiteral(":t"), QLatin1String(carrier)}, {QStringLiteral(":id"), id}}));
        }
        QCOMPARE(DeliveryStore::carriers(),
                 (QStringList{"Loggi", "correios", "Jadlog", "Mercado Livre", "Amazon", "Shopee",
                              "Magalu"}));
    }

    // A parcel waiting more than a week (unless the settings say otherwise) is yellow; one a
    // minute short of it is not.
    void overdueAtItsEdge()
    {
        // A week is 10080 minutes, so the two parcels are 10079 and 10081 minutes old. The first
        // crosses the limit a minute after it is inserted, so the list has to be read within that
        // time.
        parcel(QStringLiteral("NA-BORDA"), QStringLiteral("A"), 7 * 24 * 60 - 1);
        parcel(QStringLiteral("ATRASADA"), QStringLiteral("A"), 7 * 24 * 60 + 1);
        WindowFixture f;
        QStringList colours;
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *dialog) {
            const QAbstractItemModel *model = dialog->findChild<QTableView *>()->model();
            // A row without a colour of its own gives no brush, and the default QBrush is black.
            // "#000000" therefore means not marked, while "#e3b341" is the yellow.
            for (int row = 0; row < model->rowCount(); ++row)
                colours << model->index(row, 3).data().toString() + u'|' +
                               model->index(row, 3)
                                   .data(Qt::ForegroundRole)
                                   .value<QBrush>()
                                   .color()
                                   .name();
            QVERIFY(click(dialog, QStringLiteral("Fechar")));
        });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(colours, (QStringList{QStringLiteral("ATRASADA|#e3b341"),
                                       QStringLiteral("NA-BORDA|#000000")}));
    }

    // "Encomenda em atraso após" in the settings moves the edge: two days, and a parcel of three
    // is late.
    void theOverdueLimitIsASetting()
    {
        // Stored before the window is created, so the new limit is in place when the list is first
        // read.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Configuracoes (chave, valor) VALUES ('encomenda_atraso_dias', '2')")));
        // One parcel on each side of the two days, and both well inside the usual week, so yellow
        // on the first can come only from the setting.
        parcel(QStringLiteral("TRES-DIAS"), QStringLiteral("A"), 3 * 24 * 60);
        parcel(QStringLiteral("UM-DIA"), QStringLiteral("A"), 24 * 60);
        WindowFixture f;
        QStringList colours;
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *dialog) {
            const QAbstractItemModel *model = dialog->findChild<QTableView *>()->model();
            // Reads column 0, while the test at the usual limit reads column 3: the colour is not
            // confined to the code.
            for (int row = 0; row < model->rowCount(); ++row)
                colours
                    << model->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color().name();
            QVERIFY(click(dialog, QStringLiteral("Fechar")));
        });
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(colours, (QStringList{QStringLiteral("#e3b341"), QStringLiteral("#000000")}));
    }

    // A parcel received and one handed over at another desk: the sidebar's count follows at once,
    // told by the server.
    void theCaptionFollowsEveryDesk()
    {
        parcel(QStringLiteral("P1"), QStringLiteral("A"));
        WindowFixture f;
        QCOMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas (1)"));
        // A separate named connection under an operator's role stands in for the other desk, so
        // the change does not pass through the window's own code.
        QSqlDatabase other = TestDatabase::openConnection(
            QStringLiteral("zt-other-desk"), Settings::load().databaseName,
            TestAccounts::role(QStringLiteral("user")), TestDatabase::operatorPassword());
        // Created before the query, so the query is destroyed first and no longer uses the
        // connection when it is closed and removed. The false keeps database() from reopening it.
        const auto closeOther = qScopeGuard([] {
            QSqlDatabase::database(QStringLiteral("zt-other-desk"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("zt-other-desk"));
        });
        QSqlQuery query(other);
        // Selecting from Unidades inserts one parcel per unit. With two units the count goes from
        // 1 to 3.
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO Encomendas (unidade, codigo, recebida_por) "
                                           "SELECT id, 'P2', 'user' FROM Unidades")),
                 qPrintable(query.lastError().text()));
        // The waiting check keeps the event loop running, which the window needs to receive the
        // server's notice.
        QTRY_COMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas (3)"));
        // Both P2 parcels are handed over by this one statement, which takes the count from 3 back
        // to 1.
        QVERIFY(query.exec(QStringLiteral("UPDATE Encomendas SET estado = 'RETIRADA', "
                                          "retirada_por_nome = 'Ana Souza', entregue_por = 'user' "
                                          "WHERE codigo = 'P2'")));
        QTRY_COMPARE(deliveriesButton(f)->text(), QStringLiteral("📦 Encomendas (1)"));
    }

    // A visitor to a unit with parcels waiting: the details panel says how many, which the
    // visitor may take along.
    void theDetailsPanelCountsTheUnitsParcels()
    {
        // Two parcels for the visitor's unit and one for the other; a count over all units would
        // say 3.
        parcel(QStringLiteral("P1"), QStringLiteral("A"));
        parcel(QStringLiteral("P2"), QStringLiteral("A"));
        parcel(QStringLiteral("P3"), QStringLiteral("B"));
        // The visitor is in the table before the window is created, so the panel has an entry to
        // show from the start.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada, status, unidade) "
                           "SELECT '#TX-1', 'Visitante Teste', localtimestamp, 'AUTHORIZED', id "
                           "FROM Unidades WHERE bloco = 'A'")));
        WindowFixture f;
        auto *line = f.window->findChild<QLabel *>(QStringLiteral("ParcelsLine"));
        QVERIFY(line);
        QTRY_COMPARE(line->text(), QStringLiteral("📦 2 encomendas aguardando para Bloco A · 101"));
        // Asks whether the line would be seen if the window is, so the result does not depend on
        // the window being on screen.
        QVERIFY(line->isVisibleTo(f.window.get()));
    }

    // Two desks hand over the same parcel. The second, whose window read the list before the
    // first's handover, is refused and told who took it and when; its list then drops it, and
    // nothing of the parcel changes.
    void aParcelIsHandedOverOnce()
    {
        parcel(QStringLiteral("UNICA"), QStringLiteral("A"));
        WindowFixture f;
        QString otherDesk;
        ModalAnswerer answerer;
        QStringList after;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                auto *table = dialog->findChild<QTableView *>();
                // Confirms that the dialog has read the parcel as waiting before the other
                // handover takes place.
                QCOMPARE(rows(table).size(), 1);
                // Meanwhile, at the other desk.
                const StoreResult first = DeliveryStore::handOver(
                    DeliveryStore::list(DeliveryStore::Filter::Waiting).parcels,
                    QStringLiteral("Bruno Lima"), QString(), QStringLiteral("admin"));
                QVERIFY(first.ok);
                // Selects the row from the list read earlier, in which the parcel still seems to
                // be waiting.
                table->selectRow(0);
                QVERIFY(click(dialog, QStringLiteral("✅ Entregar")));
                // Taken after the refusal has been acknowledged, to see whether the list was read
                // again.
                after = rows(table);
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .thenOrClose([&](QWidget *form) {
                typeText(edit(form, QStringLiteral("Retirada por:")), QStringLiteral("Ana Souza"));
                QVERIFY(click(form, QStringLiteral("Entregar")));
            })
            .click(entendi);
        QTest::mouseClick(deliveriesButton(f), Qt::LeftButton);
        VERIFY_ALL_ANSWERED(answerer);
        // value(0) gives an empty entry when no box appeared, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(answerer.boxes.value(0).title, QStringLiteral("Encomenda Já Retirada"));
        // The time is taken from the row and formatted by the database, so the expected message
        // holds the first handover's own time, not the moment of the refusal.
        const QString handedAt =
            TestDatabase::scalar(QStringLiteral("SELECT to_char(entregue_em, 'DD/MM/YYYY "
                                                "HH24:MI') FROM Encomendas"))
                .toString();
        QCOMPARE(
            answerer.boxes.value(0).text,
            QStringLiteral("Esta encomenda já foi retirada por Bruno Lima em %1.").arg(handedAt));
        QVERIFY(after.isEmpty());
        QCOMPARE(stateOf(QStringLiteral("UNICA")), QStringLiteral("RETIRADA|Bruno Lima"));
        // The refused attempt leaves no audit row; only the first handover is counted.
        QCOMPARE(AuditRows::count(AuditAction::parcelsHandedOver), 1);
    }

    // The same at once, by two operators' own sessions: the second waits for the first's row
    // lock, then is refused by the server, which saw the parcel as the first left it.
    void twoDesksAtOnceHandItOverOnce()
    {
        parcel(QStringLiteral("UNICA"), QStringLiteral("A"));
        const QString role = TestAccounts::role(QStringLiteral("user"));
        // Each desk has its own connection, hence its own session: two updates over a single one
        // could not wait for each other.
        QSqlDatabase desk1 =
            TestDatabase::openConnection(QStringLiteral("zt-desk-1"), Settings::load().databaseName,
                                         role, TestDatabase::operatorPassword());
        QVERIFY(desk1.isOpen());
        const auto closeBoth = qScopeGuard([] {
            for (const char *name : {"zt-desk-1", "zt-desk-2"}) {
                QSqlDatabase::database(QLatin1String(name), false).close();
                QSqlDatabase::removeDatabase(QLatin1String(name));
            }
        });
        // The condition names only the code, not the state. The second update therefore still
        // finds the row after the wait, and the refusal has to come from the server rather than
        // from an update that matches nothing.
        const QString handOver = QStringLiteral(
            "UPDATE Encomendas SET estado = 'RETIRADA', entregue_por = 'user', retirada_por_nome "
            "= '%1' WHERE codigo = 'UNICA'");
        // The open transaction holds the row's lock after the update, until the commit below.
        QVERIFY(desk1.transaction());
        QSqlQuery first(desk1);
        QVERIFY2(first.exec(handOver.arg(QStringLiteral("Ana Souza"))),
                 qPrintable(first.lastError().text()));
        // Written by the second thread and read here only after join(), so it needs no lock.
        QString secondError;
        // The second update blocks until the first desk commits, so it runs in a thread of its
        // own; here it would stop the test before the commit. Its connection is opened inside the
        // thread because Qt allows a connection to be used only by the thread that created it.
        std::thread second([&] {
            QSqlDatabase desk2 = TestDatabase::openConnection(QStringLiteral("zt-desk-2"),
                                                              Settings::load().databaseName, role,
                                                              TestDatabase::operatorPassword());
            QSqlQuery query(desk2);
            // Success is recorded as "it ran", which fails the check below. An error is recorded
            // as its code, a bar and the first line of the server's message without the "ERROR:"
            // prefix.
            if (query.exec(handOver.arg(QStringLiteral("Bruno Lima"))))
                secondError = QStringLiteral("it ran");
            else
                secondError = query.lastError().nativeErrorCode() + u'|' +
                              query.lastError()
                                  .databaseText()
                                  .section(u'\n', 0, 0)
                                  .remove(QStringLiteral("ERROR:"))
                                  .trimmed();
        });
        // The second desk waits on the row.
        QTRY_VERIFY_WITH_TIMEOUT(
            TestDatabase::scalar(
                QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                               "wait_event_type = 'Lock' AND datname = current_database()"))
                    .toInt() == 1,
            10000);
        // Committed only once a session in this database is seen waiting on a lock. An earlier
        // commit could let the second update start afterwards, and the two would merely follow
        // each other.
        QVERIFY(desk1.commit());
        second.join();
        // The message ends with the time of the handover, so only its beginning is compared. The
        // name in it is the first desk's, committed while the second was waiting.
        QVERIFY2(secondError.startsWith(
                     QStringLiteral("ZE020|Esta encomenda já foi retirada por Ana Souza em ")),
                 qPrintable(secondError));
        QCOMPARE(stateOf(QStringLiteral("UNICA")), QStringLiteral("RETIRADA|Ana Souza"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestDeliveries)
#include "tst_deliveries.moc"
