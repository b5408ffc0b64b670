/*
 * Drives the main window against a test database and checks its layout, its details panel, the
 * profile's effect on the actions column, and the row buttons down to single pixels. A test first
 * stores its visits, then builds a WindowFixture, whose window loads them at construction, and
 * then reads widgets or sends mouse events. Row buttons open modal dialogs that hold up the click,
 * so a ModalAnswerer has to be given its answers before the click is sent. Tests share the
 * database, the camera setting and the desk clock, so what one changes must be put back or reset
 * before the next.
 */
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/DeskClock.h"
#include "mainwindow/RecordActionsDelegate.h"
#include "registration/RegistrationDialog.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

// Searches all descendants of root and gives the first match, or nullptr when none begins with the
// text, so a caller has to check the result before using it.
QLabel *labelWithText(QWidget *root, const QString &startsWith)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->text().startsWith(startsWith))
            return label;
    return nullptr;
}

// Visits 1 to count, entered an hour apart on one morning, so that the table lists them in order.
void storeVisits(int count)
{
    // Visit 1 enters at 08:00, visit 2 at 07:00 and visit 3 at 06:00. The newest entry is listed
    // first, so visit i lands in row i - 1. The one-digit hour holds for a count of up to 9; a
    // tenth visit would give "0-1" as its hour.
    for (int i = 1; i <= count; ++i)
        TestDatabase::insertRow(
            RecordBuilder(i, QStringLiteral("2026-12-30 0%1:00:00").arg(9 - i)));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The row counts and content comparisons below hold because the tests work in a database
        // set aside for this program.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_mainwindow"));
        QVERIFY(TestDatabase::connect());
        // With a camera running, the edit dialog's preview could show a live frame, and
        // rowButtonsActOnTheirOwnRow() could not tell that the stored photo was loaded.
        TestVideo::useNoCamera();
    }

    // Qt Test calls this before every test function and again before each of its data rows, so the
    // visits stored for one row are gone when the next begins.
    void init() { TestDatabase::reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // No visit is stored here, so the panel and the table are checked as an empty load leaves
    // them. The window is shown only for the resize at the end.
    void buildsTheLayout()
    {
        WindowFixture f;
        Zandrel &w = *f.window;
        QCOMPARE(w.windowTitle(), mainWindowTitle);
        QCOMPARE(w.size(), QSize(1280, 800));
        QVERIFY(w.styleSheet().startsWith(
            QStringLiteral("QMainWindow { background-color: #0d1117; }")));

        auto *sidebar = w.findChild<QWidget *>(QStringLiteral("Sidebar"));
        QVERIFY(sidebar);
        // Equal minimum and maximum widths pin the sidebar, which is why the wider window further
        // down can give its extra width to the table alone.
        QCOMPARE(sidebar->minimumWidth(), 340);
        QCOMPARE(sidebar->maximumWidth(), 340);
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("LogoKTZ")));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Title"))->text(),
                 QStringLiteral("Controle de Acessos"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("DetailTitle"))->text(),
                 QStringLiteral("Detalhes do Visitante"));
        auto *newButton = w.findChild<QPushButton *>(QStringLiteral("BtnNew"));
        QCOMPARE(newButton->text(), QStringLiteral("➕ Novo Cadastro"));
        QCOMPARE(newButton->cursor().shape(), Qt::PointingHandCursor);

        // The empty panel, as a load of no records leaves it.
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Nenhum Selecionado"));
        // The frame is 4:3. The photo tests below rely on this: a 640 x 480 picture fills it, a
        // wider one does not.
        QCOMPARE(f.photoLabel->size(), QSize(280, 210));
        QCOMPARE(f.nameLabel->text(), QStringLiteral("Nome: -"));
        QCOMPARE(f.vehicleLabel->text(), QStringLiteral("Placa/Modelo: -"));
        QCOMPARE(f.entryLabel->text(), QStringLiteral("Entrada: -"));

        QTableView *t = f.table;
        QCOMPARE(t->model()->columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < 5; ++c)
            headers << f.header(c);
        QCOMPARE(headers,
                 (QStringList{"Nome do Visitante", "Placa", "Data Entrada", "Status", "Ações"}));
        QVERIFY(!t->verticalHeader()->isVisible());
        QCOMPARE(t->verticalHeader()->defaultSectionSize(), 45);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!t->showGrid());

        // Widening the window widens the table only; column 4 keeps its 160 pixels.
        QVERIFY(f.show());
        const int before = t->columnWidth(0);
        w.resize(1600, 900);
        // The new width may reach the columns through later events, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(t->columnWidth(0) > before);
        QCOMPARE(sidebar->width(), 340);
        QCOMPARE(t->columnWidth(4), 160);
    }

    // The window and the registration dialog fit the smallest common laptop screen, 1280 x 720;
    // the sidebar scrolls to its departure button there. Sizes are in the window's own pixels,
    // which a scale factor does not change: 1280 x 720 of them is a 1920 x 1080 screen at 1.5,
    // and less than one at 1.25 (1536 x 864).
    void fitsALaptopScreen()
    {
        for (int n = 1; n <= 3; ++n)
            TestDatabase::insertRow(RecordBuilder(n));
        WindowFixture f;
        // The larger value counts in each direction: a hint of 1100 x 650 with a set minimum of
        // 1200 x 600 would need 1200 x 650. Looking at one of the two alone could miss what really
        // limits the window.
        const QSize window = f.window->minimumSizeHint().expandedTo(f.window->minimumSize());
        QVERIFY2(window.width() <= 1280 && window.height() <= 720,
                 qPrintable(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height())));
        // The dialog is measured without being opened, so nothing blocks and no answerer is
        // needed.
        RegistrationDialog dialog(f.window.get());
        const QSize form = dialog.sizeHint();
        QVERIFY2(form.width() <= 1280 && form.height() <= 720,
                 qPrintable(QStringLiteral("%1 x %2").arg(form.width()).arg(form.height())));
        f.window->resize(1280, 720);
        QVERIFY(f.show());
        auto *scroll = f.window->findChild<QScrollArea *>(QStringLiteral("SidebarScroll"));
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(f.departureButton);
        // The button's rectangle is moved into the window's coordinates after the scroll. Its
        // whole area must lie inside the window; a button cut off at the bottom fails.
        const QRect shown(f.departureButton->mapTo(f.window.get(), QPoint(0, 0)),
                          f.departureButton->size());
        QVERIFY(f.window->rect().contains(shown));
    }

    // A name longer than the sidebar's box ends in "…" once shown; the tooltip has it whole.
    void longNameIsElidedWithItsTooltip()
    {
        const QString name = QStringLiteral("Maria Aparecida dos Santos Oliveira Pereira");
        WindowFixture f(QStringLiteral("comum"), name, QStringLiteral("user"));
        QLabel *user = nullptr;
        // The label is found by its tooltip, since its text no longer holds the whole name once it
        // has been shortened.
        for (QLabel *label : f.window->findChildren<QLabel *>())
            if (label->toolTip().contains(name))
                user = label;
        QVERIFY(user);
        QVERIFY(f.show());
        const QStringList lines = user->text().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith(QStringLiteral("…")), qPrintable(lines[0]));
        // The shortened line is measured in the label's own font against the area inside its
        // margins, so an "…" added to a line that is still too long is caught as well.
        QVERIFY(QFontMetrics(user->font()).horizontalAdvance(lines[0]) <=
                user->contentsRect().width());
        QCOMPARE(lines[1], QStringLiteral("🛡️ Perfil: comum"));
        QCOMPARE(user->toolTip(),
                 QStringLiteral("👤 Usuário: ") + name + QStringLiteral("\n🛡️ Perfil: comum"));
    }

    // The profile has to match "admin" exactly. Another case, a blank on either side or an empty
    // profile hides the column, so a malformed profile gets no edit or delete buttons.
    void actionsColumnOnlyForAdmin_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("visible");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("comum") << "comum" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Admin") << "Admin" << false;
        QTest::newRow("leading blank") << " admin" << false;
        QTest::newRow("trailing blank") << "admin " << false;
    }

    void actionsColumnOnlyForAdmin()
    {
        QFETCH(QString, profile);
        QFETCH(bool, visible);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")));
        WindowFixture f(profile);
        QCOMPARE(!f.table->isColumnHidden(4), visible);
        // A hidden column reports a width of 0, so the width is compared only where the column is
        // shown.
        if (visible)
            QCOMPARE(f.table->columnWidth(4), 160);
    }

    void userLabelShowsNameAndProfileLiterally_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Administrador"
                               << "admin"
                               << "👤 Usuário: Administrador\n🛡️ Perfil: admin";
        // Guards against filling in the name and the profile one after the other: a second arg()
        // would then replace the "%2" inside the name with "comum".
        QTest::newRow("name holding %2") << "Turno %2 %1"
                                         << "comum"
                                         << "👤 Usuário: Turno %2 %1\n🛡️ Perfil: comum";
        QTest::newRow("empty profile") << "Operador"
                                       << ""
                                       << "👤 Usuário: Operador\n🛡️ Perfil: ";
    }

    void userLabelShowsNameAndProfileLiterally()
    {
        QFETCH(QString, name);
        QFETCH(QString, profile);
        QFETCH(QString, text);
        // The window is not shown here, so the label still holds its full text and can be compared
        // whole.
        WindowFixture f(profile, name);
        QLabel *label = labelWithText(f.window.get(), QStringLiteral("👤"));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
    }

    void tableShowsEveryRecordInGreen()
    {
        // An hour after the first visit entered: no stay is over the limit, whatever the day.
        DeskClock::freezeAt(QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
        // A failing QCOMPARE returns from the test at once. The guard lets the clock go on that
        // path too; otherwise later tests would run with the time frozen.
        const auto thaw = qScopeGuard([] { DeskClock::freezeAt({}); });
        // A status other than the builder's own shows that the green does not depend on the status
        // text. Having entered an hour earlier, this visit is listed in row 1 although its number
        // is 2.
        const AccessRecord other =
            RecordBuilder(2, QStringLiteral("2026-12-30 07:00:00")).status(QStringLiteral("SAIU"));
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")));
        TestDatabase::insertRow(other);
        WindowFixture f;
        QCOMPARE(f.rowCount(), 2);
        QCOMPARE(f.cell(1, 0), QStringLiteral("Visitante 2"));
        QCOMPARE(f.cell(1, 1), other.placa);
        QCOMPARE(f.cell(1, 2), QStringLiteral("2026-12-30 07:00:00"));
        QCOMPARE(f.cell(1, 3), QStringLiteral("SAIU"));
        for (int row = 0; row < 2; ++row)
            QCOMPARE(f.foreground(row, 3), QColor(QStringLiteral("#3fb950")));
        QCOMPARE(f.table->rowHeight(1), 45);
    }

    void detailsPanelShowsTheSelectedRecord()
    {
        // The four visits enter at 08:00, 07:00, 06:00 and 05:00, so rows 0 to 3 hold visits 1 to
        // 4. Each has a different photo case: one that fits, none, undecodable bytes, and one too
        // wide.
        AccessRecord empty = RecordBuilder(2, QStringLiteral("2026-12-30 07:00:00"));
        empty.telefone = empty.placa = empty.modelo = QString();
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")),
                                jpegBytes({640, 480}, Qt::red));
        TestDatabase::insertRow(empty);
        TestDatabase::insertRow(RecordBuilder(3, QStringLiteral("2026-12-30 06:00:00")),
                                QByteArray("corrompido"));
        TestDatabase::insertRow(RecordBuilder(4, QStringLiteral("2026-12-30 05:00:00")),
                                jpegBytes({640, 240}, Qt::green));
        WindowFixture f;

        // Row 0 is shown after the load, photo filling the frame.
        QCOMPARE(f.selectedRow(), 0);
        // The phone is shown with a no-break space after the area code, so a line break cannot
        // split the number there.
        QCOMPARE(f.nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante 1  |  <b>Tel:</b> (11)\u00a090000-0001"));
        QCOMPARE(f.vehicleLabel->text(), QStringLiteral("<b>Veículo:</b> Modelo 1 (ABC1D01)"));
        QCOMPARE(f.entryLabel->text(), QStringLiteral("<b>Entrada:</b> 2026-12-30 08:00:00"));
        QCOMPARE(f.photoLabel->pixmap().size(), QSize(280, 210));
        // This is the centre of the 280 x 210 picture. JPEG is lossy, so the red is compared with
        // a limit and not with exactly 255.
        QVERIFY(f.photoLabel->pixmap().toImage().pixelColor(140, 105).red() > 240);

        // No photo stored: the grey placeholder, not "Sem Foto"; an empty phone stays empty.
        f.table->selectRow(1);
        QCOMPARE(f.nameLabel->text(), QStringLiteral("<b>Nome:</b> Visitante 2  |  <b>Tel:</b> "));
        // A visit on foot has no vehicle: a dash, not an empty pair of brackets.
        QCOMPARE(f.vehicleLabel->text(), QStringLiteral("<b>Veículo:</b> —"));
        QCOMPARE(f.photoLabel->pixmap().size(), QSize(280, 210));
        QCOMPARE(f.photoLabel->pixmap().toImage().pixelColor(10, 10),
                 QColor(QStringLiteral("#30363d")));

        // Bytes that do not decode.
        f.table->selectRow(2);
        QVERIFY(f.photoLabel->pixmap().isNull());
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Sem Foto"));

        // Another aspect ratio is letterboxed.
        f.table->selectRow(3);
        QCOMPARE(f.photoLabel->pixmap().width(), 280);
        // 640 x 240 scaled to a width of 280 is 280 * 240 / 640 = 105 high, half the frame.
        QCOMPARE(f.photoLabel->pixmap().height(), 105);
        // Row 2 left "Sem Foto" in this label; the picture must have replaced that text.
        QCOMPARE(f.photoLabel->text(), QString());

        // An empty selection leaves the panel as it was.
        f.table->clearSelection();
        QCOMPARE(f.nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante 4  |  <b>Tel:</b> (11)\u00a090000-0004"));
    }

    // The stored fields carry tags, quotes and an ampersand. They must come out escaped, leaving
    // the panel's own bold tags as the only markup in the label. Without that, a visitor's name
    // could change the panel's layout or refer to a file as an image.
    void visitorDataIsNeverMarkup()
    {
        AccessRecord hostile = RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00"));
        hostile.nome = QStringLiteral("<img src=\"/etc/passwd\">Obras & <b>Cia</b>");
        hostile.telefone = QStringLiteral("<i>1</i>");
        hostile.placa = QStringLiteral("</b><a href=x>P</a>");
        hostile.modelo = QStringLiteral("<h1>Modelo</h1>");
        TestDatabase::insertRow(hostile);
        WindowFixture f;
        QCOMPARE(f.nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> &lt;img src=&quot;/etc/passwd&quot;&gt;Obras &amp; "
                                "&lt;b&gt;Cia&lt;/b&gt;  |  <b>Tel:</b> &lt;i&gt;1&lt;/i&gt;"));
        QCOMPARE(f.vehicleLabel->text(),
                 QStringLiteral("<b>Veículo:</b> &lt;h1&gt;Modelo&lt;/h1&gt; (&lt;/b&gt;&lt;a "
                                "href=x&gt;P&lt;/a&gt;)"));
        // What the operator reads is the stored text itself.
        QTextDocument shown;
        // Rendering the label's HTML back to plain text shows that escaping happened once: text
        // escaped twice would read "&lt;" here and not match the stored name.
        shown.setHtml(f.nameLabel->text());
        QVERIFY(shown.toPlainText().contains(hostile.nome));
    }

    // Row 0 stays selected throughout, so a handler that used the selection in place of the
    // clicked row would name or delete the wrong visit.
    void rowButtonsActOnTheirOwnRow()
    {
        storeVisits(3);
        WindowFixture f;
        QVERIFY(f.show());
        QWidget *viewport = f.table->viewport();

        // The pointer turns into a hand over a button only.
        QTest::mouseMove(viewport, f.buttonCentre(1, false));
        // The cursor is polled, as the move may be handled after mouseMove() returns.
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(viewport, f.table->visualRect(f.table->model()->index(1, 0)).center());
        QTRY_COMPARE(viewport->cursor().shape(), Qt::ArrowCursor);

        // "Excluir" on row 2 while row 0 is selected asks about row 2's record.
        ModalAnswerer cancel;
        cancel.click(QStringLiteral("Cancelar"));
        f.clickDelete(2);
        QVERIFY(cancel.waitUntilDone());
        QCOMPARE(cancel.boxes.size(), 1);
        // Row 2 counts from 0, so it holds visit 3.
        QVERIFY(cancel.boxes[0].text.contains(QStringLiteral("registro VIS-3 (Visitante 3)?")));
        QCOMPARE(f.selectedRow(), 0);

        ModalAnswerer confirm;
        // Two boxes follow one another: the question, then the notice of the result. Both answers
        // are queued before the click.
        confirm.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f.clickDelete(2);
        QVERIFY(confirm.waitUntilDone());
        VERIFY_NO_UNEXPECTED_BOX(confirm);
        QCOMPARE(f.rowCount(), 2);
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT COUNT(*) FROM ControleAcesso WHERE id = 'VIS-3'"))
                     .toInt(),
                 0);

        // "Editar" on row 1 opens that record, with its stored photo.
        QString title, name;
        // The values are collected while the dialog is open and compared afterwards, since a check
        // failing inside the lambda would leave the lambda and not the test.
        bool hasPhoto = false;
        ModalAnswerer edit;
        edit.then([&](QWidget *dialog) {
            title = dialog->windowTitle();
            name = dialog->findChildren<QLineEdit *>().value(0)->text();
            // Without a camera the preview would say so; it shows the record's photo instead.
            hasPhoto = !RegistrationForm(dialog).preview->pixmap().isNull();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.clickEdit(1);
        QVERIFY(edit.waitUntilDone());
        QCOMPARE(title, RegistrationText::editTitle);
        QCOMPARE(name, QStringLiteral("Visitante 2"));
        QVERIFY(hasPhoto);
        QCOMPARE(f.selectedRow(), 0);

        // A press that leaves the button before its release is no click.
        QTest::mousePress(viewport, Qt::LeftButton, {}, f.buttonCentre(0, false));
        QTest::mouseRelease(viewport, Qt::LeftButton, {},
                            f.table->visualRect(f.table->model()->index(0, 1)).center());
        // Gives a dialog that opens late the time to appear before its absence is checked.
        QTest::qWait(100);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The row buttons' rectangles, written out for a 160 x 45 cell: "Editar" from x 2 to 77 and
    // "Excluir" from x 83 to 157, both from y 9 to 34. Checked by clicks and by pixels.
    void rowButtonsAreDrawnAsButtons()
    {
        storeVisits(2);
        WindowFixture f;
        QVERIFY(f.show());
        auto *delegate = f.table->findChild<RecordActionsDelegate *>();
        QVERIFY(delegate);
        QWidget *viewport = f.table->viewport();
        // Row 1 is not selected, so its cell shows no highlight.
        const QRect cell = f.table->visualRect(f.table->model()->index(1, 4));
        QCOMPARE(cell.size(), QSize(160, 45));
        // Probes and pixels below are given relative to this corner, so they do not depend on
        // where the table places the row.
        const QPoint origin = cell.topLeft();

        enum Hit { Nothing, Edit, Delete };
        struct Probe {
            int x, y;
            Hit hit;
        };
        // The first two lines hold the four corners of each button, all of which count as hits.
        // The other two lie one pixel beyond each side, including both edges of the gap from x 78
        // to 82.
        const Probe probes[] = {
            {2, 9, Edit},      {77, 34, Edit},     {2, 34, Edit},     {77, 9, Edit},
            {83, 9, Delete},   {157, 34, Delete},  {83, 34, Delete},  {157, 9, Delete},
            {1, 20, Nothing},  {40, 8, Nothing},   {40, 35, Nothing}, {78, 20, Nothing},
            {82, 20, Nothing}, {158, 20, Nothing}, {120, 8, Nothing}, {120, 35, Nothing},
        };
        // The spies tell which button was hit and for which row, which an opened dialog alone
        // would not show.
        QSignalSpy edits(delegate, &RecordActionsDelegate::editClicked);
        QSignalSpy deletes(delegate, &RecordActionsDelegate::deleteClicked);
        for (const Probe &probe : probes) {
            const QString where = QStringLiteral("at %1,%2 of the cell").arg(probe.x).arg(probe.y);
            // A hit opens the record's dialog or the delete question, which the click waits for:
            // Escape closes either. A miss leaves the answer unused.
            ModalAnswerer answerer;
            answerer.then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
            QTest::mouseClick(viewport, Qt::LeftButton, {}, origin + QPoint(probe.x, probe.y));
            // The answer must be used up exactly when the probe lies on a button. Each probe has a
            // new answerer, so an answer left over from a miss cannot close a later dialog.
            QVERIFY2((answerer.pending() == 0) == (probe.hit != Nothing), qPrintable(where));
            QVERIFY2(edits.size() == (probe.hit == Edit ? 1 : 0), qPrintable(where));
            QVERIFY2(deletes.size() == (probe.hit == Delete ? 1 : 0), qPrintable(where));
            if (probe.hit == Edit)
                QCOMPARE(edits.first().first().toInt(), 1);
            if (probe.hit == Delete)
                QCOMPARE(deletes.first().first().toInt(), 1);
            // Both spies start from zero at the next probe, so the sizes compared above are those
            // of one click.
            edits.clear();
            deletes.clear();
        }
        // Escape on the delete question must not count as a yes: after four hits on "Excluir" both
        // visits are still there.
        QCOMPARE(f.rowCount(), 2);

        // Yellow and red reach exactly to the edges of the straight sides, and no further.
        f.table->clearSelection();
        const QImage shown = viewport->grab().toImage();
        const QColor yellow(QStringLiteral("#e3b341"));
        const QColor red(QStringLiteral("#da3633"));
        struct Pixel {
            int x, y;
            QColor colour;
            bool inside;
        };
        // These points sit about midway along the sides, because the corners are drawn rounded. A
        // click at 2,9 is a hit even though the paint is curved away there.
        const Pixel pixels[] = {
            {2, 21, yellow, true},   {1, 21, yellow, false},  {77, 21, yellow, true},
            {78, 21, yellow, false}, {40, 9, yellow, true},   {40, 8, yellow, false},
            {40, 34, yellow, true},  {40, 35, yellow, false}, {83, 21, red, true},
            {82, 21, red, false},    {157, 21, red, true},    {158, 21, red, false},
            {120, 9, red, true},     {120, 8, red, false},    {120, 34, red, true},
            {120, 35, red, false},
        };
        for (const Pixel &pixel : pixels) {
            const QColor seen = shown.pixelColor(origin + QPoint(pixel.x, pixel.y));
            // Outside the edge any other colour will do; inside, it must be the exact one, so a
            // blended edge pixel fails.
            QVERIFY2((seen.rgb() == pixel.colour.rgb()) == pixel.inside,
                     qPrintable(QStringLiteral("%1 at %2,%3 of the cell")
                                    .arg(seen.name())
                                    .arg(pixel.x)
                                    .arg(pixel.y)));
        }

        // "Editar" in 14 px bold: its dark ink, away from the rounded corners, is as wide as
        // that font writes it (the table's own 13 px would be some 3 px narrower).
        int inkLeft = 1000;
        int inkRight = -1;
        // The scan stays 4 pixels inside the button, whose sides are at x 2 and 77 and y 9 and 34.
        // This keeps the rounded corners and the dark cell around them out of the measurement.
        for (int y = 13; y <= 30; ++y) {
            for (int x = 6; x <= 73; ++x) {
                // The yellow has a red value of 0xe3, so a pixel below 0x70 is mostly ink. Paler
                // pixels from the smoothing of the letters are left out.
                if (shown.pixelColor(origin + QPoint(x, y)).red() < 0x70) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
            }
        }
        QFont buttonFont = f.table->font();
        buttonFont.setPixelSize(14);
        buttonFont.setBold(true);
        const int expected =
            QFontMetrics(buttonFont).tightBoundingRect(QStringLiteral("Editar")).width();
        const int ink = inkRight - inkLeft + 1;
        // Two pixels allow for smoothed letter edges, and are still less than the 3 or so by which
        // the table's own font would differ.
        QVERIFY2(
            qAbs(ink - expected) <= 2,
            qPrintable(QStringLiteral("ink %1 px wide, 14 px bold is %2").arg(ink).arg(expected)));
    }

    // The cases cover the same button a row down and a row up, and the other button of the same
    // row, so both the row and the button have to be remembered from the press.
    void pressAndReleaseOnDifferentButtonsIsNoClick_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<bool>("pressEdit");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<bool>("releaseEdit");
        QTest::newRow("Excluir, released on the next row's") << 0 << false << 1 << false;
        QTest::newRow("Editar, released on the next row's") << 0 << true << 1 << true;
        QTest::newRow("Excluir, released on the row above's") << 1 << false << 0 << false;
        QTest::newRow("Editar, released on its row's Excluir") << 0 << true << 0 << false;
    }

    // A click is a press and a release on one button of one row; anything else does nothing, and
    // the next real click is one again.
    void pressAndReleaseOnDifferentButtonsIsNoClick()
    {
        QFETCH(int, pressRow);
        QFETCH(bool, pressEdit);
        QFETCH(int, releaseRow);
        QFETCH(bool, releaseEdit);
        for (int i = 1; i <= 3; ++i)
            TestDatabase::insertRow(
                RecordBuilder(i, QStringLiteral("2026-12-30 0%1:00:00").arg(9 - i)));
        WindowFixture f;
        QVERIFY(f.show());
        // A copy of the stored contents catches any change to the data, not just a missing visit.
        const QString before = TestDatabase::contents();
        QWidget *viewport = f.table->viewport();

        // Whatever opens is written down and closed without an answer.
        QStringList opened;
        ModalAnswerer watch;
        watch.then([&](QWidget *modal) {
            opened << modal->windowTitle();
            // Rejecting closes the edit dialog and the delete question alike without confirming
            // either.
            qobject_cast<QDialog *>(modal)->reject();
        });
        const QPoint released = f.buttonCentre(releaseRow, releaseEdit);
        QTest::mousePress(viewport, Qt::LeftButton, {}, f.buttonCentre(pressRow, pressEdit));
        QTest::mouseMove(viewport, released);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, released);
        QTest::qWait(200);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(u',')));
        // The answer queued above must still be unused. The same watcher then serves the real
        // click below, which shows that it was ready to notice a dialog all along.
        QCOMPARE(watch.pending(), 1);
        QCOMPARE(TestDatabase::contents(), before);
        // Pressing on row 1 must not have moved the selection either.
        QCOMPARE(f.selectedRow(), 0);

        // The broken click may leave no pressed button behind: this one must open exactly one
        // dialog, that of the button clicked now.
        f.clickRowButton(releaseRow, releaseEdit);
        QVERIFY(watch.waitUntilDone());
        QCOMPARE(opened, QStringList{releaseEdit ? RegistrationText::editTitle
                                                 : QStringLiteral("Excluir Cadastro")});
        QCOMPARE(TestDatabase::contents(), before);
    }

    // With no row left to select, the panel must return to the texts of an empty load, which
    // buildsTheLayout() also checks. Otherwise the name and photo of a deleted visitor would stay
    // on the screen.
    void deletingTheLastRecordEmptiesTheDetails()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")),
                                jpegBytes({640, 480}, Qt::red));
        WindowFixture f;
        QVERIFY(f.show());
        // The photo and name must be there first, or the empty panel at the end would prove
        // nothing.
        QVERIFY(!f.photoLabel->pixmap().isNull());
        QVERIFY(f.nameLabel->text().contains(QStringLiteral("Visitante 1")));

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f.clickDelete(0);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(TestDatabase::recordCount(), 0);
        QCOMPARE(f.rowCount(), 0);
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Nenhum Selecionado"));
        QVERIFY(f.photoLabel->pixmap().isNull());
        QCOMPARE(f.nameLabel->text(), QStringLiteral("Nome: -"));
        QCOMPARE(f.vehicleLabel->text(), QStringLiteral("Placa/Modelo: -"));
        QCOMPARE(f.entryLabel->text(), QStringLiteral("Entrada: -"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here after it; without that the program does not link.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
