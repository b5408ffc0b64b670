/*
 * Checks the CSV export down to its bytes, and the dialogs the operator meets on the way. Records
 * are built in memory and written into a temporary folder; the bytes are compared as they stand or
 * read back by parse, a reader of the test's own, whose rows must equal header and fieldsOf. The
 * tests of the whole flow give exportRecords a FixedChooser or let it open the real save dialog. A
 * ModalAnswerer, told beforehand what to do, answers the windows while the call is still running.
 */
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestRecords.h"
#include "export/ui/CsvExport.h"
#include "storage/AccessRecord.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every bit of a file's mode but the owner's execute bit, and the owner's read and write.
const QFile::Permissions ownerOnlyMask = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther;
// A mode is cut down with the mask before it is compared with this, so a file that others may
// read, 0644, fails. Qt's separate bits for the current user lie outside the mask and do not
// disturb the comparison.
const QFile::Permissions ownerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

const QString okButton = QStringLiteral("Entendi");
const QStringList header = {
    QStringLiteral("Código"),    QStringLiteral("Nome"),    QStringLiteral("Telefone"),
    QStringLiteral("E-mail"),    QStringLiteral("Placa"),   QStringLiteral("Modelo"),
    QStringLiteral("Entrada"),   QStringLiteral("Saída"),   QStringLiteral("Status"),
    QStringLiteral("Documento"), QStringLiteral("Destino"), QStringLiteral("Autorizado por")};

// A file read back by the test's own reader, strict where the format is: CRLF after every row,
// quotes only around a whole field.
struct Csv {
    bool byteOrderMark = false;
    QList<QStringList> rows;
    QStringList problems;
};

// Walks the text once and takes one field per turn, then the separator or CRLF after it. From
// x;"a""b" and CRLF it makes one row of x and a"b. A row is added when its CRLF is met, so a row
// cut short is absent from rows as well as noted in problems.
Csv parse(const QByteArray &bytes)
{
    Csv csv;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        csv.byteOrderMark = true;
        body.remove(0, 3);
    }
    const QString text = QString::fromUtf8(body);
    QStringList row;
    QString field;
    qsizetype i = 0;
    // True while something has been read since the last CRLF. An empty text leaves it false and so
    // gives no rows and no problem.
    bool rowOpen = false;
    while (i < text.size()) {
        rowOpen = true;
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    csv.problems << QStringLiteral("unterminated quote");
                    break;
                }
                if (text.at(i) == u'"') {
                    // Two quotes in a row inside a quoted field are one quote of its content; a
                    // single one closes the field. The index is checked first, since the closing
                    // quote may be the last character.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            // A field without quotes runs to the separator or the carriage return, so a line feed
            // or a quote within it breaks the format. It is noted and kept, and the field stays
            // whole for the comparison.
            while (i < text.size() && text.at(i) != u';' && text.at(i) != u'\r') {
                if (text.at(i) == u'\n' || text.at(i) == u'"')
                    csv.problems << QStringLiteral("bare %1 at %2").arg(text.at(i)).arg(i);
                field += text.at(i++);
            }
        }
        if (i >= text.size())
            break;
        // A field is added even when it is empty, so AUTHORIZED;;; and CRLF give three empty cells
        // after the status.
        if (text.at(i) == u';') {
            row << field;
            field.clear();
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
            row << field;
            field.clear();
            csv.rows << row;
            row.clear();
            rowOpen = false;
            i += 2;
        } else {
            // Reached when something follows a closing quote, as in "a"b, or at a carriage return
            // without its line feed. Stepping over the character keeps the loop from standing
            // still on it.
            csv.problems << QStringLiteral("unexpected character after field at %1").arg(i);
            ++i;
        }
    }
    if (rowOpen)
        csv.problems << QStringLiteral("last row without CRLF");
    return csv;
}

