// What a save stores, checked through the real window and dialog against a server in UTC, with
// the desk in whatever zone TZ names (the suite runs this program in several).
#include "DialogForm.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestVideo.h"
#include "mainwindow/RecordActionsDelegate.h"
#include "mainwindow/Zandrel.h"
#include "registration/RegistrationDialog.h"

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

const QString windowTitle = QStringLiteral("KTZ - Portaria Eletrônica");
const QString textFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Flat colours through JPEG twice (video, then photo): a few levels off at most.
constexpr int jpegTolerance = 24;
const QList<QColor> cameraColours{Qt::red, Qt::green, Qt::blue, Qt::yellow};

const QString insertStored = QStringLiteral(
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem) VALUES (:id, :nome, :telefone, :email, :placa, :modelo, "
    "CAST(:entrada AS TIMESTAMP), CAST(:saida AS TIMESTAMP), :status, :imagem)");

// Every column but modelo as SQL literals, NULL spelt out, the photo by its digest.
const QString selectSnapshot = QStringLiteral(
    "SELECT format('%L %L %L %L %L %L %L %L', nome, telefone, email, placa, data_entrada::text, "
    "data_saida::text, status, md5(imagem)) FROM ControleAcesso WHERE id = :id");

const QString selectColumn = QStringLiteral("SELECT %1 FROM ControleAcesso WHERE id = :id");

