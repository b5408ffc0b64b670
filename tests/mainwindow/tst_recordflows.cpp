#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "registration/RegistrationDialog.h"
#include "storage/RecordInsertion.h"

#include <QPointer>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using TestDatabase::column;
using TestDatabase::contents;
using TestDatabase::recordCount;

namespace {

const QString tooLongPlate = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"); // VARCHAR(20) + 1
const QString savedText = QStringLiteral("Novo cadastro salvo com sucesso!");

// The colours the test camera cycles through, a few frames each.
const QList<QColor> cameraColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Ids "#TX-<from>" .. "#TX-<from+count-1>", wrapping at 1,000,000, all taken by old visits.
void takeIds(qint64 from, int count)
{
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, data_entrada) "
                       "SELECT '#TX-' || ((:from + n) % 1000000), 'Ocupado', "
                       "TIMESTAMP '2000-01-01 00:00:00' FROM generate_series(0, :count - 1) n"),
        {{QStringLiteral(":from"), int(from % 1000000)}, {QStringLiteral(":count"), count}}));
}

// A visit stored before the test, by its id and name.
void storeVisit(const QString &id, const QString &name, const QString &entry,
                const QVariant &photo = TestDatabase::nullPhoto())
{
    TestDatabase::insertRow(RecordBuilder(1, entry).id(id).name(name), photo);
}

} // namespace

class TestRecordFlows : public QObject {
    Q_OBJECT

    QTemporaryDir videoDir;
    std::unique_ptr<WindowFixture> f;

