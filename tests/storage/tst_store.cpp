/*
 * Drives the main window's insert, update, delete and load of access records against a PostgreSQL
 * database, and compares the message boxes, the global accessRecords list, the visible table and
 * the rows on the server. Rows put in through TestDatabase before a WindowFixture is built are
 * loaded by it; rows changed afterwards are unknown to the window until it reloads, which several
 * cases use to detect a reload. Answers are queued in a ModalAnswerer before the call that opens a
 * box, since a modal box holds up that call until it is closed. init() resets the database before
 * each row, so ids such as VIS-1 can be used again.
 */
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "storage/RecordPhoto.h"

#include <QTest>
#include <algorithm>
#include <memory>

using TestDatabase::nullPhoto;

class TestStore : public QObject {
    Q_OBJECT

    // Inserts through the window; the store must report the success to the window's operator.
    static void insertAndExpectSaved(WindowFixture &f, const AccessRecord &r)
    {
        ModalAnswerer answerer;
        // Queued first because insertRecord() does not return until the box is closed. A failing
        // check here leaves only this helper, so callers look at currentTestFailed() before they
        // go on.
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->insertRecord(r));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Novo cadastro salvo com sucesso!"),
                        QMessageBox::Information);
        QCOMPARE(answerer.boxes[0].parentTitle, mainWindowTitle);
    }