// JPEG bytes of a photo with fine detail around a flat centre: decoding and encoding it again
// gives other bytes, as with a real visitor's photo.
QByteArray texturedJpeg(QSize size, QColor centre)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y,
                                QColor((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
    }
    const QRect middle(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x)
            image.setPixelColor(x, y, centre);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant nullBytes()
{
    return QVariant(QMetaType::fromType<QByteArray>());
}

// A stored row in the form the server keeps it: the dates go in as text, exactly.
struct StoredRow {
    QString id = QStringLiteral("VIS-1");
    QVariant nome = QStringLiteral("Visitante Teste");
    QVariant telefone = QStringLiteral("(11) 91234-5678");
    QVariant email = QStringLiteral("visitante@exemplo.com");
    QVariant placa = QStringLiteral("ABC1D23");
    QVariant modelo = QStringLiteral("Modelo Antigo");
    QVariant entrada = QStringLiteral("2024-01-15 10:00:00");
    QVariant saida = QStringLiteral("2024-01-15 11:30:00");
    QVariant status = QStringLiteral("AUTHORIZED");
    QVariant imagem = texturedJpeg(QSize(320, 240), Qt::blue);

    void store() const
    {
        QVERIFY(TestDatabase::exec(insertStored, {{QStringLiteral(":id"), id},
                                                  {QStringLiteral(":nome"), nome},
                                                  {QStringLiteral(":telefone"), telefone},
                                                  {QStringLiteral(":email"), email},
                                                  {QStringLiteral(":placa"), placa},
                                                  {QStringLiteral(":modelo"), modelo},
                                                  {QStringLiteral(":entrada"), entrada},
                                                  {QStringLiteral(":saida"), saida},
                                                  {QStringLiteral(":status"), status},
                                                  {QStringLiteral(":imagem"), imagem}}));
    }
};

QVariant column(const QString &what, const QString &id)
{
    return TestDatabase::scalar(selectColumn.arg(what), {{QStringLiteral(":id"), id}});
}

QString snapshot(const QString &id)
{
    return TestDatabase::scalar(selectSnapshot, {{QStringLiteral(":id"), id}}).toString();
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= jpegTolerance &&
           qAbs(a.green() - b.green()) <= jpegTolerance &&
           qAbs(a.blue() - b.blue()) <= jpegTolerance;
}

QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// JPEG bytes of a flat colour photo too large for Qt's default image allocation limit. An
// indexed image keeps the memory needed to write it small; the decoder still wants 32 bits a
// pixel.
QByteArray hugeJpeg(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable({colour.rgb()});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// An answer whose checks failed closes its dialog, so the test reports the failure instead of
// waiting for its timeout.
std::function<void(QWidget *)> orClose(std::function<void(QWidget *)> steps)
{
    return [steps](QWidget *modal) {
        QPointer<QWidget> open = modal;
        steps(modal);
        if (QTest::currentTestFailed() && open && open->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->reject();
        }
    };
}

void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Clicks Save; the checks of the dialog must let it close.
void save(const Form &form)
{
    QTest::mouseClick(form.save, Qt::LeftButton);
    QVERIFY2(!form.save->window()->isVisible(), "the dialog refused to save");
}

// Waits for a camera frame to replace what the preview shows, then captures it; returns the
// colour of the frozen preview.
QColor captureFrame(const Form &form)
{
    const QImage before = form.preview->pixmap().toImage();
    if (!QTest::qWaitFor([&] { return form.preview->pixmap().toImage() != before; }, 10000))
        return {};
    QTest::mouseClick(form.capture, Qt::LeftButton);
    return centreOf(form.preview->pixmap().toImage());
}

// The zone the desk runs in, as this run of the program was started.
QString deskZone()
{
    return qEnvironmentVariable("TZ");
}

} // namespace

class TestSavedValues : public QObject {
    Q_OBJECT

private:
    QTemporaryDir videoDir;
    std::unique_ptr<Zandrel> window;
    QTableWidget *table = nullptr;
    QLabel *photoLabel = nullptr;

    void openWindow()
    {
        window = std::make_unique<Zandrel>(UserInfo{
            QStringLiteral("Administrador"), QStringLiteral("admin"), QStringLiteral("admin")});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        table = window->findChild<QTableWidget *>();
        QVERIFY(table);
        photoLabel = window->findChild<QWidget *>(QStringLiteral("DetailsPanel"))
                         ->findChildren<QLabel *>()
                         .value(1);
        QVERIFY(photoLabel);
    }

    void clickNew()
    {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("BtnNew"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void clickRowButton(int row, RecordActionsDelegate::Button which)
    {
        const QRect cell = table->visualRect(table->model()->index(row, 4));
        QVERIFY(cell.isValid());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          RecordActionsDelegate::buttonRect(cell, which).center());
    }

    int rowOf(const QString &id) const
    {
        for (int i = 0; i < accessRecords.size(); ++i) {
            if (accessRecords.at(i).id == id)
                return i;
        }
        return -1;
    }

    // Runs the edit flow of the record's row: the steps work in the dialog and save it, and the
    // success box is answered.
    void editAndSave(const QString &id, std::function<void(const Form &)> steps)
    {
        const int row = rowOf(id);
        QVERIFY(row >= 0);
        ModalAnswerer answerer;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(form.complete());
                QCOMPARE(modal->windowTitle(), QStringLiteral("Atualizar Cadastro de Visitante"));
                steps(form);
                if (!QTest::currentTestFailed())
                    save(form);
            }))
            .click(QStringLiteral("Entendi"));
        clickRowButton(row, RecordActionsDelegate::Button::Edit);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));
    }

