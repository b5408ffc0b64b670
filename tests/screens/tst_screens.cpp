// Each window in a fixed state, rendered on the offscreen platform and compared with its
// reference picture in tests/screens/reference. scripts/update-references.sh writes them anew.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "ReferenceImage.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/ui/OperatorsDialog.h"
#include "app/MessageBox.h"
#include "audit/AuditChain.h"
#include "audit/ui/AuditDialog.h"
#include "deliveries/ui/DeliveriesDialog.h"
#include "deliveries/ui/ParcelLabelDialog.h"
#include "deliveries/ui/ReceiveForm.h"
#include "expected/ui/ExpectedDialog.h"
#include "login/LoginDialog.h"
#include "login/PasswordDialog.h"
#include "mainwindow/DeskClock.h"
#include "pass/PassCode.h"
#include "pass/ui/PassDialog.h"
#include "privacy/ui/DataSubjectDialog.h"
#include "privacy/ui/SettingsDialog.h"
#include "registration/RegistrationDialog.h"
#include "restrictions/ui/RestrictionsDialog.h"
#include "setup/ui/SetupDialog.h"
#include "storage/VisitStatus.h"
#include "units/UnitImport.h"
#include "units/ui/UnitsDialog.h"
#include "visitors/VisitContext.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <algorithm>
#include <functional>

namespace {

// The macro must expand to a string literal, set by the build. main builds the platform and font
// configuration paths from this before QApplication exists, and TestScreens finds its reference
// pictures under it.
const QString screensDir = QStringLiteral(ZANDREL_SCREENS_DIR);

// Each value needs three things that nothing ties together at compile time: a row in
// looksAsItsReference_data, a case in render and a reference picture named after the row's tag. A
// value with a row but no case falls through to the null image at the end of render.
enum class Scene {
    Login,
    MainWithRecords,
    MainDeparted,
    MainEmpty,
    // The window with records on the commonest laptop screens, maximised there.
    MainLaptop,
    MainSmallLaptop,
    RegistrationNew,
    RegistrationEdit,
    DeleteQuestion,
    SaveError,
    Operators,
    OperatorNew,
    PasswordForced,
    Audit,
    Settings,
    ApplyPeriods,
    DataSubject,
    SetupChoice,
    SetupServer,
    Units,
    Expected,
    RegistrationExpected,
    Restrictions,
    RegistrationRestricted,
    Pass,
    Deliveries,
    ParcelReceiving,
    ParcelLabel,
};

// The detailed photo as the store holds it.
QByteArray portraitJpeg()
{
    const QImage image = portrait();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so the JPEG ends up in memory and no file is made.
    // bytes is declared before the buffer, so it outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Three visitors, newest first as the table lists them; the second has the detailed photo. By
// the desk's frozen clock the first is inside for a few hours, the second for longer than the
// default limit, and the third has left.
const QString secondId = QStringLiteral("VIS-0002");
const UserInfo admin{QStringLiteral("Administrador"), QStringLiteral("admin"),
                     QStringLiteral("admin")};
const QString email = QStringLiteral("visitante@exemplo.com");
// A quarter of an hour after deskTime, so at the frozen moment the first two visitors have not
// reached it yet. Only the third record also carries the departed status.
const QString leftAt = QStringLiteral("2026-05-04 18:00:00");
// Passed to DeskClock::freezeAt before any window is built. Against it, the 14:30 entry is 3 h 15
// min old and the 09:15 entry 8 h 30 min. Moving this time or those entries changes which visitor
// counts as staying too long, and with it the pictures.
const QDateTime deskTime(QDate(2026, 5, 4), QTime(17, 45));

// Scenes call this before they build their window or dialog. It relies on the reset in init,
// because the record numbers and ids are fixed and would meet their own copies if the rows of an
// earlier scene were still there.
void insertThreeRecords()
{
    TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-05-04 14:30:00"))
                                .id(QStringLiteral("VIS-0001"))
                                .name(QStringLiteral("Entregador Teste"))
                                .phone(QStringLiteral("(11) 98765-4321"))
                                .email(email)
                                .plate(QStringLiteral("XYZ9K87"))
                                .model(QStringLiteral("Moto Vermelha"))
                                .left(leftAt),
                            jpegBytes(QSize(640, 480), QColor(0x8b, 0x57, 0xe0)));
    // Several scenes lean on this record: it is table row 1 when counted from zero, the one opened
    // by secondId for editing, and the one named in the delete question. Its name, id and place in
    // the order are therefore repeated as literals in render.
    TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-05-04 09:15:00"))
                                .id(secondId)
                                .name(QStringLiteral("Visitante Teste"))
                                .phone(QStringLiteral("(21) 91234-5678"))
                                .email(email)
                                .plate(QStringLiteral("ABC1D23"))
                                .model(QStringLiteral("Sedan Prata"))
                                .left(leftAt),
                            portraitJpeg());
    // The oldest entry, so it is listed last, as table row 2. MainDeparted selects it to show the
    // details panel with the departure button off.
    TestDatabase::insertRow(RecordBuilder(3, QStringLiteral("2026-05-03 08:00:00"))
                                .id(QStringLiteral("VIS-0003"))
                                .name(QStringLiteral("Técnico Teste"))
                                .phone(QStringLiteral("(31) 99876-0000"))
                                .email(email)
                                .plate(QStringLiteral("JKL4M56"))
                                .model(QStringLiteral("Furgão Branco"))
                                .left(QStringLiteral("2026-05-03 11:20:00"))
                                .status(VisitStatus::departed),
                            jpegBytes(QSize(640, 480), QColor(0x3f, 0xb9, 0x50)));
}