QList<AccessRecord> manyRecords(int count)
{
    QList<AccessRecord> records;
    for (int i = 0; i < count; ++i)
        records << RecordBuilder(i, QStringLiteral("2026-03-14 08:30:00"));
    return records;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The twelve fields in the order of header, so a column added to the export has to be added in
// both.
QStringList fieldsOf(const AccessRecord &r)
{
    return {r.id,           r.nome,       r.telefone, r.email,     r.placa,   r.modelo,
            r.data_entrada, r.data_saida, r.status,   r.documento, r.destino, r.autorizado_por};
}

AccessRecord everyField(const QString &text)
{
    AccessRecord r;
    r.id = r.nome = r.telefone = r.email = r.placa = r.modelo = r.data_entrada = r.data_saida =
        r.status = r.documento = r.destino = r.autorizado_por = text;
    return r;
}

// The chooser of a test: it records the path proposed and answers with its own.
struct FixedChooser {
    QString answer;
    QString proposed;
    // The returned function writes into this struct and reads its answer when it is called, so the
    // struct must live until the export is over. An empty answer stands for an operator who gave
    // up.
    CsvExport::PathChooser chooser()
    {
        return [this](QWidget *, const QString &path) {
            proposed = path;
            return answer;
        };
    }
};

QString todaysName()
{
    return QStringLiteral("acessos-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate));
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void writesRowsInOrderWithQuoting()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("acessos.csv"));

        AccessRecord quoted = RecordBuilder(2, QStringLiteral("2026-03-14 08:30:00"))
                                  .name(QStringLiteral("Visitante \"Teste\"; Bloco B"))
                                  .left(QStringLiteral("2026-03-14 09:15:00"));
        AccessRecord accented = RecordBuilder(7).name(QStringLiteral("José da Conceição Teste"));
        accented.modelo = QStringLiteral("Linha 1\r\nLinha 2");
        // A line feed alone breaks a row as much.
        accented.placa = QStringLiteral("Linha A\nLinha B");
        // The records are numbered 2, 7 and 1 in the list's order, so rows sorted by number would
        // not match.
        const AccessRecord plain = RecordBuilder(1, QStringLiteral("2026-03-13 10:00:00"));
        const QList<AccessRecord> records = {quoted, accented, plain};

        QString error;
        QVERIFY2(CsvExport::writeFile(records, path, &error), qPrintable(error));
        const QByteArray bytes = contentsOf(path);

        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.mid(3).startsWith(
            QStringLiteral("Código;Nome;Telefone;E-mail;Placa;Modelo;Entrada;Saída;Status;"
                           "Documento;Destino;Autorizado por\r\n")
                .toUtf8()));
        // The field is quoted whole and its inner quotes are doubled; the separator within it then
        // no longer ends the field.
        QVERIFY(bytes.contains(";\"Visitante \"\"Teste\"\"; Bloco B\";"));
        QVERIFY(bytes.contains(";\"Linha 1\r\nLinha 2\";"));
        QVERIFY(bytes.contains(";\"Linha A\nLinha B\";"));
        QVERIFY(bytes.endsWith("AUTHORIZED;;;\r\n"));

        const Csv csv = parse(bytes);
        QVERIFY2(csv.problems.isEmpty(), qPrintable(csv.problems.join(u'\n')));
        QVERIFY(csv.byteOrderMark);
        QCOMPARE(csv.rows.size(), 4);
        QCOMPARE(csv.rows.at(0), header);
        QCOMPARE(csv.rows.at(1), fieldsOf(quoted));
        QCOMPARE(csv.rows.at(2), fieldsOf(accented));
        QCOMPARE(csv.rows.at(3), fieldsOf(plain));
        // Only the finished file is left, under its own name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("acessos.csv")});
    }

    void formulaStartsGetAnApostrophe_data()
    {
        // The text goes in, cell is what a reader gets back, and written is the field's bytes in
        // the file. The last two differ where the field has to be quoted as well.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("equals") << "=1+1"
                                << "'=1+1" << QByteArray("'=1+1");
        QTest::newRow("plus") << "+55 11 98765-4321"
                              << "'+55 11 98765-4321" << QByteArray("'+55 11 98765-4321");
        QTest::newRow("minus") << "-2"
                               << "'-2" << QByteArray("'-2");
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << "\tcmd"
                             << "'\tcmd" << QByteArray("'\tcmd");
        // The apostrophe does not spare the field its quotes: a bare carriage return would look
        // like the end of the row. The tab above needs none.
        QTest::newRow("carriage return") << "\rcmd"
                                         << "'\rcmd" << QByteArray("\"'\rcmd\"");
        QTest::newRow("equals with separator") << "=A1;B1"
                                               << "'=A1;B1" << QByteArray("\"'=A1;B1\"");
        // In steps: ="x" becomes '="x" with the apostrophe, its two quotes are doubled to '=""x"",
        // and the whole is put in quotes.
        QTest::newRow("equals with quote") << "=\"x\""
                                           << "'=\"x\"" << QByteArray("\"'=\"\"x\"\"\"");
        // The first character alone decides, so an equals sign further in or after a blank changes
        // nothing, and an apostrophe already there does not get a second.
        QTest::newRow("equals inside") << "a=b"
                                       << "a=b" << QByteArray("a=b");
        QTest::newRow("apostrophe already") << "'=x"
                                            << "'=x" << QByteArray("'=x");
        QTest::newRow("blank before equals") << " =x"
                                             << " =x" << QByteArray(" =x");
        QTest::newRow("empty") << ""
                               << "" << QByteArray("");
    }

    void formulaStartsGetAnApostrophe()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(QByteArray, written);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("formula.csv"));
        QString error;
        QVERIFY2(CsvExport::writeFile({everyField(text)}, path, &error), qPrintable(error));
        const QByteArray bytes = contentsOf(path);

        // Every one of the twelve fields is guarded the same way.
        QByteArrayList fields(12, written);
        // Twelve copies with eleven separators between them. Together with the end of the header
        // in front, the check covers the entire row and leaves no room for anything between the
        // two.
        const QByteArray row = fields.join(';') + "\r\n";
        QVERIFY2(bytes.endsWith("Autorizado por\r\n" + row), bytes.constData());

        const Csv csv = parse(bytes);
        QVERIFY2(csv.problems.isEmpty(), qPrintable(csv.problems.join(u'\n')));
        QCOMPARE(csv.rows.size(), 2);
        QCOMPARE(csv.rows.at(1), QStringList(12, cell));
    }

    void emptyListWritesTheHeader()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("vazio.csv"));
        QString error;
        // An empty list is written like a full one and not reported as a failure; the file then
        // consists of the byte order mark and the header row.
        QVERIFY2(CsvExport::writeFile({}, path, &error), qPrintable(error));
        const Csv csv = parse(contentsOf(path));
        QVERIFY(csv.byteOrderMark);
        QVERIFY(csv.problems.isEmpty());
        QCOMPARE(csv.rows, QList<QStringList>{header});
    }

    void manyRecordsAllWritten()
    {
        const QList<AccessRecord> records = manyRecords(5000);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("muitos.csv"));
        QString error;
        QVERIFY2(CsvExport::writeFile(records, path, &error), qPrintable(error));
        const Csv csv = parse(contentsOf(path));
        QVERIFY(csv.problems.isEmpty());
        QCOMPARE(csv.rows.size(), records.size() + 1);
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(csv.rows.at(i + 1), fieldsOf(records.at(i)));
    }

    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("acessos.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Far longer than the new content, so bytes of the old file left behind the new end would
        // turn up as problems or extra cells.
        old.write(QByteArray(200000, 'x'));
        old.close();

        const AccessRecord record = RecordBuilder(3);
        QString error;
        QVERIFY2(CsvExport::writeFile({record}, path, &error), qPrintable(error));
        const Csv csv = parse(contentsOf(path));
        QVERIFY(csv.problems.isEmpty());
        QCOMPARE(csv.rows, (QList<QStringList>{header, fieldsOf(record)}));
    }

    // A write on its own thread tells how far it got; stopped, it leaves the path as it was and
    // no temporary file beside it.
    void stoppedWriteLeavesNothing()
    {
        const QList<AccessRecord> records = manyRecords(20000);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("acessos.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antes\n");
        old.close();

        CsvExport::CsvFile file(path);
        QString error;
        QVERIFY2(file.open(&error), qPrintable(error));
        QList<int> reports;
        // The function is told how many records are written and answers whether to go on. After
        // the first report the list has one entry and it returns true; after the second it returns
        // false, and the write ends there.
        QVERIFY(!file.write(
            records,
            [&reports](int written) {
                reports << written;
                return reports.size() < 2;
            },
            &error));
        // This tells a write that was called off from one that failed, which the false from write
        // alone would not.
        QVERIFY(file.stopped());
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[0] > 0 && reports[1] > reports[0] && reports[1] < records.size());
        // Looked at while the CsvFile object still lives, so the stop itself has to clean up and
        // not a destructor at the end of the test.
        QCOMPARE(contentsOf(path), QByteArray("antes\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"acessos.csv"});
    }

    // The visitors' data may be read by the operator's account alone, whatever the umask and
    // whatever the file it replaces allowed.
    void readableByTheOperatorAlone_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file all may read") << true;
    }

    void readableByTheOperatorAlone()
    {
        QFETCH(bool, replacing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("acessos.csv"));
        if (replacing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther));
        }
        QString error;
        QVERIFY2(CsvExport::writeFile({RecordBuilder(3)}, path, &error), qPrintable(error));
        QCOMPARE(QFile::permissions(path) & ownerOnlyMask, ownerReadWrite);
    }

    void proposedName()
    {
        QCOMPARE(CsvExport::proposedFileName(QDate(2026, 3, 4)),
                 QStringLiteral("acessos-2026-03-04.csv"));
        // Midnight may pass between asking for the path and comparing it, so the name of the day
        // before, counted from the later moment, is accepted too.
        const QString name = QFileInfo(CsvExport::proposedPath()).fileName();
        QVERIFY2(name == todaysName() ||
                     name == QStringLiteral("acessos-%1.csv")
                                 .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate)),
                 qPrintable(name));
        QVERIFY(QFileInfo(CsvExport::proposedPath()).isAbsolute());
    }

    void flowTellsHowManyWereWritten()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FixedChooser choose{dir.filePath(QStringLiteral("portaria.csv")), QString()};
        const QList<AccessRecord> records = {RecordBuilder(1), RecordBuilder(2), RecordBuilder(3)};

        ModalAnswerer answerer;
        // The click has to be ordered before the export starts, since exportRecords does not
        // return until its message box is closed.
        answerer.click(okButton);
        QVERIFY(CsvExport::exportRecords(nullptr, records, choose.chooser()));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Exportação Concluída"),
                        QStringLiteral("3 registros exportados para ") +
                            QDir::toNativeSeparators(choose.answer) + QStringLiteral("."),
                        QMessageBox::Information);
        QCOMPARE(answerer.boxes.first().buttons, QStringList{okButton});
        QVERIFY2(choose.proposed.endsWith(u'/' + todaysName()), qPrintable(choose.proposed));
        QCOMPARE(parse(contentsOf(choose.answer)).rows.size(), 4);
    }

    void flowGivenUpWritesNothing()
    {
        FixedChooser choose;
        ModalAnswerer answerer;
        QVERIFY(!CsvExport::exportRecords(nullptr, {RecordBuilder(1)}, choose.chooser()));
        // A box shown late, after the call has returned, gets time to appear before the list of
        // boxes is checked.
        QTest::qWait(50);
        QVERIFY(answerer.boxes.isEmpty());
        // Shows that the export got as far as asking for a path and did not give up earlier for
        // another reason.
        QVERIFY(!choose.proposed.isEmpty());
    }

    void flowFailureTellsWhyAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("path is a folder") << "folder";
        QTest::newRow("read-only folder") << "readonly";
    }

    void flowFailureTellsWhyAndLeavesNoFile()
    {
        QFETCH(QString, where);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        // The folder whose listing is compared before and after. The read-only case moves it to
        // the inner folder, where a leftover would lie.
        QString watched = dir.path();
        if (where == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("nao-existe/acessos.csv"));
        } else if (where == QLatin1String("file")) {
            QFile blocker(dir.filePath(QStringLiteral("arquivo")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = blocker.fileName() + QStringLiteral("/acessos.csv");
        } else if (where == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("acessos.csv")));
            path = dir.filePath(QStringLiteral("acessos.csv"));
        } else {
            const QString folder = dir.filePath(QStringLiteral("somente-leitura"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("somente-leitura")));
            // Reading and entering stay allowed, so that the listing can be taken; creating files
            // does not.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // Root may write in spite of the mode, so a trial file finds out and the case is
            // skipped where it could not fail.
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders (root)");
            }
            path = folder + QStringLiteral("/acessos.csv");
            watched = folder;
        }
        // Taken after the set-up and before the export, hidden entries included, so a temporary
        // file left behind would show in the second listing.
        const QStringList before = QDir(watched).entryList(QDir::AllEntries | QDir::Hidden);

        FixedChooser choose{path, QString()};
        ModalAnswerer answerer;
        answerer.click(okButton);
        QVERIFY(!CsvExport::exportRecords(nullptr, {RecordBuilder(1)}, choose.chooser()));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox box = answerer.boxes.first();
        const QString prefix = QStringLiteral("Falha ao gravar o arquivo ") +
                               QDir::toNativeSeparators(path) + QStringLiteral(":\n");
        QCOMPARE(box.title, QStringLiteral("Erro ao Exportar"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.startsWith(prefix), qPrintable(box.text));
        QVERIFY2(box.text.size() > prefix.size(), "the box gives no reason");

        QCOMPARE(QDir(watched).entryList(QDir::AllEntries | QDir::Hidden), before);
        // In the folder case the path exists from the start, as the folder itself, so there the
        // equal listings have to do.
        if (where != QLatin1String("folder"))
            QVERIFY(!QFileInfo::exists(path));
        // Write permission is given back before QTemporaryDir clears up, since entries in a folder
        // without it could not be deleted.
        if (where == QLatin1String("readonly"))
            QFile::setPermissions(watched, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void saveDialogProposesTodaysFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("escolhido.csv"));
        QString proposed;

        ModalAnswerer answerer;
        // Two answers in the order the windows come: the first handles the file dialog, and the
        // click closes the message that follows it.
        answerer
            .thenOrClose([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY2(dialog, modal->metaObject()->className());
                // Qt's own dialog is required instead of the platform's, since the test works with
                // the widgets inside it, which a native dialog does not offer.
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Salvar"));
                QCOMPARE(dialog->labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));
                QCOMPARE(dialog->selectedFiles().size(), 1);
                proposed = dialog->selectedFiles().first();
                // Typed into the name field and saved with the button, as the operator would.
                QVERIFY(DialogFields::saveFileAs(dialog, target));
            })
            .click(okButton);
        const QList<AccessRecord> records = {RecordBuilder(4)};
        QVERIFY(CsvExport::exportRecords(nullptr, records));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(QFileInfo(proposed).fileName(), todaysName());
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().text, QStringLiteral("1 registros exportados para ") +
                                                  QDir::toNativeSeparators(target) +
                                                  QStringLiteral("."));
        QCOMPARE(parse(contentsOf(target)).rows,
                 (QList<QStringList>{header, fieldsOf(records.first())}));
    }

    void saveDialogCancelledWritesNothing()
    {
        ModalAnswerer answerer;
        answerer.thenOrClose([](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->reject();
        });
        // No chooser is passed, so exportRecords opens its own dialog; rejecting that has to end
        // the export without a message.
        QVERIFY(!CsvExport::exportRecords(nullptr, {RecordBuilder(1)}));
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(answerer.boxes.isEmpty());
    }
};

// Dialogs and message boxes are widgets, so these tests need the QApplication that this macro
// creates.
QTEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