private slots:
    void initTestCase()
    {
        // One database per zone the suite runs this program in, as the runs go in parallel.
        QString name = QStringLiteral("zt_savedvalues");
        if (!deskZone().isEmpty())
            name += u'_' + deskZone().toLower().replace(QRegularExpression(QStringLiteral("\\W")),
                                                        QStringLiteral("_"));
        TestDatabase::useOwnDatabase(name);
        QVERIFY(TestDatabase::connect());
        // The name is this program's own constant; an identifier cannot be bound.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER DATABASE \"%1\" SET timezone TO 'UTC'").arg(name)));
        QVERIFY(TestDatabase::connect());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SHOW timezone")).toString(),
                 QStringLiteral("UTC"));

        // The runs with a zone would prove nothing if the zone were not in effect.
        const QDateTime winter(QDate(2024, 1, 15), QTime(10, 0));
        const QDateTime summer(QDate(2018, 1, 15), QTime(10, 0));
        if (deskZone() == QLatin1String("America/Sao_Paulo")) {
            QCOMPARE(winter.offsetFromUtc(), -3 * 3600);
            QCOMPARE(summer.offsetFromUtc(), -2 * 3600);
        } else if (deskZone() == QLatin1String("Asia/Tokyo")) {
            QCOMPARE(winter.offsetFromUtc(), 9 * 3600);
        }

        QVERIFY(videoDir.isValid());
        QList<QColor> frames;
        for (int i = 0; i < 600; ++i)
            frames << cameraColours.at((i / 6) % cameraColours.size());
        const QString path = videoDir.filePath(QStringLiteral("camera.avi"));
        QVERIFY(TestVideo::write(path, QSize(640, 480), frames));
        TestVideo::useAsCamera(path);
    }

    void init() { TestDatabase::reset(); }

    void cleanup()
    {
        window.reset();
        table = nullptr;
        photoLabel = nullptr;
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void newRecordKeepsTheWallClock_data()
    {
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        QTest::newRow("winter") << QDateTime(QDate(2024, 1, 15), QTime(10, 0))
                                << QDateTime(QDate(2024, 1, 15), QTime(11, 30, 15));
        // São Paulo had summer time then; the exit falls in the hour its end repeated.
        QTest::newRow("summer time") << QDateTime(QDate(2018, 1, 15), QTime(10, 0))
                                     << QDateTime(QDate(2018, 2, 17), QTime(23, 30));
    }

    void newRecordKeepsTheWallClock()
    {
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        openWindow();
        ModalAnswerer answerer;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(form.complete());
                QVERIFY(captureFrame(form).isValid());
                QTest::keyClicks(form.name, QStringLiteral("Visitante Um"));
                form.entry->setDateTime(entry);
                form.exit->setDateTime(exit);
                save(form);
            }))
            .click(QStringLiteral("Entendi"));
        clickNew();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));

        QCOMPARE(accessRecords.size(), 1);
        const QString id = accessRecords.first().id;
        QCOMPARE(column(QStringLiteral("data_entrada::text"), id).toString(),
                 entry.toString(textFormat));
        QCOMPARE(column(QStringLiteral("data_saida::text"), id).toString(),
                 exit.toString(textFormat));
        QCOMPARE(accessRecords.first().data_entrada, entry.toString(textFormat));
        QCOMPARE(table->item(0, 2)->text(), entry.toString(textFormat));
    }

    void editedDateKeepsTheWallClock_data()
    {
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        QTest::newRow("winter") << QDateTime(QDate(2024, 6, 1), QTime(7, 45, 30))
                                << QDateTime(QDate(2024, 6, 1), QTime(23, 59, 59));
        QTest::newRow("summer time") << QDateTime(QDate(2018, 1, 15), QTime(10, 0))
                                     << QDateTime(QDate(2018, 1, 16), QTime(0, 0, 1));
    }

    void editedDateKeepsTheWallClock()
    {
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        StoredRow().store();
        openWindow();
        editAndSave(QStringLiteral("VIS-1"), [&](const Form &form) {
            form.entry->setDateTime(entry);
            form.exit->setDateTime(exit);
        });
        QCOMPARE(column(QStringLiteral("data_entrada::text"), QStringLiteral("VIS-1")).toString(),
                 entry.toString(textFormat));
        QCOMPARE(column(QStringLiteral("data_saida::text"), QStringLiteral("VIS-1")).toString(),
                 exit.toString(textFormat));
        QCOMPARE(table->item(0, 2)->text(), entry.toString(textFormat));
    }

    // Stored values that the form cannot show as they are: two edits that change only the
    // model leave every one of them exactly as it was.
    void untouchedFieldsSaveAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("ordinary values") << "" << QVariant();
        QTest::newRow("entry in summer time") << "entrada" << QVariant("2018-01-15 10:00:00");
        QTest::newRow("entry in the hour summer time skipped")
            << "entrada" << QVariant("2018-11-04 00:30:00");
        QTest::newRow("exit in the hour summer time repeated")
            << "saida" << QVariant("2018-02-17 23:30:00");
        QTest::newRow("status DENIED") << "status" << QVariant("DENIED");
        QTest::newRow("entry BC") << "entrada" << QVariant("4713-01-01 10:00:00 BC");
        QTest::newRow("entry in year 1") << "entrada" << QVariant("0001-01-01 00:00:00");
        QTest::newRow("entry before the editors' minimum")
            << "entrada" << QVariant("1700-06-01 12:00:00");
        QTest::newRow("entry -infinity") << "entrada" << QVariant("-infinity");
        QTest::newRow("exit infinity") << "saida" << QVariant("infinity");
        QTest::newRow("entry with a fraction") << "entrada" << QVariant("2024-01-15 10:00:00.5");
        QTest::newRow("exit after the editors' maximum")
            << "saida" << QVariant("10000-01-01 00:00:00");
        QTest::newRow("NULL exit") << "saida" << nullText();
        QTest::newRow("NULL entry") << "entrada" << nullText();
        QTest::newRow("foreign phone") << "telefone" << QVariant("+351 912345678");
        QTest::newRow("phone with more digits than the mask")
            << "telefone" << QVariant("(11) 98765-43210");
        QTest::newRow("NULL phone") << "telefone" << nullText();
        QTest::newRow("NULL e-mail") << "email" << nullText();
        QTest::newRow("name the validator refuses") << "nome" << QVariant("Olho d'Água 2");
        QTest::newRow("NULL photo") << "imagem" << nullBytes();
    }

    void untouchedFieldsSaveAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        StoredRow row;
        if (field == QLatin1String("entrada"))
            row.entrada = stored;
        else if (field == QLatin1String("saida"))
            row.saida = stored;
        else if (field == QLatin1String("status"))
            row.status = stored;
        else if (field == QLatin1String("telefone"))
            row.telefone = stored;
        else if (field == QLatin1String("email"))
            row.email = stored;
        else if (field == QLatin1String("nome"))
            row.nome = stored;
        else if (field == QLatin1String("imagem"))
            row.imagem = stored;
        row.store();
        const QString before = snapshot(row.id);
        QVERIFY(!before.isEmpty());
        openWindow();

        for (const QString &model : {QStringLiteral("Modelo Novo"), QStringLiteral("Outro")}) {
            editAndSave(row.id, [&](const Form &form) { retype(form.model, model); });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(column(QStringLiteral("modelo"), row.id).toString(), model);
            QCOMPARE(snapshot(row.id), before);
        }
    }

    void photoBytesAreKeptUntilANewCapture()
    {
        StoredRow row;
        row.imagem = texturedJpeg(QSize(640, 480), Qt::blue);
        row.store();
        const QString digest = column(QStringLiteral("md5(imagem)"), row.id).toString();
        openWindow();

        editAndSave(row.id, [](const Form &form) {
            QCOMPARE(form.capture->text(), QStringLiteral("🔄 Refazer Foto"));
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        QCOMPARE(column(QStringLiteral("nome"), row.id).toString(),
                 QStringLiteral("Visitante Corrigido"));
        QCOMPARE(column(QStringLiteral("md5(imagem)"), row.id).toString(), digest);

        QColor captured;
        editAndSave(row.id, [&](const Form &form) {
            QTest::mouseClick(form.capture, Qt::LeftButton);
            captured = captureFrame(form);
            QVERIFY(captured.isValid());
        });
        QVERIFY(column(QStringLiteral("md5(imagem)"), row.id).toString() != digest);
        const QImage photo =
            QImage::fromData(column(QStringLiteral("imagem"), row.id).toByteArray(), "JPG");
        QCOMPARE(photo.size(), QSize(640, 480));
        QVERIFY(near(centreOf(photo), captured));
    }

    void missingPhotoStaysMissing()
    {
        StoredRow row;
        row.imagem = nullBytes();
        row.store();
        openWindow();
        const auto showsPlaceholder = [this] {
            const QImage shown = photoLabel->pixmap().toImage();
            QCOMPARE(shown.size(), QSize(280, 210));
            QCOMPARE(shown.pixelColor(10, 10), QColor(QStringLiteral("#30363d")));
        };
        showsPlaceholder();

        editAndSave(row.id, [](const Form &form) {
            QCOMPARE(form.capture->text(), QStringLiteral("🔄 Refazer Foto"));
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        QVERIFY(column(QStringLiteral("imagem IS NULL"), row.id).toBool());
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Visitante Corrigido"));
        showsPlaceholder();
    }

    void photoAboveTheAllocationLimitIsShown()
    {
        const QByteArray bytes = hugeJpeg(8000, QColor(200, 40, 40));
        // Decoded whole, as a plain read does, it is refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("allocation limit")));
        QVERIFY(QImage::fromData(bytes).isNull());
        StoredRow row;
        row.imagem = bytes;
        row.store();
        const QString digest = column(QStringLiteral("md5(imagem)"), row.id).toString();

        openWindow();
        QCOMPARE(photoLabel->text(), QString());
        const QImage shown = photoLabel->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(210, 210));
        QVERIFY(near(centreOf(shown), QColor(200, 40, 40)));

        editAndSave(row.id, [](const Form &form) {
            QCOMPARE(form.capture->text(), QStringLiteral("🔄 Refazer Foto"));
            const QImage preview = form.preview->pixmap().toImage();
            QCOMPARE(preview.size(), QSize(240, 240));
            QVERIFY(near(centreOf(preview), QColor(200, 40, 40)));
            retype(form.name, QStringLiteral("Visitante Corrigido"));
        });
        QCOMPARE(column(QStringLiteral("md5(imagem)"), row.id).toString(), digest);
    }

    // Another desk deletes the record while this one edits it: the save fails, says so, and
    // the dialog comes back with what was typed.
    void editOfAVanishedRecordFails()
    {
        StoredRow().store();
        StoredRow other;
        other.id = QStringLiteral("VIS-2");
        other.entrada = QStringLiteral("2024-01-14 09:00:00");
        other.store();
        openWindow();

        QString typedBack;
        ModalAnswerer answerer;
        answerer
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                QVERIFY(form.complete());
                QVERIFY(TestDatabase::exec(
                    QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-1'")));
                retype(form.name, QStringLiteral("Visitante Corrigido"));
                save(form);
            }))
            .click(QStringLiteral("Entendi"))
            .then(orClose([&](QWidget *modal) {
                const Form form(modal);
                typedBack = form.name->text();
                QTest::mouseClick(form.cancel, Qt::LeftButton);
            }));
        clickRowButton(rowOf(QStringLiteral("VIS-1")), RecordActionsDelegate::Button::Edit);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));

        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Erro ao Atualizar"));
        QCOMPARE(box.text, QStringLiteral("Falha ao atualizar no PostgreSQL:\n"
                                          "O registro VIS-1 não existe mais."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.parentTitle, windowTitle);
        QCOMPARE(typedBack, QStringLiteral("Visitante Corrigido"));
        // The list was loaded again: the record is gone from it.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-2"));
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt(), 1);
    }

    void deleteOfAVanishedRecordFails()
    {
        StoredRow().store();
        StoredRow other;
        other.id = QStringLiteral("VIS-2");
        other.nome = QStringLiteral("Visitante Dois");
        other.entrada = QStringLiteral("2024-01-14 09:00:00");
        other.store();
        openWindow();
        QVERIFY(
            TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-2'")));

        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        clickRowButton(rowOf(QStringLiteral("VIS-2")), RecordActionsDelegate::Button::Delete);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));

        QCOMPARE(answerer.boxes.size(), 2);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Excluir Cadastro"));
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("Tem certeza que deseja apagar o registro VIS-2 (Visitante Dois)?\n"
                                "Essa ação não pode ser desfeita."));
        QCOMPARE(answerer.boxes[1].title, QStringLiteral("Erro ao Excluir"));
        QCOMPARE(answerer.boxes[1].text, QStringLiteral("Falha ao apagar do PostgreSQL:\n"
                                                        "O registro VIS-2 não existe mais."));
        QCOMPARE(answerer.boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(answerer.boxes[1].parentTitle, windowTitle);
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(accessRecords.first().id, QStringLiteral("VIS-1"));
    }
};

QTEST_MAIN(TestSavedValues)
#include "tst_savedvalues.moc"