// QAbstractSpinBox also covers QSpinBox and the date and time editors, which derive from it. A
// null pointer gives false, since qobject_cast passes null through; grabSettled needs that when
// the focused widget has no parent.
bool editsText(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// The window as the operator sees it once everything pending has been laid out and painted.
// A text field with focus draws a blinking cursor, so it gives its focus up first.
QImage grabSettled(QWidget *window)
{
    // Modal windows arrive here already shown by their own code, while dialogs built on the stack
    // in render are shown now.
    if (!window->isVisible())
        window->show();
    // The wait gives up after Qt's default timeout, and the caller then gets a null image instead
    // of a picture of a half-built window.
    if (!QTest::qWaitForWindowExposed(window))
        return {};
    // Showing a window queues layout and paint work. Delivering the posted events first and then
    // running the event loop once lets that work finish before the focus is looked at.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    // The focus can sit on an inner child of an editor, so the parent is tested as well. Other
    // widgets, such as buttons, keep their focus, and its frame is part of the picture.
    if (focus && (editsText(focus) || editsText(focus->parentWidget())))
        focus->clearFocus();
    // Losing the focus queues new repaints, so the same two steps run again. Without them the
    // picture could still show the field as focused.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return window->grab().toImage();
}

// Queues an answer that renders the modal window, then clicks its button with this text.
void grabThenClick(ModalAnswerer &answerer, QImage *image, const QString &buttonText,
                   std::function<void(QWidget *)> prepare = {})
{
    // This has to be called before the window opens, because opening it blocks in a nested event
    // loop and only a queued answer can act there. The answer keeps a reference to the answerer
    // and the bare image pointer, so both must outlive the modal window. Once the blocking call
    // returns, the image is filled. The order inside matters too: a message box is described while
    // it is still open, prepare changes the window before the picture is taken, and the click
    // comes last because it closes the window.
    answerer.then([&answerer, image, buttonText, prepare](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            answerer.boxes << ModalAnswerer::describe(box);
        if (prepare)
            prepare(modal);
        *image = grabSettled(modal);
        if (QAbstractButton *button = DialogFields::button(modal, buttonText))
            button->click();
        else {
            // A missing button is noted for the caller to check, and Escape is sent so that the
            // modal loop can end instead of holding up the whole run.
            answerer.problems << QStringLiteral("no button \"%1\"").arg(buttonText);
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
}

using DialogFields::field;

} // namespace

// Lets Scene values travel through QTest::addColumn and QFETCH. The macro has to stand at global
// scope, which is why it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Scene)

class TestScreens : public QObject {
    Q_OBJECT

private:
    // Shared by all rows of looksAsItsReference. The tests of the comparison itself build their
    // own ReferenceImage on a temporary directory, so they never touch these pictures.
    ReferenceImage references{screensDir + QStringLiteral("/reference"),
                              QStringLiteral(ZANDREL_SCREENS_DIFF_DIR)};

    QImage render(Scene scene);

private slots:
    // Runs once before the other tests, and Qt Test runs none of them if a check here fails. That
    // makes a wrong font, style or locale show up as one clear message instead of a mismatch in
    // every picture.
    void initTestCase()
    {
        // Only the fonts of the test's own font setup, so that the pictures are the same on
        // every machine that has the two font packages.
        QStringList families = QFontDatabase::families();
        // Qt lists its generic names beside the real families.
        for (const char *generic : {"Monospace", "Sans Serif", "Serif"})
            families.removeAll(QString::fromLatin1(generic));
        // The list comparison below depends on order, so the families are sorted to match the
        // alphabetical pair it expects.
        families.sort();
        QVERIFY2(families == (QStringList{QStringLiteral("DejaVu Sans"),
                                          QStringLiteral("Noto Color Emoji")}),
                 qPrintable(QStringLiteral("fonts found: \"%1\"; install fonts-dejavu-core and "
                                           "fonts-noto-color-emoji (bash scripts/install-deps.sh "
                                           "--test)")
                                .arg(families.join(QStringLiteral("\", \"")))));
        // QFontInfo reports the font really used, not the one asked for. Segoe UI is not among the
        // two installed families, so this proves that text asking for it is drawn in DejaVu Sans.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Segoe UI"))).family(),
                 QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));

        // The camera, clock and database are settled here, before the first window is built. The
        // database name has to be chosen before connect, so that the resets in init act on the
        // test's own database.
        TestVideo::useNoCamera();
        DeskClock::freezeAt(deskTime);
        TestDatabase::useOwnDatabase(QStringLiteral("zt_screens"));
        QVERIFY(TestDatabase::connect());
    }

    // Qt Test calls this before every test function and again before every data row, so no scene
    // sees rows stored by another. MainEmpty, for instance, runs right after scenes that insert
    // three records.
    void init() { TestDatabase::reset(); }

    // The row tag is also the name under which looksAsItsReference looks up the picture, so
    // renaming a row means renaming its reference too.
    void looksAsItsReference_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::newRow("login") << Scene::Login;
        QTest::newRow("main-records") << Scene::MainWithRecords;
        QTest::newRow("main-departed") << Scene::MainDeparted;
        QTest::newRow("main-empty") << Scene::MainEmpty;
        QTest::newRow("main-1366x768") << Scene::MainLaptop;
        QTest::newRow("main-1280x720") << Scene::MainSmallLaptop;
        QTest::newRow("registration-new") << Scene::RegistrationNew;
        QTest::newRow("registration-edit") << Scene::RegistrationEdit;
        QTest::newRow("delete-question") << Scene::DeleteQuestion;
        QTest::newRow("save-error") << Scene::SaveError;
        QTest::newRow("operators") << Scene::Operators;
        QTest::newRow("operator-new") << Scene::OperatorNew;
        QTest::newRow("password-forced") << Scene::PasswordForced;
        QTest::newRow("audit") << Scene::Audit;
        QTest::newRow("settings") << Scene::Settings;
        QTest::newRow("apply-periods") << Scene::ApplyPeriods;
        QTest::newRow("data-subject") << Scene::DataSubject;
        QTest::newRow("setup-choice") << Scene::SetupChoice;
        QTest::newRow("setup-server") << Scene::SetupServer;
        QTest::newRow("units") << Scene::Units;
        QTest::newRow("expected") << Scene::Expected;
        QTest::newRow("registration-expected") << Scene::RegistrationExpected;
        QTest::newRow("restrictions") << Scene::Restrictions;
        QTest::newRow("registration-restricted") << Scene::RegistrationRestricted;
        QTest::newRow("pass") << Scene::Pass;
        QTest::newRow("deliveries") << Scene::Deliveries;
        QTest::newRow("parcel-receiving") << Scene::ParcelReceiving;
        QTest::newRow("parcel-label") << Scene::ParcelLabel;
    }

    void looksAsItsReference()
    {
        QFETCH(Scene, scene);
        const QImage image = render(scene);
        // render reports trouble through QTest::qFail, which records the failure but does not
        // leave the function. Stopping here keeps a second, misleading message about the null
        // image from being added.
        if (QTest::currentTestFailed())
            return;
        const QString failure =
            references.check(image, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The comparison itself: what it lets through and what it reports.
    void comparisonTolerates_data()
    {
        QTest::addColumn<int>("shift");    // added to every channel of every pixel
        QTest::addColumn<int>("outliers"); // pixels then painted another colour
        QTest::addColumn<QSize>("size");   // of the rendering; the reference is 500x400
        QTest::addColumn<bool>("matches");
        const QSize same(500, 400);
        // Taken from the class instead of written as a number, so the rows just at and just over
        // the limit stay on the border if the limit changes. The limit depends on the pixel count,
        // here 200000.
        const int allowed = int(ReferenceImage::allowedOutliers(500 * 400));
        QTest::newRow("identical") << 0 << 0 << same << true;
        // These rows shift the whole picture and the outlier rows leave the shift at zero, so each
        // row tests one limit alone.
        QTest::newRow("every channel at the tolerance")
            << ReferenceImage::channelTolerance << 0 << same << true;
        QTest::newRow("every channel one level beyond")
            << ReferenceImage::channelTolerance + 1 << 0 << same << false;
        QTest::newRow("allowed outliers") << 0 << allowed << same << true;
        QTest::newRow("one outlier too many") << 0 << allowed + 1 << same << false;
        QTest::newRow("other size") << 0 << 0 << QSize(500, 401) << false;
    }

    void comparisonTolerates()
    {
        QFETCH(int, shift);
        QFETCH(int, outliers);
        QFETCH(QSize, size);
        QFETCH(bool, matches);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The mode is given outright, so this test compares even when the run's purpose is to
        // write the references anew.
        const ReferenceImage refs(dir.filePath(QStringLiteral("ref")),
                                  dir.filePath(QStringLiteral("diff")),
                                  ReferenceImage::Mode::Compare);
        // QImage::save does not create directories, so the reference directory must exist before
        // the pattern is saved.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("ref"))));
        QImage reference(500, 400, QImage::Format_RGB32);
        // The pattern repeats every 100 pixels and its channels reach at most 159, 179 and 100.
        // That leaves room both for adding the shift and for white to stand out.
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x)
                reference.setPixel(x, y, qRgb(60 + x % 100, 80 + y % 100, 100));
        QVERIFY(reference.save(refs.referencePath(QStringLiteral("pattern"))));

        QImage actual(size, QImage::Format_RGB32);
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb p = reference.pixel(x % 500, y % 400);
                // qRgb keeps only the low eight bits of a channel. The brightest one is 179, so a
                // shift of up to 76 fits; a larger tolerance would wrap around and need a darker
                // pattern.
                actual.setPixel(x, y, qRgb(qRed(p) + shift, qGreen(p) + shift, qBlue(p) + shift));
            }
        // White pixels fill the picture line by line from the top left: i = 0 is (0, 0), i = 499
        // is (499, 0) and i = 500 is (0, 1). The closest white comes to a reference channel is 76
        // levels, in green.
        for (int i = 0; i < outliers; ++i)
            actual.setPixel(i % 500, i / 500, qRgb(255, 255, 255));

        const QString failure = refs.check(actual, QStringLiteral("pattern"));
        QCOMPARE(failure.isEmpty(), matches);
        const QString actualFile = refs.actualPath(QStringLiteral("pattern"));
        // The rendering must be kept on disk exactly when the comparison fails, so a passing run
        // leaves no stray pictures behind.
        QCOMPARE(QFileInfo::exists(actualFile), !matches);
        if (matches)
            return;
        QVERIFY2(failure.contains(actualFile), qPrintable(failure));
        QCOMPARE(QImage(actualFile).size(), size);
        // With different sizes there is no pixel-by-pixel comparison to check, so the count and
        // the diff picture are left out for that row.
        if (size != reference.size())
            return;
        // The message counts the differing pixels; the diff marks exactly those in red.
        const int expected = shift > ReferenceImage::channelTolerance ? 500 * 400 : outliers;
        // The colon and space before the number are part of the search, so an expected 5 would not
        // be satisfied by a message that says 15.
        QVERIFY2(failure.contains(QStringLiteral(": %1 of 200000 pixels").arg(expected)),
                 qPrintable(failure));
        const QString diffFile = refs.diffPath(QStringLiteral("pattern"));
        QVERIFY2(failure.contains(diffFile), qPrintable(failure));
        const QImage diff(diffFile);
        QCOMPARE(diff.size(), size);
        // Pixel (0, 0) is the first outlier painted and also differs when every pixel is shifted,
        // so it is red in each row that gets this far. The last pixel is red only when the whole
        // picture differs, which shows that the diff does not mark pixels that match.
        QCOMPARE(diff.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(diff.pixel(499, 399) == qRgb(255, 0, 0), expected == 500 * 400);
    }

    void updateModeReplacesTheReference()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString refDir = dir.filePath(QStringLiteral("ref"));
        const QString diffDir = dir.filePath(QStringLiteral("diff"));
        // The two pictures differ in both size and colour, so a reference left over from the first
        // check cannot pass for the second.
        QImage old(40, 30, QImage::Format_RGB32);
        old.fill(Qt::black);
        QImage changed(60, 20, QImage::Format_RGB32);
        changed.fill(QColor(0xe3, 0xb3, 0x41));
        const ReferenceImage update(refDir, diffDir, ReferenceImage::Mode::Update);
        QCOMPARE(update.check(old, QStringLiteral("box")), QString());
        QCOMPARE(update.check(changed, QStringLiteral("box")), QString());
        // QImage equality takes the pixel format into account, and a picture loaded from a file
        // may come back in another one, so it is converted before comparing.
        QCOMPARE(QImage(update.referencePath(QStringLiteral("box")))
                     .convertToFormat(QImage::Format_RGB32),
                 changed);
        QVERIFY(!QFileInfo::exists(update.actualPath(QStringLiteral("box"))));

        // Works on the same two directories, so it reads back what update mode has just written.
        const ReferenceImage compare(refDir, diffDir, ReferenceImage::Mode::Compare);
        QCOMPARE(compare.check(changed, QStringLiteral("box")), QString());
        // A missing reference has to count as a failure, otherwise a new scene without a picture
        // would pass unnoticed. The rendering is still written, so it can be looked at.
        QVERIFY(!compare.check(changed, QStringLiteral("missing")).isEmpty());
        QVERIFY(QFileInfo::exists(compare.actualPath(QStringLiteral("missing"))));
    }
};