private slots:
    void initTestCase()
    {
        // The database is chosen before the connection is opened. The camera is switched off for
        // the whole run and given back in cleanupTestCase().
        TestDatabase::useOwnDatabase(QStringLiteral("zt_store"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // The reset has to undo more than rows: cases below drop the table, rename a column, widen
    // columns and add a constraint and a trigger.
    void init() { TestDatabase::reset(); }
    // refusedInsertIsNotRetried() changes this setting for the session, and it would stay in force
    // on the shared connection. Placed here, the reset also happens when that case stops at a
    // failed check.
    void cleanup() { TestDatabase::exec(QStringLiteral("RESET plan_cache_mode")); }
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    void emptyTableLoadsNothing()
    {
        WindowFixture f;
        QVERIFY(accessRecords.isEmpty());
        QCOMPARE(f.rowCount(), 0);
        // With no rows there is no selection, which reads as -1.
        QCOMPARE(f.selectedRow(), -1);
    }

    void recordRoundTrip_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("entryBack");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("exitBack");
        QTest::addColumn<QString>("nome");
        // A drawn id is stored by the statement that chooses a free number, any other as given.
        QTest::addColumn<QString>("id");
        struct Case {
            const char *name, *entry, *entryBack, *exit, *exitBack, *nome;
        };
        // The two Back texts are what must be read after storing. "2026-12-30 08:15" lacks the
        // seconds and "2026-12-30T09:00:00" has a T, so both are stored as NULL and come back
        // empty.
        const Case cases[] = {
            {"both dates", "2026-12-30 08:15:42", "2026-12-30 08:15:42", "2026-12-30 09:00:00",
             "2026-12-30 09:00:00", "Técnico da Manutenção Elétrica"},
            {"empty exit", "2026-12-30 08:15:42", "2026-12-30 08:15:42", "", "", "Visitante"},
            {"no seconds, T separator", "2026-12-30 08:15", "", "2026-12-30T09:00:00", "",
             "Visitante"},
            // Null texts are stored as NULL, blank ones as blanks.
            {"empty texts", "", "", "", "", ""},
            {"blank texts", "", "", "", "", "blank"},
        };
        // Runs the five cases once for each kind of id, which makes ten rows. The suffix keeps
        // their names apart.
        for (const QString &id : {QStringLiteral("VIS-1"), QStringLiteral("#TX-42")}) {
            const char *suffix = id.startsWith(QLatin1Char('#')) ? ", drawn id" : "";
            for (const Case &c : cases) {
                QTest::addRow("%s%s", c.name, suffix)
                    << QString::fromUtf8(c.entry) << QString::fromUtf8(c.entryBack)
                    << QString::fromUtf8(c.exit) << QString::fromUtf8(c.exitBack)
                    << QString::fromUtf8(c.nome) << id;
            }
        }
    }

    void recordRoundTrip()
    {
        QFETCH(QString, entry);
        QFETCH(QString, entryBack);
        QFETCH(QString, exit);
        QFETCH(QString, exitBack);
        QFETCH(QString, nome);
        QFETCH(QString, id);

        WindowFixture f;
        AccessRecord r = RecordBuilder(1, entry).id(id).name(nome).left(exit).photo(
            flat({640, 480}, QColor(200, 40, 40)));
        // An empty nome in the row only selects this variant: six texts become null strings.
        // "blank" selects the other one below, where they are empty but not null. The pair shows
        // that NULL and '' stay different in the table.
        if (nome.isEmpty())
            r.nome = r.telefone = r.email = r.placa = r.modelo = r.status = QString();
        if (nome == QLatin1String("blank"))
            r.nome = r.telefone = r.email = r.placa = r.modelo = r.status = QStringLiteral("");

        insertAndExpectSaved(f, r);
        // A failure inside the helper does not end this function, and the checks below would then
        // read a row that is not there.
        if (QTest::currentTestFailed())
            return;

        // The dates went in as timestamps, or as NULL when they do not parse.
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT data_entrada IS NULL FROM ControleAcesso"))
                .toBool(),
            entryBack.isEmpty());
        // Gives 6 for the row "empty texts" and 0 for "blank texts", since isNull() is true only
        // for the first.
        const int nullTexts = int(r.nome.isNull()) + int(r.telefone.isNull()) +
                              int(r.email.isNull()) + int(r.placa.isNull()) +
                              int(r.modelo.isNull()) + int(r.status.isNull());
        // The server does the counting because QCOMPARE treats a null and an empty QString as
        // equal, so the field comparisons below could not notice a mix-up.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT num_nulls(nome, telefone, email, placa, modelo, "
                                    "status) FROM ControleAcesso"))
                     .toInt(),
                 nullTexts);
        QCOMPARE(accessRecords.size(), 1);
        const AccessRecord &back = accessRecords.first();
        QCOMPARE(back.id, r.id);
        QCOMPARE(back.nome, r.nome);
        QCOMPARE(back.telefone, r.telefone);
        QCOMPARE(back.email, r.email);
        QCOMPARE(back.placa, r.placa);
        QCOMPARE(back.modelo, r.modelo);
        QCOMPARE(back.data_entrada, entryBack);
        QCOMPARE(back.data_saida, exitBack);
        QCOMPARE(back.status, r.status);
        // The list carries no photos; the stored one is real JPEG of the image's size.
        QVERIFY(back.imagem.isNull());
        const QByteArray bytes =
            TestDatabase::scalar(QStringLiteral("SELECT imagem FROM ControleAcesso")).toByteArray();
        // FF D8 is the marker that opens a JPEG file.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        const QImage decoded = loadRecordPhoto(r.id);
        QCOMPARE(decoded.size(), QSize(640, 480));
        // JPEG is lossy, so the red of 200 only has to come back between 193 and 207.
        QVERIFY(qAbs(decoded.pixelColor(320, 240).red() - 200) < 8);
    }

    // The writes stay prepared on the connection: a column whose length changes meanwhile (an
    // administrator's ALTER, another desk's upgrade) must not break the next one.
    void writesAfterAColumnChanged_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("update");
        QTest::newRow("insert as given") << QStringLiteral("VIS-1") << false;
        QTest::newRow("insert of a drawn id") << QStringLiteral("#TX-42") << false;
        QTest::newRow("update") << QStringLiteral("VIS-1") << true;
    }

    void writesAfterAColumnChanged()
    {
        QFETCH(QString, id);
        QFETCH(bool, update);
        WindowFixture f;
        // Performs one write and expects a single success box. The visitor number decides the
        // name, which later identifies the write. The checks inside leave only the lambda, hence
        // the test for a failure after the second call.
        const auto write = [&](int visitor, const QString &recordId) {
            ModalAnswerer answerer;
            answerer.click(QStringLiteral("Entendi"));
            AccessRecord r =
                RecordBuilder(visitor, QStringLiteral("2026-12-30 08:15:42")).id(recordId);
            const bool stored = update ? f.window->updateRecord(r) : f.window->insertRecord(r);
            VERIFY_NO_UNEXPECTED_BOX(answerer);
            QCOMPARE(answerer.boxes.size(), 1);
            QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));
            QVERIFY(stored);
        };
        // An update needs a stored record to work on, while the insert rows start from an empty
        // table.
        if (update)
            insertAndExpectSaved(f, RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")).id(id));
        // The first write gets the statement prepared with the old column lengths. After the ALTER
        // the second one runs the same kind of statement against the changed columns.
        write(2, id);
        QVERIFY(TestDatabase::exec(
            QStringLiteral("ALTER TABLE ControleAcesso ALTER COLUMN nome TYPE VARCHAR(120), "
                           "ALTER COLUMN placa TYPE VARCHAR(30)")));
        // The update goes to the same record again, but an insert needs an unused id. The # is
        // kept for a drawn id so that the same insert statement is used as before.
        const QString next = update                            ? id
                             : id.startsWith(QLatin1Char('#')) ? QStringLiteral("#TX-43")
                                                               : QStringLiteral("VIS-2");
        write(3, next);
        if (QTest::currentTestFailed())
            return;
        // Only the write after the ALTER carries the name of visitor 3, so finding it once on the
        // server and also in the list shows that this write was stored and loaded.
        const QString stored = AccessRecord(RecordBuilder(3)).nome;
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM ControleAcesso "
                                                     "WHERE nome = :nome"),
                                      {{QStringLiteral(":nome"), stored}})
                     .toInt(),
                 1);
        QVERIFY(std::any_of(accessRecords.cbegin(), accessRecords.cend(),
                            [&stored](const AccessRecord &r) { return r.nome == stored; }));
    }

    // A photo with detail comes back as it was taken, within what JPEG at its default quality
    // loses; a lower quality smears edges and gradients well beyond these bounds.
    void detailedPhotoSurvivesStorage()
    {
        WindowFixture f;
        const QImage taken = portrait();
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->insertRecord(
            RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")).photo(taken)));
        VERIFY_ALL_ANSWERED(answerer);
        const QImage back = loadRecordPhoto(QStringLiteral("VIS-1"));
        QCOMPARE(back.size(), taken.size());
        const PixelError error = pixelError(taken, back);
        // Put together beforehand so that a failing check reports the measured errors and not just
        // that a bound was passed.
        const QString measured =
            QStringLiteral("mean error %1, largest %2").arg(error.mean).arg(error.max);
        QVERIFY2(error.mean <= 3.0, qPrintable(measured));
        QVERIFY2(error.max <= 128, qPrintable(measured));
    }

    void photoRules_data()
    {
        QTest::addColumn<QVariant>("bytes");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<bool>("null");
        // The rows have three outcomes: no bytes, as NULL or as an empty value, give the
        // placeholder; bytes that cannot be decoded give a null image; a valid JPEG gives the
        // picture itself.
        QTest::newRow("NULL") << nullPhoto() << true << false;
        QTest::newRow("empty") << QVariant(QByteArray("")) << true << false;
        // Starts with the right marker, so a look at the first two bytes is not enough: the
        // decoding itself has to fail.
        QTest::newRow("corrupt") << QVariant(QByteArray("\xFF\xD8not a jpeg at all")) << false
                                 << true;
        QTest::newRow("jpeg") << QVariant(jpegBytes({160, 120}, Qt::blue)) << false << false;
    }

    void photoRules()
    {
        QFETCH(QVariant, bytes);
        QFETCH(bool, placeholder);
        QFETCH(bool, null);
        // Written straight to the table, since the window would encode a photo of its own and
        // could not store damaged bytes.
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")), bytes);
        const QImage photo = loadRecordPhoto(QStringLiteral("VIS-1"));
        QCOMPARE(photo.isNull(), null);
        if (placeholder) {
            // The placeholder is 280 by 210 pixels; the first and the last pixel, (0, 0) and (279,
            // 209), must have the same grey.
            QCOMPARE(photo.size(), QSize(280, 210));
            QCOMPARE(photo.format(), QImage::Format_RGB888);
            QCOMPARE(photo.pixelColor(0, 0), QColor(QStringLiteral("#30363d")));
            QCOMPARE(photo.pixelColor(279, 209), QColor(QStringLiteral("#30363d")));
        } else if (!null) {
            QCOMPARE(photo.size(), QSize(160, 120));
        }
        // An unknown id gives a null image, not the placeholder, which is kept for records that
        // exist without a photo.
        QVERIFY(loadRecordPhoto(QStringLiteral("VIS-404")).isNull());
    }

    void placeholderIsSavedAgainAsJpeg()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-30 08:00:00")));
        WindowFixture f;
        AccessRecord r = accessRecords.first();
        // The list holds no photos, so the record's picture is fetched separately before the
        // update writes it back.
        r.imagem = loadRecordPhoto(r.id);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->updateRecord(r));
        const QImage again = loadRecordPhoto(r.id);
        QCOMPARE(again.size(), QSize(280, 210));
        // The size alone proves little, because a placeholder drawn afresh is 280 by 210 as well.
        // Bytes in the column show that the image was really stored.
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT length(imagem) FROM ControleAcesso"))
                    .toInt() > 0);
    }

    void loadOrderPutsNullEntriesFirst()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        TestDatabase::insertRow(RecordBuilder(2, QString()));
        TestDatabase::insertRow(RecordBuilder(3, QStringLiteral("2026-12-30 10:00:00")));
        TestDatabase::insertRow(RecordBuilder(4, QStringLiteral("2026-12-15 10:00:00")));
        WindowFixture f;
        // Newest entry first, with the record without an entry date ahead of them all. The rows
        // went in as 1, 2, 3, 4, so this order can't come from the order of insertion.
        QCOMPARE(loadedIds(), (QStringList{"VIS-2", "VIS-3", "VIS-4", "VIS-1"}));
        QCOMPARE(f.rowCount(), 4);
        QCOMPARE(f.cell(0, 2), QString());
        QCOMPARE(f.cell(1, 0), QStringLiteral("Visitante 3"));
        QCOMPARE(f.cell(1, 2), QStringLiteral("2026-12-30 10:00:00"));
        QCOMPARE(f.selectedRow(), 0);
    }

    void insertReloadsAndSelectsTheNewest()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        WindowFixture f;
        // Before the insert VIS-1 is the only row. Afterwards the later date puts VIS-2 at the
        // top, and the selection must be on it.
        QCOMPARE(f.rowCount(), 1);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->insertRecord(RecordBuilder(2, QStringLiteral("2026-12-30 10:00:00"))));
        QCOMPARE(loadedIds(), (QStringList{"VIS-2", "VIS-1"}));
        QCOMPARE(f.rowCount(), 2);
        QCOMPARE(f.selectedRow(), 0);
        // The area code and the number are joined by a no-break space, U+00A0. An ordinary blank
        // in this text would not match.
        QCOMPARE(f.nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante 2  |  <b>Tel:</b> (11)\u00a090000-0002"));
    }

    void failedWritesReportTheServerAndDoNotReload_data()
    {
        // column names the field that is made too long; empty means that the record is left as it
        // is and fails on its id. prefix is the window's own wording, and serverText a part of
        // what PostgreSQL adds to it.
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("duplicate id") << true << ""
                                      << "Erro ao Salvar"
                                      << "Falha ao inserir no PostgreSQL:\n"
                                      << "duplicate key";
        QTest::newRow("insert too long") << true << "placa"
                                         << "Erro ao Salvar"
                                         << "Falha ao inserir no PostgreSQL:\n"
                                         << "too long";
        QTest::newRow("update too long") << false << "nome"
                                         << "Erro ao Atualizar"
                                         << "Falha ao atualizar no PostgreSQL:\n"
                                         << "too long";
    }

    void failedWritesReportTheServerAndDoNotReload()
    {
        QFETCH(bool, insert);
        QFETCH(QString, column);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        QFETCH(QString, serverText);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        WindowFixture f;
        // A row added behind the window's back shows whether a reload happened.
        TestDatabase::insertRow(RecordBuilder(9, QStringLiteral("2026-12-02 10:00:00")));

        // VIS-1 is already stored, so inserting this record as it stands breaks the key.
        AccessRecord r = RecordBuilder(1, QStringLiteral("2026-12-03 10:00:00"));
        // The new id rules out a duplicate key, which leaves the plate of 21 characters as the
        // only reason for the refusal.
        if (column == QLatin1String("placa"))
            r.id = QStringLiteral("VIS-2"), r.placa = QString(21, u'P');
        if (column == QLatin1String("nome"))
            r.nome = QString(101, u'N');
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(!(insert ? f.window->insertRecord(r) : f.window->updateRecord(r)));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, title);
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(answerer.boxes[0].text.startsWith(prefix), qPrintable(answerer.boxes[0].text));
        QVERIFY2(answerer.boxes[0].text.contains(serverText), qPrintable(answerer.boxes[0].text));
        // VIS-9 is on the server but not in this list, so the failed write did not reload.
        QCOMPARE(loadedIds(), QStringList{"VIS-1"});
        QCOMPARE(f.rowCount(), 1);
        QCOMPARE(TestDatabase::column(QStringLiteral("nome"), QStringLiteral("VIS-1")).toString(),
                 QStringLiteral("Visitante 1"));
    }

    void refusedInsertIsNotRetried_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("serverText"); // empty: the insert succeeds
        QTest::addColumn<int>("attempts");
        QTest::newRow("name too long") << "too long"
                                       << "value too long" << 1;
        QTest::newRow("check constraint") << "check"
                                          << "violates check constraint" << 1;
        // The control, whose count is real: a taken id costs no second insert either, as the one
        // statement itself passes over it to the next free number (RecordInsertion), and stores.
        QTest::newRow("id taken") << "taken"
                                  << "" << 1;
    }

    // A refusal is reported after one statement; a taken id is chosen around inside it.
    void refusedInsertIsNotRetried()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, serverText);
        QFETCH(int, attempts);
        const QString id = QStringLiteral("#TX-123");
        // Takes the number before the trigger exists, so this row is not counted as an attempt.
        if (refusal == QLatin1String("taken"))
            TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")).id(id));
        if (refusal == QLatin1String("check"))
            QVERIFY(TestDatabase::exec(QStringLiteral(
                "ALTER TABLE ControleAcesso ADD CHECK (nome <> 'Visitante Recusado')")));
        // A statement trigger counts every insert the server starts, refused ones too, as a
        // sequence is not rolled back. A generic plan leaves the values out of planning, so that
        // even a value too long for its column is refused while the statement runs.
        QVERIFY(TestDatabase::exec(QStringLiteral("SET plan_cache_mode = force_generic_plan")));
        // The sequence has to start anew for each row: one left by an earlier row would go on from
        // its last number and spoil the count.
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP SEQUENCE IF EXISTS insert_attempts")));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE SEQUENCE insert_attempts")));
        // PostgreSQL ignores what a statement trigger returns, so returning NULL does not suppress
        // the insert.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE OR REPLACE FUNCTION count_insert() RETURNS trigger "
                           "LANGUAGE plpgsql AS $$ BEGIN PERFORM nextval('insert_attempts'); "
                           "RETURN NULL; END $$")));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE TRIGGER counted BEFORE INSERT ON ControleAcesso "
                           "FOR EACH STATEMENT EXECUTE FUNCTION count_insert()")));
        WindowFixture f;
        // Taken after all preparations, so that a difference at the end can only come from the
        // insert under test.
        const QString before = TestDatabase::contents();

        AccessRecord r = RecordBuilder(2, QStringLiteral("2026-12-02 10:00:00")).id(id);
        if (refusal == QLatin1String("too long"))
            r.nome = QString(101, u'N');
        if (refusal == QLatin1String("check"))
            r.nome = QStringLiteral("Visitante Recusado");
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        const bool stored = f.window->insertRecord(r);
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        // Reading the counter advances it as well. A new sequence starts at 1, so after one insert
        // this nextval gives 2, and 2 - 1 is the one attempt.
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT nextval('insert_attempts') - 1")).toInt(),
            attempts);
        if (serverText.isEmpty()) {
            QVERIFY(stored);
            QCOMPARE(answerer.boxes.first().title, QStringLiteral("Sucesso"));
            // #TX-123 is taken, so the record is found under the next number, 124.
            QCOMPARE(
                TestDatabase::column(QStringLiteral("nome"), QStringLiteral("#TX-124")).toString(),
                r.nome);
            return;
        }
        QVERIFY(!stored);
        COMPARE_ERROR_BOX(answerer.boxes.first(), QStringLiteral("Erro ao Salvar"),
                          QStringLiteral("Falha ao inserir no PostgreSQL:\n"), serverText);
        // A refused insert leaves the contents exactly as they were before it.
        QCOMPARE(TestDatabase::contents(), before);
    }

    void updateReportsTheName_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << "Visitante Novo"
                              << "Cadastro de Visitante Novo foi atualizado!";
        // The empty name is put into the text as it is, which leaves two blanks in a row.
        QTest::newRow("empty name") << ""
                                    << "Cadastro de  foi atualizado!";
    }

    void updateReportsTheName()
    {
        QFETCH(QString, nome);
        QFETCH(QString, text);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        WindowFixture f;
        // A copy of the loaded record keeps its id, which is what the update finds the row by. The
        // shared list itself changes only through the reload.
        AccessRecord r = accessRecords.first();
        r.nome = nome;
        r.status = QStringLiteral("SAIU");
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->updateRecord(r));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"), text, QMessageBox::Information);
        QCOMPARE(answerer.boxes[0].parentTitle, mainWindowTitle);
        QCOMPARE(accessRecords.first().nome, nome);
        QCOMPARE(f.cell(0, 3), QStringLiteral("SAIU"));
    }

    void updateOfAVanishedRecordFails()
    {
        WindowFixture f;
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // VIS-5 was never stored. An UPDATE that matches no row is no error for PostgreSQL, so the
        // missing record has to be noticed from the result, and the text after the prefix is the
        // program's own.
        QVERIFY(!f.window->updateRecord(RecordBuilder(5, QStringLiteral("2026-12-01 10:00:00"))));
        COMPARE_ONE_BOX(
            answerer, QStringLiteral("Erro ao Atualizar"),
            QStringLiteral("Falha ao atualizar no PostgreSQL:\nO registro VIS-5 não existe mais."),
            QMessageBox::Critical);
        QCOMPARE(answerer.boxes[0].parentTitle, mainWindowTitle);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("confirmed") << "Sim, Excluir" << true;
        QTest::newRow("cancelled") << "Cancelar" << false;
        // The empty answer closes the question without pressing a button, which must count as a
        // refusal.
        QTest::newRow("escape") << "" << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        const AccessRecord r =
            RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")).id(QStringLiteral("#TX-4321"));
        TestDatabase::insertRow(r);
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-12-02 10:00:00")));
        WindowFixture f;
        // The later entry of VIS-2 puts it in row 0, so row 1 is #TX-4321, the record to delete.
        f.table->selectRow(1);
        ModalAnswerer answerer;
        answerer.click(answer);
        // A second box appears only after a confirmed deletion. An answer queued for a box that
        // never opens would be left over.
        if (deleted)
            answerer.click(QStringLiteral("Entendi"));
        f.window->deleteRecord(r.id);

        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), deleted ? 2 : 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Excluir Cadastro"));
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("Tem certeza que deseja apagar o registro #TX-4321 (Visitante 1)?\n"
                                "Essa ação não pode ser desfeita."));
        const int stored = TestDatabase::recordCount();
        if (deleted) {
            QCOMPARE(answerer.boxes[1].title, QStringLiteral("Sucesso"));
            QCOMPARE(answerer.boxes[1].text, QStringLiteral("O registro foi excluído do sistema."));
            QCOMPARE(answerer.boxes[1].icon, QMessageBox::Information);
            QCOMPARE(stored, 1);
            // The deleted record was in the last row, so the selection has to move to the row that
            // remains. After a cancelled deletion it stays on row 1.
            QCOMPARE(loadedIds(), QStringList{"VIS-2"});
            QCOMPARE(f.selectedRow(), 0);
        } else {
            QCOMPARE(stored, 2);
            QCOMPARE(loadedIds(), (QStringList{"VIS-2", "#TX-4321"}));
            QCOMPARE(f.selectedRow(), 1);
        }
    }

    void failedDeleteReportsTheServer()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        WindowFixture f;
        // Dropped only after the window has loaded, so the record is still in the list and the
        // question can be asked; the failure comes with the DELETE itself.
        TestDatabase::exec(QStringLiteral("DROP TABLE ControleAcesso"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f.window->deleteRecord(QStringLiteral("VIS-1"));
        QCOMPARE(answerer.boxes.size(), 2);
        QCOMPARE(answerer.boxes[1].title, QStringLiteral("Erro ao Excluir"));
        QVERIFY(
            answerer.boxes[1].text.startsWith(QStringLiteral("Falha ao apagar do PostgreSQL:\n")));
        QVERIFY2(answerer.boxes[1].text.contains(QStringLiteral("does not exist")),
                 qPrintable(answerer.boxes[1].text));
        // The failed deletion leaves the list as it was loaded.
        QCOMPARE(loadedIds(), QStringList{"VIS-1"});
    }

    // Demoted or deactivated at another desk while the window is open, an administrator can no
    // longer edit or delete: the next write checks the account on the server and stores nothing.
    void rightsFollowTheAccountAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("demoted, edit") << "perfil = 'comum'" << false;
        QTest::newRow("demoted, delete") << "perfil = 'comum'" << true;
        QTest::newRow("deactivated, edit") << "ativo = false" << false;
        QTest::newRow("deactivated, delete") << "ativo = false" << true;
    }

    void rightsFollowTheAccountAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(bool, deleting);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        WindowFixture f;
        // Counted before the attempt, so that a refused change which still left an audit entry
        // would be noticed.
        const int events =
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM Auditoria")).toInt();
        // change is a piece of SQL for the SET clause, such as ativo = false. It goes directly to
        // the server, so the open window learns nothing of it before its next write.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Usuarios SET %1 WHERE login = 'admin'").arg(change)));
        ModalAnswerer answerer;
        if (deleting) {
            answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
            f.window->deleteRecord(QStringLiteral("VIS-1"));
            QCOMPARE(answerer.boxes.size(), 2);
            // Drops the confirmation question, so that the check for a single box below fits both
            // deleting and editing.
            answerer.boxes.removeFirst();
        } else {
            answerer.click(QStringLiteral("Entendi"));
            AccessRecord r = accessRecords.first();
            r.nome = QStringLiteral("Outro Nome");
            QVERIFY(!f.window->updateRecord(r));
        }
        COMPARE_ONE_BOX(answerer, QStringLiteral("Acesso Negado"),
                        QStringLiteral("Sua conta não tem mais permissão para alterar ou excluir "
                                       "registros. Nada foi gravado."),
                        QMessageBox::Critical);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT nome FROM ControleAcesso")).toString(),
                 QStringLiteral("Visitante 1"));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM Auditoria")).toInt(),
                 events);
        QCOMPARE(loadedIds(), QStringList{"VIS-1"});
    }

    // Date texts in the forms the server writes go in as they are; any other form is NULL.
    void dateTextsAreStoredAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // empty: NULL
        // The text also serves as the row's name. same expects it back unchanged, and null expects
        // a NULL, written as an empty text.
        const auto same = [](const char *text) { QTest::newRow(text) << text << text; };
        const auto null = [](const char *text) { QTest::newRow(text) << text << ""; };
        same("2024-01-15 10:00:00");
        same("2024-02-29 23:59:59");
        same("2024-01-15 10:00:00.5");
        same("2024-01-15 10:00:00.123456");
        same("4713-01-01 10:00:00 BC");
        same("0001-02-29 10:00:00 BC"); // 1 BC was a leap year
        same("0001-01-01 00:00:00");
        same("10000-01-01 00:00:00");
        same("infinity");
        same("-infinity");
        null("2024-01-15 10:00");
        null("2024-01-15T10:00:00");
        null("2024-01-15 10:00:00+02");
        // PostgreSQL writes fractions without trailing zeros, so it would give .5 here. The next
        // row goes past its six digits of microseconds.
        null("2024-01-15 10:00:00.50");
        null("2024-01-15 10:00:00.1234567");
        null("2024-01-15 10:00:00 bc");
        null(" 2024-01-15 10:00:00");
        null("2024-1-15 10:00:00");
        // A year has more than four digits only when it needs them: 10000 is accepted above, but a
        // leading zero is not.
        null("02024-01-15 10:00:00");
        // There is no year 0: the year before 0001 is 0001 BC.
        null("0000-01-01 00:00:00");
        null("2023-02-29 10:00:00");
        // 2 BC was not a leap year, unlike 1 BC above.
        null("0002-02-29 10:00:00 BC");
        // PostgreSQL accepts 24:00:00 and a 60th second as input and moves them to the next
        // moment, but it does not write them that way.
        null("2024-01-15 24:00:00");
        null("2024-01-15 23:60:00");
        null("2024-01-15 23:59:60");
        null("Infinity");
        null("");
    }

    void dateTextsAreStoredAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        WindowFixture f;
        // The same text goes in as entry and as exit, so both columns are checked by each row.
        const AccessRecord r = RecordBuilder(1, text).left(text);
        insertAndExpectSaved(f, r);
        if (QTest::currentTestFailed())
            return;
        // %L writes a value in quotes and a NULL as the bare word NULL. One query thus tells both
        // apart: a stored date gives it twice in quotes, a rejected one gives NULL NULL.
        const QString both =
            TestDatabase::scalar(QStringLiteral("SELECT format('%L %L', data_entrada::text, "
                                                "data_saida::text) FROM ControleAcesso"))
                .toString();
        const QString literal = stored.isEmpty() ? QStringLiteral("NULL")
                                                 : QLatin1Char('\'') + stored + QLatin1Char('\'');
        QCOMPARE(both, literal + u' ' + literal);
        QCOMPARE(accessRecords.first().data_entrada, stored);
        // The exit is also checked for being a null string, because an empty one would compare as
        // equal.
        QCOMPARE(accessRecords.first().data_saida.isNull(), stored.isEmpty());
    }

    // A text of the right form beyond the column's range is the server's to refuse.
    void dateOutOfTheServersRangeIsRefused()
    {
        WindowFixture f;
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // PostgreSQL's timestamps begin on 4714-11-24 BC, one day later. The form is valid, so the
        // text is sent and the server's own message comes back, instead of a NULL being stored
        // quietly.
        QVERIFY(
            !f.window->insertRecord(RecordBuilder(1, QStringLiteral("4714-11-23 00:00:00 BC"))));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro ao Salvar"),
                          QStringLiteral("Falha ao inserir no PostgreSQL:\n"),
                          QStringLiteral("out of range"));
    }

    void failedLoadSaysSoAndKeepsTheRows_data()
    {
        QTest::addColumn<bool>("firstLoad");
        QTest::newRow("first load") << true;
        QTest::newRow("reload") << false;
    }

    void failedLoadSaysSoAndKeepsTheRows()
    {
        QFETCH(bool, firstLoad);
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-12-02 10:00:00")));
        // The load asks for the column status, so the renaming makes it fail on the server with a
        // message that contains that name.
        const QString breakTable =
            QStringLiteral("ALTER TABLE ControleAcesso RENAME COLUMN status TO situacao");
        // Has to exist before the window, because in the first row the error box opens while the
        // fixture is being built.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // A pointer, so that the window can be built after the table is broken in one row and
        // before it in the other.
        std::unique_ptr<WindowFixture> f;
        if (firstLoad) {
            QVERIFY(TestDatabase::exec(breakTable));
            f = std::make_unique<WindowFixture>();
        } else {
            f = std::make_unique<WindowFixture>();
            QCOMPARE(loadedIds(), (QStringList{"VIS-2", "VIS-1"}));
            // Row 1 is not the row selected after a load, so finding it selected at the end shows
            // that the failed reload left the selection alone.
            f->table->selectRow(1);
            QVERIFY(TestDatabase::exec(breakTable));
            QVERIFY(f->reload());
        }
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro ao Carregar"),
                          QStringLiteral("Falha ao carregar os registros do PostgreSQL:\n"),
                          QStringLiteral("status"));
        QCOMPARE(answerer.boxes[0].parentTitle, mainWindowTitle);
        if (firstLoad) {
            // Nothing was loaded before, so there are no rows to keep and the list must be empty.
            QVERIFY(accessRecords.isEmpty());
            QCOMPARE(f->rowCount(), 0);
            return;
        }
        // The last good load stays on view, selection included.
        QCOMPARE(loadedIds(), (QStringList{"VIS-2", "VIS-1"}));
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(f->cell(1, 0), QStringLiteral("Visitante 1"));
        QCOMPARE(f->selectedRow(), 1);
        QCOMPARE(f->nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante 1  |  <b>Tel:</b> (11)\u00a090000-0001"));
    }

    void deleteOfAVanishedRecordFails()
    {
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-12-02 10:00:00")));
        WindowFixture f;
        // Removed behind the window's back: the window still lists VIS-1 and can name the visitor
        // in its question, but the DELETE finds no row.
        TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso WHERE id = 'VIS-1'"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Sim, Excluir")).click(QStringLiteral("Entendi"));
        f.window->deleteRecord(QStringLiteral("VIS-1"));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("Tem certeza que deseja apagar o registro VIS-1 (Visitante 1)?\n"
                                "Essa ação não pode ser desfeita."));
        COMPARE_BOX(
            answerer.boxes[1], QStringLiteral("Erro ao Excluir"),
            QStringLiteral("Falha ao apagar do PostgreSQL:\nO registro VIS-1 não existe mais."),
            QMessageBox::Critical);
        // Reloaded: the vanished row is gone from the table too.
        QVERIFY(f.waitForLoad());
        QCOMPARE(loadedIds(), QStringList{"VIS-2"});
        QCOMPARE(f.rowCount(), 1);
    }
};

// The cases use real windows and message boxes, so this needs the full application object and not
// just the core one.
QTEST_MAIN(TestStore)
#include "tst_store.moc"