    // The window loads the records when it is built: tests open it once their rows are stored.
    bool openWindow()
    {
        f = std::make_unique<WindowFixture>();
        return f->show();
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_recordflows"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(videoDir.isValid());
        QList<QColor> frames;
        for (int i = 0; i < 600; ++i)
            frames << cameraColours.at((i / 6) % cameraColours.size());
        const QString path = videoDir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(path, QSize(640, 480), frames));
        TestVideo::useAsCamera(path);
    }

    void init() { TestDatabase::reset(); }
    void cleanup() { f.reset(); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void newRecordIsStoredAndListedFirst()
    {
        storeVisit(QStringLiteral("#TX-1"), QStringLiteral("Visitante Antigo"),
                   QStringLiteral("2020-01-01 10:00:00"));
        QVERIFY(openWindow());

        ModalAnswerer answerer;
        QColor captured;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(qobject_cast<RegistrationDialog *>(modal));
                QCOMPARE(modal->parentWidget(), f->window.get());
                QVERIFY(form.complete());
                captured = form.captureNextFrame();
                QVERIFY(captured.isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                QTest::keyClicks(form.plate, QStringLiteral("ABC1D23"));
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(answerer.boxes.first().parentTitle, mainWindowTitle);

        QCOMPARE(recordCount(), 2);
        const QString id = TestDatabase::idOf(QStringLiteral("Visitante Um"));
        QVERIFY2(drawnIdNumber(id) >= 0, qPrintable(id));
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("ABC1D23"));
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("AUTHORIZED"));
        const QByteArray bytes = column(QStringLiteral("imagem"), id).toByteArray();
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        const QImage photo = QImage::fromData(bytes, "JPG");
        QCOMPARE(photo.size(), QSize(640, 480));
        QVERIFY(nearColour(centreOf(photo), captured));

        // Reloaded: the new visit is the newest, so it is row 0, and row 0 is selected.
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(accessRecords.at(0).id, id);
        QCOMPARE(f->cell(0, 0), QStringLiteral("Visitante Um"));
        QCOMPARE(f->cell(0, 3), QStringLiteral("AUTHORIZED"));
        QCOMPARE(f->cell(1, 0), QStringLiteral("Visitante Antigo"));
        QCOMPARE(f->table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f->table->selectionModel()->selectedRows().first().row(), 0);
    }

    void editKeepsTheIdAndAuthorizes_data()
    {
        QTest::addColumn<bool>("retake");
        QTest::newRow("stored photo kept") << false;
        QTest::newRow("photo taken again") << true;
    }

    void editKeepsTheIdAndAuthorizes()
    {
        QFETCH(bool, retake);
        const QString id = QStringLiteral("#TX-777");
        const QString other = QStringLiteral("#TX-9");
        storeVisit(other, QStringLiteral("Visitante Novo"), QStringLiteral("2024-05-02 09:00:00"));
        // Not authorised yet and no exit stored: the dialog offers opening time plus one hour.
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2024-05-01 08:30:00"))
                                    .id(id)
                                    .name(QStringLiteral("Visitante Dois"))
                                    .status(QStringLiteral("DENIED")),
                                jpegBytes(QSize(320, 240), Qt::blue));
        const QString otherColumns = QStringLiteral("concat_ws('|', nome, placa, status)");
        const QString untouched = column(otherColumns, other).toString();
        QVERIFY(openWindow());
        QCOMPARE(accessRecords.at(1).id, id);

        ModalAnswerer answerer;
        QColor captured;
        QDateTime offeredExit;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QCOMPARE(modal->windowTitle(), RegistrationText::editTitle);
                QCOMPARE(form.name->text(), QStringLiteral("Visitante Dois"));
                QCOMPARE(form.capture->text(), RegistrationText::retakeText);
                if (retake) {
                    QTest::mouseClick(form.capture, Qt::LeftButton);
                    captured = form.captureNextFrame();
                    QVERIFY(captured.isValid());
                }
                retype(form.plate, QStringLiteral("XYZ9K87"));
                offeredExit = form.exit->dateTime();
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"));
        f->clickEdit(1);
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de Visitante Dois foi atualizado!"),
                        QMessageBox::Information);

        QCOMPARE(recordCount(), 2);
        QCOMPARE(column(QStringLiteral("placa"), id).toString(), QStringLiteral("XYZ9K87"));
        QCOMPARE(column(QStringLiteral("status"), id).toString(), QStringLiteral("AUTHORIZED"));
        QCOMPARE(column(QStringLiteral("data_entrada"), id).toDateTime(),
                 QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
        QCOMPARE(column(QStringLiteral("data_saida"), id).toDateTime(),
                 QDateTime::fromString(offeredExit.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(column(otherColumns, other).toString(), untouched);

        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), id).toByteArray(), "JPG");
        if (retake) {
            QCOMPARE(photo.size(), QSize(640, 480));
            QVERIFY(nearColour(centreOf(photo), captured));
        } else {
            QCOMPARE(photo.size(), QSize(320, 240));
            QVERIFY(nearColour(centreOf(photo), Qt::blue));
        }

        const int row = int(loadedIds().indexOf(id));
        QVERIFY(row >= 0);
        QCOMPARE(f->cell(row, 1), QStringLiteral("XYZ9K87"));
        QCOMPARE(f->cell(row, 3), QStringLiteral("AUTHORIZED"));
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
        storeVisit(QStringLiteral("#TX-5"), QStringLiteral("Visitante Um"),
                   QStringLiteral("2024-05-01 08:30:00"), jpegBytes(QSize(320, 240), Qt::blue));
        storeVisit(QStringLiteral("#TX-6"), QStringLiteral("Visitante Dois"),
                   QStringLiteral("2024-04-01 08:30:00"));
        QVERIFY(openWindow());
        f->table->selectRow(1);
        // Stored behind the window's back: only a reload would bring it into the table.
        storeVisit(QStringLiteral("#TX-7"), QStringLiteral("Visitante Tres"),
                   QStringLiteral("2024-06-01 08:30:00"));
        const QString before = contents();

        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *modal) {
            const RegistrationForm form(modal);
            QVERIFY(form.complete());
            if (!edit)
                QVERIFY(form.captureNextFrame().isValid());
            retype(form.name, QStringLiteral("Outro Nome"));
            retype(form.plate, QStringLiteral("XYZ9K87"));
            if (how == QLatin1String("Cancelar"))
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        });
        if (edit)
            f->clickEdit(1);
        else
            f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(contents(), before);
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(accessRecords.size(), 2);
        QCOMPARE(f->table->selectionModel()->selectedRows().first().row(), 1);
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
        const QString name =
            edit ? QStringLiteral("Visitante Dois") : QStringLiteral("Visitante Um");
        if (edit)
            storeVisit(id, name, QStringLiteral("2024-05-01 08:30:00"),
                       jpegBytes(QSize(320, 240), Qt::blue));
        QVERIFY(openWindow());
        const int shownRows = f->rowCount();
        // Stored behind the window's back: only a reload would bring it into the table.
        storeVisit(QStringLiteral("#TX-99"), QStringLiteral("Visitante Tres"),
                   QStringLiteral("2020-01-01 08:00:00"));
        const QString before = contents();
        int frames = 0;
        connect(f->window.get(), &Zandrel::frameReady, this, [&frames] { ++frames; });

        ModalAnswerer answerer;
        QPointer<QWidget> first;
        QImage shown;
        QString buttonText;
        QColor captured = Qt::blue;
        bool cameBack = false;
        answerer
            .thenOrClose([&](QWidget *modal) {
                first = modal;
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                if (!edit) {
                    captured = form.captureNextFrame();
                    QVERIFY(captured.isValid());
                    QTest::keyClicks(form.name, name);
                }
                retype(form.plate, tooLongPlate);
                shown = form.preview->pixmap().toImage();
                buttonText = form.capture->text();
                form.saveAndExpectClosed();
            })
            .click(QStringLiteral("Entendi"))
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QCOMPARE(modal, first.data());
                QCOMPARE(contents(), before);
                QCOMPARE(f->rowCount(), shownRows);
                QCOMPARE(form.name->text(), name);
                QCOMPARE(form.plate->text(), tooLongPlate);
                QCOMPARE(form.capture->text(), buttonText);
                // The camera goes on; the photo on view stays the one taken.
                const int seen = frames;
                QVERIFY(QTest::qWaitFor([&] { return frames >= seen + 3; }, 10000));
                QCOMPARE(form.preview->pixmap().toImage(), shown);
                cameBack = true;
                if (retry) {
                    retype(form.plate, QStringLiteral("ABC1D23"));
                    form.saveAndExpectClosed();
                } else {
                    QTest::mouseClick(form.cancel, Qt::LeftButton);
                }
            });
        if (retry)
            answerer.click(QStringLiteral("Entendi"));
        if (edit)
            f->clickEdit(0);
        else
            f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(cameBack);

        QCOMPARE(answerer.boxes.size(), retry ? 2 : 1);
        const ModalAnswerer::SeenBox &failure = answerer.boxes.first();
        COMPARE_ERROR_BOX(
            failure, edit ? QStringLiteral("Erro ao Atualizar") : QStringLiteral("Erro ao Salvar"),
            edit ? QStringLiteral("Falha ao atualizar no PostgreSQL:\n")
                 : QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
            QLatin1String("character varying(20)"));
        QCOMPARE(failure.parentTitle, mainWindowTitle);

        if (!retry) {
            QCOMPARE(contents(), before);
            return;
        }
        COMPARE_BOX(answerer.boxes.at(1), QStringLiteral("Sucesso"),
                    edit ? QStringLiteral("Cadastro de Visitante Dois foi atualizado!") : savedText,
                    QMessageBox::Information);
        QCOMPARE(recordCount(), 2);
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
        QVERIFY(nearColour(centreOf(photo), captured));
        // The save changed the one record in place; the visit stored behind the window's back
        // comes with the next full load.
        QCOMPARE(f->rowCount(), 1);
        QCOMPARE(f->cell(0, 1), QStringLiteral("ABC1D23"));
        QCOMPARE(accessRecords.at(0).id, storedId);
        f->window->loadRecords();
        QCOMPARE(f->rowCount(), 2);
    }

    // The ids drawn around the moment of saving are taken: the store moves on to a free one.
    void takenIdsAreSkipped()
    {
        QVERIFY(openWindow());
        constexpr int taken = 900;
        qint64 from = 0;
        qint64 answeredAt = 0;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                QVERIFY(form.complete());
                QVERIFY(form.captureNextFrame().isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                from = QDateTime::currentMSecsSinceEpoch();
                takeIds(from, taken);
                form.saveAndExpectClosed();
            })
            .then([&](QWidget *modal) {
                answeredAt = QDateTime::currentMSecsSinceEpoch();
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                answerer.boxes << ModalAnswerer::describe(box);
                // A refused save brings the dialog back: give up on it.
                if (box->windowTitle() != QLatin1String("Sucesso"))
                    answerer.then([](QWidget *dialog) { dialog->close(); });
                box->buttons().first()->click();
            });
        f->clickNew();
        VERIFY_ALL_ANSWERED(answerer);

        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(recordCount(), taken + 1);
        const QString id = TestDatabase::idOf(QStringLiteral("Visitante Um"));
        const qint64 offset = drawnAfter(id, from);
        QVERIFY2(offset >= 0, qPrintable(id));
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

        QTest::newRow("free id") << "#TX-42" << 43 << 5 << "#TX-42";
        QTest::newRow("wraps after 999999") << "#TX-999999" << 999999 << 1 << "#TX-0";
        // The statement looks through the 1000 numbers after a taken one.
        QTest::newRow("window nearly full") << "#TX-500000" << 500000 << 1000 << "#TX-501000";
        QTest::newRow("window full: seven digits")
            << "#TX-500000" << 500000 << 1001 << "#TX-1000000";
        QTest::newRow("window wraps past 999999") << "#TX-999500" << 999500 << 600 << "#TX-100";
        QTest::newRow("seven-digit id kept when free") << "#TX-1234567" << 43 << 5 << "#TX-1234567";
        // Ids of another form are never redrawn.
        QTest::newRow("leading zero") << "#TX-0500" << 0 << 0 << "";
        QTest::newRow("legacy id") << "LEGADO-1" << 0 << 0 << "";
    }

    // Every number of one to six digits taken: new ids go on with seven, then the next; a drawn
    // number that is free again is used; an id of another form is stored as it is.
    void fullDrawnSpaceGoesOnWithSevenDigits()
    {
        takeIds(0, 1000000);
        QCOMPARE(recordCount(), 1000000);
        const auto store = [](const QString &id) {
            AccessRecord stored;
            QSqlError error;
            const AccessRecord record = RecordBuilder(1, QStringLiteral("2024-06-01 10:00:00"))
                                            .id(id)
                                            .photo(flat(QSize(16, 12), Qt::red));
            if (!RecordInsertion::insert(record, &stored, &error))
                return QStringLiteral("refused: ") + error.text();
            return stored.id;
        };
        QCOMPARE(store(QStringLiteral("#TX-123")), QStringLiteral("#TX-1000000"));
        QCOMPARE(store(QStringLiteral("#TX-999999")), QStringLiteral("#TX-1000001"));
        QCOMPARE(store(QStringLiteral("#TX-1000001")), QStringLiteral("#TX-1000002"));
        QVERIFY(
            TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = '#TX-500'")));
        QCOMPARE(store(QStringLiteral("#TX-500")), QStringLiteral("#TX-500"));
        QCOMPARE(store(QStringLiteral("LEGADO-7")), QStringLiteral("LEGADO-7"));
        QVERIFY(store(QStringLiteral("LEGADO-7")).startsWith(QStringLiteral("refused: ")));
        QCOMPARE(recordCount(), 1000000 + 4);
    }

    // The store on its own, with ids chosen by the test instead of the clock.
    void insertRedrawsTakenIds()
    {
        QFETCH(QString, id);
        QFETCH(int, firstTaken);
        QFETCH(int, taken);
        QFETCH(QString, stored);
        if (taken > 0)
            takeIds(firstTaken, taken);
        else
            storeVisit(id, QStringLiteral("Ocupado"), QStringLiteral("2000-01-01 00:00:00"));
        const int before = recordCount();
        QVERIFY(openWindow());

        const AccessRecord record =
            RecordBuilder(1, QStringLiteral("2024-06-01 10:00:00"))
                .id(id)
                .name(QStringLiteral("Visitante Um"))
                .photo(QImage::fromData(jpegBytes(QSize(64, 48), Qt::red), "JPG"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        const bool ok = f->window->insertRecord(record);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();

        if (stored.isEmpty()) {
            QVERIFY(!ok);
            COMPARE_ERROR_BOX(box, QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
                              QLatin1String("duplicate key"));
            QCOMPARE(recordCount(), before);
            return;
        }
        QVERIFY(ok);
        COMPARE_BOX(box, QStringLiteral("Sucesso"), savedText, QMessageBox::Information);
        QCOMPARE(recordCount(), before + 1);
        QCOMPARE(column(QStringLiteral("nome"), stored).toString(), QStringLiteral("Visitante Um"));
        QCOMPARE(accessRecords.at(0).id, stored);
    }
};

QTEST_MAIN(TestRecordFlows)
#include "tst_recordflows.moc"