// Builds the window for one scene, brings it into its fixed state and returns its picture. Each
// case first stores the rows it needs, then builds the window, since a window built earlier might
// have read the empty tables. When a step fails, the case calls QTest::qFail and returns a null
// image; the QFAIL macro cannot be used here because it returns without a value. Modal windows are
// pictured from inside their own event loop by grabThenClick, other windows by grabSettled
// directly.
QImage TestScreens::render(Scene scene)
{
    switch (scene) {
    case Scene::Login: {
        LoginDialog dialog;
        return grabSettled(&dialog);
    }
    case Scene::Units: {
        // Four lines describe three units: A 101 appears twice, once for each of its residents, A
        // 102 has no resident at all, and B 201 has one. The picture thus covers a shared, an
        // empty and an ordinary unit.
        const UnitImport::Outcome imported = UnitImport::importFile(
            "Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza\n"
            "A;101;Cobertura;Morador Teste;(11) 90000-0001;morador@exemplo.com;Sim\n"
            "A;101;Cobertura;Moradora Teste;;;Não\n"
            "A;102;;;;;\n"
            "B;201;Térreo;Inquilino Teste;(11) 90000-0002;;Sim\n",
            QStringLiteral("admin"));
        if (!imported.ok) {
            QTest::qFail(qPrintable(imported.message), __FILE__, __LINE__);
            return {};
        }
        UnitsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                    QStringLiteral("admin")});
        return grabSettled(&dialog);
    }
    // The insert creates both units and joins the ids it gets back to the parcels by block, so A
    // 101 receives two parcels and B 201 one. The update then gives each parcel a day of its own:
    // id 1 becomes 21 December 2026, id 2 the 22nd.
    case Scene::Deliveries: {
        // Received on fixed days, so that the texts and the colours hold on any day.
        if (!TestDatabase::exec(QStringLiteral(
                "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101'), ('B', '201') "
                "RETURNING id, bloco) INSERT INTO Encomendas (unidade, transportadora, codigo, "
                "recebida_por) SELECT id, t, c, 'admin' FROM u JOIN (VALUES ('A', 'Correios', "
                "'BR123456789'), ('A', 'Mercado Livre', 'ML987654321'), ('B', 'Amazon', "
                "'AMZ555')) AS p (bloco, t, c) ON p.bloco = u.bloco")) ||
            !TestDatabase::execAsOwner(QStringLiteral(
                "UPDATE Encomendas SET recebida_em = TIMESTAMPTZ '2026-12-20 10:00:00+00' + "
                "id * interval '1 day'"))) {
            QTest::qFail("the parcels were not stored", __FILE__, __LINE__);
            return {};
        }
        DeliveriesDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                         QStringLiteral("admin")});
        return grabSettled(&dialog);
    }
    // The unit and its resident go in through one statement, which passes the new unit id straight
    // to the resident. UnitStore::list() is read only afterwards, so the form is handed the unit.
    case Scene::ParcelReceiving: {
        if (!TestDatabase::exec(QStringLiteral(
                "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101') RETURNING "
                "id) INSERT INTO Moradores (unidade, nome) SELECT id, 'Morador Teste' FROM u"))) {
            QTest::qFail("the unit was not stored", __FILE__, __LINE__);
            return {};
        }
        // Without a camera, as on these machines: its buttons off, typing as ever.
        ReceiveForm form(UserInfo{QStringLiteral("Operador"), QStringLiteral("user"),
                                  QStringLiteral("comum")},
                         UnitStore::list(), CameraLink());
        // The field is found by its object name and used without a null check, so renaming
        // CodeEdit in the form would crash this scene.
        form.findChild<QLineEdit *>(QStringLiteral("CodeEdit"))
            ->setText(QStringLiteral("BR123456789BR"));
        return grabSettled(&form);
    }
    // The label is drawn from a parcel filled in by hand, with no database row behind it. A fixed
    // id and time of receipt keep the printed text the same on every run.
    case Scene::ParcelLabel: {
        DeliveryStore::Parcel parcel;
        parcel.id = 4821;
        parcel.unitShown = QStringLiteral("Bloco A · 101");
        parcel.residentName = QStringLiteral("Morador Teste");
        parcel.carrier = QStringLiteral("Correios");
        parcel.code = QStringLiteral("BR123456789BR");
        parcel.receivedAt = QDateTime(QDate(2026, 5, 4), QTime(14, 30));
        ParcelLabelDialog dialog(parcel);
        return grabSettled(&dialog);
    }
    case Scene::Pass: {
        PassLayout::Pass pass;
        pass.photo = portrait();
        pass.name = QStringLiteral("Visitante Teste");
        pass.destination = QStringLiteral("Bloco A · 101");
        pass.host = QStringLiteral("Morador Teste");
        pass.entry = QStringLiteral("2026-05-04 14:30:00");
        pass.validUntil = QDateTime(QDate(2026, 5, 4), QTime(23, 59));
        pass.code = QStringLiteral("#TX-482913");
        pass.condominium = QStringLiteral("Condomínio Teste");
        // Both arguments are constants, so the QR pattern can be compared pixel by pixel. A random
        // value here would change the picture on each run.
        pass.qrContent = PassCode::content(pass.code, QByteArray(64, 'a'));
        PassDialog dialog(pass);
        return grabSettled(&dialog);
    }
    // One entry is known only by name, the other only by plate. The restrictions_guarda trigger is
    // switched off just for the update that sets the fixed creation day, and switched on again
    // before any dialog opens.
    case Scene::Restrictions:
    case Scene::RegistrationRestricted: {
        // Entered on a fixed day, so that the texts hold on any day.
        if (!TestDatabase::exec(QStringLiteral(
                "INSERT INTO Restricoes (nome, documento, placa, motivo, criada_por) VALUES "
                "('Pessoa Restrita', '', '', 'Ex-funcionário, ordem judicial', 'admin'), "
                "('', '', 'ABC1D23', 'Veículo envolvido em furto', 'admin')")) ||
            !TestDatabase::exec(
                QStringLiteral("ALTER TABLE Restricoes DISABLE TRIGGER restricoes_guarda")) ||
            !TestDatabase::exec(
                QStringLiteral("UPDATE Restricoes SET criada_em = '2026-12-30 10:00:00+00'")) ||
            !TestDatabase::exec(
                QStringLiteral("ALTER TABLE Restricoes ENABLE TRIGGER restricoes_guarda"))) {
            QTest::qFail("the restrictions were not stored", __FILE__, __LINE__);
            return {};
        }
        if (scene == Scene::Restrictions) {
            RestrictionsDialog dialog(UserInfo{QStringLiteral("Administrador"),
                                               QStringLiteral("admin"), QStringLiteral("admin")});
            return grabSettled(&dialog);
        }
        // The context is loaded when the dialog is built, after the restrictions are stored. The
        // name is then typed in lower case although the entry reads 'Pessoa Restrita', so the
        // picture also depends on how the two are matched.
        RegistrationDialog dialog(nullptr, nullptr, VisitContext::load(true));
        dialog.setCameraAvailable(false);
        DialogFields::edit(&dialog, QStringLiteral("Nome Completo:"))
            ->setText(QStringLiteral("pessoa restrita"));
        QList<QDateTimeEdit *> times = dialog.findChildren<QDateTimeEdit *>();
        std::sort(times.begin(), times.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        // The editors are told apart by height, not by label: the upper one gets 14:30, the next
        // 15:30. This replaces whatever time the form opened with.
        for (int i = 0; i < times.size(); ++i)
            times[i]->setDateTime(QDateTime(QDate(2026, 5, 4), QTime(14, 30)).addSecs(3600 * i));
        return grabSettled(&dialog);
    }
    case Scene::Expected:
    case Scene::RegistrationExpected: {
        // Whole days over years, so that the texts hold on any day but its last second.
        const UnitImport::Outcome imported =
            UnitImport::importFile("Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza\n"
                                   "A;101;;Morador Teste;;;Sim\n"
                                   "B;201;;Inquilino Teste;;;Sim\n",
                                   QStringLiteral("admin"));
        // The authorisations find their residents by name, so the import must come first and the
        // names must agree letter for letter. A name that matches nobody would add no row and
        // raise no SQL error; it would only show up in the picture.
        if (!imported.ok ||
            !TestDatabase::exec(QStringLiteral(
                "INSERT INTO Autorizacoes (unidade, morador, nome, documento, placa, valida_de, "
                "valida_ate, dias, hora_de, hora_ate, uso_unico, criada_por) SELECT m.unidade, "
                "m.id, v.nome, v.documento, v.placa, '2026-01-01', '2036-12-31 23:59', v.dias, "
                "'00:00', '23:59', v.unico, 'admin' FROM Moradores m JOIN (VALUES "
                "('Morador Teste', 'Prestador Teste', '', '', 0, true), "
                "('Inquilino Teste', 'Diarista Teste', '529.982.247-25', 'ABC1D23', 127, false)) "
                "AS v (morador, nome, documento, placa, dias, unico) ON v.morador = m.nome"))) {
            QTest::qFail("the authorisations were not stored", __FILE__, __LINE__);
            return {};
        }
        if (scene == Scene::Expected) {
            ExpectedDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                           QStringLiteral("admin")});
            return grabSettled(&dialog);
        }
        // As in the restricted scene, the name is typed in another case than the one stored. It
        // belongs to the authorisation given by Morador Teste.
        RegistrationDialog dialog(nullptr, nullptr, VisitContext::load());
        dialog.setCameraAvailable(false);
        DialogFields::edit(&dialog, QStringLiteral("Nome Completo:"))
            ->setText(QStringLiteral("prestador teste"));
        QList<QDateTimeEdit *> times = dialog.findChildren<QDateTimeEdit *>();
        std::sort(times.begin(), times.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        for (int i = 0; i < times.size(); ++i)
            times[i]->setDateTime(QDateTime(QDate(2026, 5, 4), QTime(14, 30)).addSecs(3600 * i));
        return grabSettled(&dialog);
    }
    case Scene::SetupChoice:
    case Scene::SetupServer: {
        SetupDialog dialog;
        // The server page is reached the way a user would get there, by clicking its choice on the
        // first page; the click is skipped for SetupChoice.
        if (scene == Scene::SetupServer &&
            !DialogFields::click(&dialog, QStringLiteral("Servidor da portaria"))) {
            QTest::qFail("no \"Servidor da portaria\"", __FILE__, __LINE__);
            return {};
        }
        return grabSettled(&dialog);
    }
    case Scene::MainWithRecords:
    case Scene::MainDeparted:
    case Scene::MainLaptop:
    case Scene::MainSmallLaptop:
    case Scene::MainEmpty: {
        if (scene != Scene::MainEmpty)
            insertThreeRecords();
        WindowFixture f;
        f.window->resize(scene == Scene::MainLaptop        ? QSize(1366, 768)
                         : scene == Scene::MainSmallLaptop ? QSize(1280, 720)
                                                           : QSize(1280, 800));
        if (scene != Scene::MainEmpty) {
            // Guards the selection below: with a row missing, the index would point at another
            // visitor or at none.
            if (f.rowCount() != 3) {
                QTest::qFail("the three records are not listed", __FILE__, __LINE__);
                return {};
            }
            // The visitor inside for long, who may leave, or the one who left.
            const bool departed = scene == Scene::MainDeparted;
            // Rows count from zero with the newest entry first, so index 1 is the 09:15 visitor
            // and index 2 the one of the day before.
            f.table->selectRow(departed ? 2 : 1);
            const QString name =
                departed ? QStringLiteral("Técnico Teste") : QStringLiteral("Visitante Teste");
            // The departure button must be on for the visitor still inside and off for the one who
            // left, so equality with departed is the failing case: enabled while departed, or
            // disabled while inside.
            if (f.nameLabel->text().indexOf(name) < 0 ||
                f.departureButton->isEnabled() == departed) {
                QTest::qFail("the details panel does not show the chosen row", __FILE__, __LINE__);
                return {};
            }
        }
        return grabSettled(f.window.get());
    }
    case Scene::RegistrationNew:
    case Scene::RegistrationEdit: {
        // Only editing needs stored records; the new registration starts from an empty table.
        if (scene == Scene::RegistrationEdit)
            insertThreeRecords();
        WindowFixture f;
        f.window->show();
        // The camera opens on a thread of its own; the picture shows the dialog once it is known
        // to be missing.
        if (!QTest::qWaitFor(
                [&] { return f.window->cameraState() == Zandrel::CameraState::Unavailable; },
                10000)) {
            QTest::qFail("the missing camera was not noticed", __FILE__, __LINE__);
            return {};
        }
        QImage image;
        ModalAnswerer answerer;
        // The picture is taken before "Cancelar" is clicked, so the question about discarding
        // changes never appears in it. When editing, the times come from the stored record and are
        // already fixed, so the preparation does nothing.
        grabThenClick(answerer, &image, QStringLiteral("Cancelar"), [scene](QWidget *dialog) {
            if (scene != Scene::RegistrationNew)
                return;
            // The editors open at the current time; the picture needs a fixed one.
            QList<QDateTimeEdit *> edits = dialog->findChildren<QDateTimeEdit *>();
            std::sort(edits.begin(), edits.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
            const QDateTime entry(QDate(2026, 5, 4), QTime(14, 30));
            for (int i = 0; i < edits.size(); ++i)
                edits[i]->setDateTime(entry.addSecs(3600 * i));
        });
        // The fixed times changed the form: cancelling it asks before it is thrown away.
        if (scene == Scene::RegistrationNew)
            answerer.click(QStringLiteral("Descartar"));
        // These calls return only after the dialog has closed, which is why every answer was
        // queued beforehand. The image is filled by the time they are back.
        if (scene == Scene::RegistrationNew)
            f.window->openNewRecordDialog();
        else
            f.window->openEditRecordDialog(secondId);
        // An answer still pending means that an expected window never opened; a problem means that
        // one opened without the button looked for. Either way the image cannot be relied on.
        if (!answerer.problems.isEmpty() || answerer.pending() != 0) {
            QTest::qFail("the registration dialog was not answered", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    case Scene::DeleteQuestion: {
        insertThreeRecords();
        WindowFixture f;
        f.window->show();
        // The click below is aimed at a position inside the table, which is only meaningful once
        // the window is really on the screen.
        if (!QTest::qWaitForWindowExposed(f.window.get()))
            return {};
        QImage image;
        ModalAnswerer answerer;
        grabThenClick(answerer, &image, QStringLiteral("Cancelar"));
        // The operator's click on the second row's "Excluir".
        QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, f.buttonCentre(1, false));
        // Here the answer is waited for, so the question may also open after the click has
        // returned. Comparing the whole text proves that the click hit the row of VIS-0002 and not
        // a neighbour.
        if (!answerer.waitUntilDone() || answerer.boxes.size() != 1 ||
            answerer.boxes.first().text !=
                QStringLiteral("Tem certeza que deseja apagar o registro VIS-0002 (Visitante "
                               "Teste)?\nEssa ação não pode ser desfeita.")) {
            QTest::qFail("the delete question did not come as expected", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    case Scene::SaveError: {
        WindowFixture f;
        f.window->show();
        QImage image;
        ModalAnswerer answerer;
        grabThenClick(answerer, &image, QStringLiteral("Entendi"));
        // The box is shown directly with a fixed text instead of provoking a real database error,
        // whose wording could vary with the server. The call blocks until the queued answer clicks
        // "Entendi".
        showMessage(f.window.get(), QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao inserir no PostgreSQL:\nERROR:  value too long for "
                                   "type character varying(20)\n(22001) QPSQL: Unable to create "
                                   "query"),
                    QMessageBox::Critical);
        if (answerer.boxes.size() != 1 || answerer.boxes.first().icon != QMessageBox::Critical) {
            QTest::qFail("the error box did not come as expected", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    case Scene::Operators:
    case Scene::OperatorNew: {
        // The two seeded accounts.
        OperatorsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                        QStringLiteral("admin")});
        if (scene == Scene::Operators)
            return grabSettled(&dialog);
        dialog.show();
        QImage image;
        ModalAnswerer answerer;
        grabThenClick(answerer, &image, QStringLiteral("Cancelar"));
        // The order of the conditions matters: the click comes first and opens the form, which is
        // answered and closed before the click returns. Only then do the problems and pending
        // answers say anything about it.
        if (!DialogFields::click(&dialog, QStringLiteral("➕ Novo Operador")) ||
            !answerer.problems.isEmpty() || answerer.pending() != 0) {
            QTest::qFail("the new operator form was not answered", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    case Scene::PasswordForced: {
        QImage image;
        ModalAnswerer answerer;
        grabThenClick(answerer, &image, QStringLiteral("Cancelar"));
        // Blocks until the queued answer cancels it, so no password is changed and no parent
        // window is needed.
        PasswordDialog::changeOwn(nullptr, QStringLiteral("admin"),
                                  PasswordDialog::Mode::ForcedChange);
        if (!answerer.problems.isEmpty() || answerer.pending() != 0) {
            QTest::qFail("the password dialog was not answered", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    case Scene::Audit: {
        // Forty events, five minutes apart from a fixed morning instead of the server's now, so
        // that their times and hashes are the same on every run.
        QSqlDatabase db = QSqlDatabase::database();
        // With the first event at 08:05 and steps of 300 seconds, the fortieth falls 195 minutes
        // later, at 11:20. The chain is verified after the times are moved, so the dialog is
        // pictured with an intact trail. The start is given in UTC, the zone that main sets for
        // the process.
        if (!AuditRows::fill(40) ||
            !AuditRows::retime(QDateTime(QDate(2026, 5, 4), QTime(8, 5), QTimeZone::utc()),
                               5 * 60) ||
            !AuditChain::verify(db).intact()) {
            QTest::qFail("the audit trail was not filled", __FILE__, __LINE__);
            return {};
        }
        AuditDialog dialog;
        // The period's editors, from and to, open around today; the picture needs fixed dates.
        const QList<QDateEdit *> edits = dialog.findChildren<QDateEdit *>();
        // The first editor gets 4 April and the second, 30 days on, 4 May 2026, which is the day
        // of the events.
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setDate(QDate(2026, 4, 4).addDays(30 * i));
        return grabSettled(&dialog);
    }
    case Scene::Settings: {
        SettingsDialog dialog(admin, {90, 0, 8});
        return grabSettled(&dialog);
    }
    case Scene::ApplyPeriods: {
        // Entries counted back from now, so that the counts are the same on every day.
        for (int number = 1; number <= 3; ++number)
            TestDatabase::insertRow(RecordBuilder(number, entryDaysAgo(100 * number)),
                                    jpegBytes({64, 48}, Qt::gray));
        SettingsDialog dialog(admin, {0, 0, 8});
        dialog.show();
        // The entries are 100, 200 and 300 days old. A limit of 90 days for photos is passed by
        // all three, a limit of 250 days for personal data only by the oldest. The nearest entry
        // is 10 days away from a limit, so a run across midnight gives the same counts.
        field<QSpinBox>(&dialog, QStringLiteral("Guardar fotos por (dias)"))->setValue(90);
        field<QSpinBox>(&dialog, QStringLiteral("Guardar dados pessoais por (dias)"))
            ->setValue(250);
        QImage image;
        ModalAnswerer answerer;
        grabThenClick(answerer, &image, QStringLiteral("Cancelar"));
        // Saving opens the question about applying the periods, and the click returns once that is
        // answered. "Cancelar" is chosen after the picture is taken.
        DialogFields::click(&dialog, QStringLiteral("Salvar"));
        if (answerer.boxes.size() != 1 ||
            answerer.boxes.first().title != QStringLiteral("Aplicar Períodos")) {
            QTest::qFail("the question did not come as expected", __FILE__, __LINE__);
            return {};
        }
        return image;
    }
    // The added visit has the phone number of the second record written without brackets. The
    // search uses the bracketed form, so the picture shows whether visits are found under either
    // spelling.
    case Scene::DataSubject: {
        insertThreeRecords();
        // A second visit of the same visitor.
        TestDatabase::insertRow(RecordBuilder(4, QStringLiteral("2026-04-28 16:45:00"))
                                    .id(QStringLiteral("VIS-0004"))
                                    .name(QStringLiteral("Visitante Teste"))
                                    .phone(QStringLiteral("21 91234-5678"))
                                    .email(email)
                                    .plate(QStringLiteral("ABC1D23"))
                                    .model(QStringLiteral("Sedan Prata")));
        DataSubjectDialog dialog(admin);
        field<QComboBox>(&dialog, QStringLiteral("Buscar por:"))->setCurrentIndex(0);
        // The search field is recognised by the start of its placeholder, so a changed placeholder
        // would leave it empty and the search would run without a number.
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
            if (edit->placeholderText().startsWith(QStringLiteral("Telefone")))
                edit->setText(QStringLiteral("(21) 91234-5678"));
        }
        dialog.show();
        DialogFields::click(&dialog, QStringLiteral("🔍 Buscar"));
        DialogFields::edit(&dialog, QStringLiteral("Motivo:"))
            ->setText(QStringLiteral("Pedido do titular em 04/05/2026"));
        return grabSettled(&dialog);
    }
    }
    // Reached only by a Scene value that has no case above.
    return {};
}

// The environment has to be complete before QApplication is constructed, because Qt reads the
// platform, scaling and font settings while it starts up. Setting these variables later would have
// no effect on the pictures.
int main(int argc, char *argv[])
{
    // Everything that could make a picture depend on the machine or the caller's environment.
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QFile::encodeName(screensDir + "/offscreen.json"));
    // The audit trail shows its server times in the local time zone.
    qputenv("TZ", "UTC");
    // Limits the process to the fonts that this configuration offers; initTestCase then checks
    // that exactly the two expected families are found.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(screensDir + "/fonts.conf"));
    qputenv("LC_ALL", "C.UTF-8");
    // The Qt variables could change the size, style or scaling of everything drawn. The last one
    // belongs to the program itself and is cleared so that the long-stay mark follows the default
    // limit.
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
          "QT_QPA_PLATFORMTHEME", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
          "ZANDREL_OVERSTAY_HOURS"})
        qunsetenv(name);
    QApplication app(argc, argv);
    // As the program's main does: the date-time editors show their format in it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestScreens test;
    // qExec returns the number of failed checks, so the process ends with zero only when
    // everything passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
