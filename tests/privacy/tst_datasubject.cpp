// A data subject's request: the visits of one person found by phone, e-mail or whole name and
// never another person's, exported for them (the file read back) or anonymised with a reason,
// and the audit events of both.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "database/Connection.h"
#include "database/Settings.h"
#include "privacy/Anonymisation.h"
#include "privacy/DataSubjectSearch.h"
#include "privacy/SubjectRequest.h"
#include "privacy/ui/DataSubjectDialog.h"
#include "privacy/ui/SubjectRecordModel.h"
#include "storage/RecordStore.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogFields;

namespace {

// The operator that the dialogs built directly in these tests are opened for. The audit events of
// an export or an anonymisation must name "admin" as their operador.
const UserInfo admin{QStringLiteral("Administrador"), QStringLiteral("admin"),
                     QStringLiteral("admin")};

// José Teste came three times, his phone and e-mail written in different ways; the others
// share something with him, but are other people.
struct Visitor {
    // Plain literals, so the table needs no conversions of its own; insertVisitors reads the code
    // and the arrival as Latin-1 and the other texts, which may hold accents, as UTF-8.
    const char *id;
    const char *nome;
    const char *telefone;
    const char *email;
    const char *entrada;
    // Whether the row is stored with a picture. It also decides what foto_expirada must be after
    // anonymising: true where there was a picture to erase, false where there was none.
    bool photo;
};
// Arrivals run from newest to oldest, and searches are expected to list ids in that order. VIS-1
// and VIS-2 have the same phone digits, VIS-1 and VIS-3 the same e-mail apart from capitals and
// outer blanks, and all three the same name apart from accents, capitals and spacing. VIS-4
// differs in the last digit of the phone and has a longer name, VIS-5 differs in the area code and
// has a longer e-mail domain, and VIS-6 is already anonymised. Many expected lists below rest on
// these near misses.
const Visitor visitors[] = {
    {"VIS-1", "José Teste", "(11) 98765-4321", "jose.teste@exemplo.com", "2026-05-06 10:00:00",
     true},
    {"VIS-2", "JOSÉ TESTE", "11 98765 4321", "jose@trabalho.com", "2026-05-05 10:00:00", true},
    {"VIS-3", "Jose  Teste", "(11) 3333-4444", " Jose.Teste@Exemplo.COM ", "2026-05-04 10:00:00",
     false},
    {"VIS-4", "José Teste Filho", "(11) 98765-4322", "filho@exemplo.com", "2026-05-03 10:00:00",
     true},
    {"VIS-5", "José Exemplo", "(21) 98765-4321", "jose.teste@exemplo.com.br", "2026-05-02 10:00:00",
     true},
    {"VIS-6", "Visitante anonimizado", "", "", "2026-05-01 10:00:00", false},
};

// Stores the table above as visits that have ended. init calls it after the reset, so each test
// starts from the same six rows, numbered from 1.
void insertVisitors()
{
    int number = 0;
    for (const Visitor &v : visitors) {
        // The departure is the arrival with each 1 turned into a 2: 2026-05-06 10:00:00 leaves at
        // 20:00:00 the same day, and 2026-05-01 10:00:00 leaves on 2026-05-02 at 20:00:00. An
        // arrival added to the table must still be a valid, later time after that swap.
        AccessRecord r = RecordBuilder(++number, QString::fromLatin1(v.entrada))
                             .id(QString::fromLatin1(v.id))
                             .name(QString::fromUtf8(v.nome))
                             .phone(QString::fromUtf8(v.telefone))
                             .email(QString::fromUtf8(v.email))
                             .left(QString::fromLatin1(v.entrada).replace(u'1', u'2'));
        // A row without a phone stands for an anonymised visit, so the plate and the model are
        // blanked as well. Only VIS-6 comes through here.
        if (QByteArray(v.telefone).isEmpty())
            r.placa = r.modelo = QString();
        // A real JPEG or a NULL, so that rowOf can later tell a kept picture, by its digest, from
        // an erased one.
        TestDatabase::insertRow(r, v.photo ? QVariant(jpegBytes({64, 48}, Qt::magenta))
                                           : TestDatabase::nullPhoto());
    }
}

// Every column of the row as text, NULL as "NULL", the photo by its digest.
QMap<QString, QString> rowOf(const QString &id)
{
    // The times and the flag are turned into text by PostgreSQL, so the comparison does not depend
    // on how the driver would format them. Equal digests before and after show that a photo was
    // left alone, and md5 of NULL is NULL, so a row without a picture reads "NULL".
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
        "data_saida::text AS data_saida, status, md5(imagem) AS foto, "
        "foto_expirada::text AS foto_expirada FROM ControleAcesso WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    QMap<QString, QString> row;
    // A failed query and an unknown id both give an empty map, which cannot equal the filled one a
    // test expects.
    if (!query.exec() || !query.next())
        return row;
    // NULL and an empty text are kept apart here. The anonymising test relies on it: text columns
    // must end up empty, while the picture must end up NULL.
    for (int i = 0; i < query.record().count(); ++i)
        row.insert(query.record().fieldName(i),
                   query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
    return row;
}

// A snapshot taken before an action and compared after it. It holds only the ids in visitors, so
// rows that a test adds by itself are not covered.
QMap<QString, QMap<QString, QString>> allRows()
{
    QMap<QString, QMap<QString, QString>> rows;
    for (const Visitor &v : visitors)
        rows.insert(QString::fromLatin1(v.id), rowOf(QString::fromLatin1(v.id)));
    return rows;
}

// The texts of José Teste's visits that no audit event may hold.
const QStringList personalTexts{"José", "JOSÉ",    "Jose",    "98765",   "4321",
                                "3333", "exemplo", "Exemplo", "trabalho"};

// Reaches the text field by its place: row 0, column 2 of the grid in the widget that holds the
// dialog's first combo box. Moving the field, or putting another combo box ahead of this one,
// breaks the tests that search. If another kind of widget sits there the cast gives null, which
// search checks for.
QLineEdit *keyEdit(QWidget *dialog)
{
    auto *grid = dialog->findChild<QComboBox *>()->parentWidget()->findChild<QGridLayout *>();
    return qobject_cast<QLineEdit *>(grid->itemAtPosition(0, 2)->widget());
}

// Chooses the key, types the text and searches, as the administrator does.
void search(QWidget *dialog, const QString &keyCaption, const QString &text)
{
    auto *keys = field<QComboBox>(dialog, QStringLiteral("Buscar por:"));
    // A check that fails in here returns from this helper only; the test is marked as failed, but
    // its remaining lines still run.
    QVERIFY(keys);
    // findText gives -1 for a caption that is not offered, and the message then names the caption.
    const int index = keys->findText(keyCaption);
    QVERIFY2(index >= 0, qPrintable(keyCaption));
    keys->setCurrentIndex(index);
    QLineEdit *edit = keyEdit(dialog);
    QVERIFY(edit);
    // Emptied first, because a test may search more than once in the same dialog and insert adds
    // to what the field already holds.
    edit->clear();
    edit->insert(text);
    QVERIFY(click(dialog, QStringLiteral("🔍 Buscar")));
}

// The ids in the order the dialog's model holds them; callers compare that order too, not just the
// set.
QStringList listed(const DataSubjectDialog &dialog)
{
    return dialog.recordModel()->ids();
}

QString resultText(QWidget *dialog)
{
    // The line is recognised by its wording and not by an object name. "Nenhum registro
    // encontrado." and "3 registros encontrados." both contain the stem looked for, and "Busque"
    // covers a line that begins with that word. Another label using the stem could be returned in
    // its place.
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().contains(QStringLiteral("encontrado")) ||
            label->text().startsWith(QStringLiteral("Busque")))
            return label->text();
    }
    return {};
}

// The chooser of a test: it records the path proposed and answers with its own.
struct FixedChooser {
    // Handed back as the chosen path; left empty, it stands for a file dialog that was given up.
    QString answer;
    // Stays empty until the chooser is called, so it also tells whether the dialog asked for a
    // path at all.
    QString proposed;
    CsvExport::PathChooser chooser()
    {
        // The function keeps a pointer to this object, so the chooser has to outlive the dialog.
        // The tests declare it before the dialog for that reason.
        return [this](QWidget *, const QString &path) {
            proposed = path;
            return answer;
        };
    }
};

// A CSV file of the export read back: byte-order mark, ";" between fields, CRLF, RFC 4180
// quotes.
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A missing mark gives one row that names the cause, which then fails the caller's count of
    // rows.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {{QStringLiteral("no byte-order mark")}};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString fieldText;
    bool quoted = false;
    // One flag, quoted, decides what a character means. The text "a;b";"c""d" followed by CRLF
    // comes back as one row of two fields, a;b and c"d: the first semicolon is inside quotes and
    // is kept, the second one separates.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // Tested before the single quote below: two quotes in a row stand for one in the text,
            // and skipping the second keeps it from being taken for the closing one.
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                fieldText += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                fieldText += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u';') {
            row << fieldText;
            fieldText.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // Only a CR followed by an LF ends a row. A lone CR or LF outside quotes stays in the
            // field, so a file with bare LF line ends would come back as a single row and fail the
            // count.
            row << fieldText;
            fieldText.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            fieldText += ch;
        }
    }
    // Keeps a last row that lacks its line end. After a final CRLF both parts are empty, so no
    // blank row is added.
    if (!row.isEmpty() || !fieldText.isEmpty())
        rows << (row << fieldText);
    return rows;
}

} // namespace

// Most tests build the dialog, search in it, and queue their answers before clicking, because the
// message boxes open while the click is still being handled. Afterwards they compare the stored
// rows through rowOf or allRows, the audit through AuditRows, and what the dialog still lists. The
// export tests also read the file, or check that none was written. The tests share one database,
// which init puts back before each of them, so none may count on rows left by another.
class TestDataSubject : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Switched off before any window is built, so that the window test does not open a camera
        // of the machine it runs on.
        TestVideo::useNoCamera();
        TestDatabase::useOwnDatabase(QStringLiteral("zt_datasubject"));
        QVERIFY(TestDatabase::connect());
    }

    // Runs before each test. An audit failure that a test switches on is not switched off by that
    // test, so it is cleared here first; otherwise the next test's events would go on failing.
    void init()
    {
        AuditRows::stopFailingAppends();
        TestDatabase::reset();
        insertVisitors();
    }

    // Undoes the camera setting made in initTestCase.
    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // A phone is expected to match on all of its digits: brackets, blanks and dashes do not count,
    // but another area code or an added 55 makes it another number. An e-mail and a name must
    // match as a whole once capitals and outer blanks, and for names accents and repeated blanks,
    // are set aside.
    void findsOnePersonByEachKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("phone as written") << "Telefone"
                                          << "(11) 98765-4321" << QStringList{"VIS-1", "VIS-2"};
        QTest::newRow("phone digits") << "Telefone"
                                      << "11987654321" << QStringList{"VIS-1", "VIS-2"};
        QTest::newRow("phone of another area") << "Telefone"
                                               << "21 98765-4321" << QStringList{"VIS-5"};
        QTest::newRow("phone with a country code is another number")
            << "Telefone"
            << "+55 11 98765-4321" << QStringList{};
        QTest::newRow("e-mail in capitals")
            << "E-mail"
            << "JOSE.TESTE@EXEMPLO.COM" << QStringList{"VIS-1", "VIS-3"};
        QTest::newRow("e-mail of another domain")
            << "E-mail"
            << "jose.teste@exemplo.com.br" << QStringList{"VIS-5"};
        QTest::newRow("whole name without accents")
            << "Nome completo"
            << "jose teste" << QStringList{"VIS-1", "VIS-2", "VIS-3"};
        QTest::newRow("whole name with blanks around")
            << "Nome completo"
            << "  José   Teste " << QStringList{"VIS-1", "VIS-2", "VIS-3"};
        QTest::newRow("a longer name is another person")
            << "Nome completo"
            << "José Teste Filho" << QStringList{"VIS-4"};
        QTest::newRow("a first name finds nobody") << "Nome completo"
                                                   << "José" << QStringList{};
        // The typed text is exactly what VIS-6 holds as its name, so the list stays empty only if
        // anonymised visits are left out of the search.
        QTest::newRow("anonymised visits are nobody's") << "Nome completo"
                                                        << "Visitante anonimizado" << QStringList{};
    }

    void findsOnePersonByEachKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        DataSubjectDialog dialog(admin);
        dialog.show();
        // No answer is queued. It is here to record boxes, so that the check after the search
        // shows that a usable key brings up no message, even when nothing is found.
        ModalAnswerer answerer;
        search(&dialog, key, typed);
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(listed(dialog), ids);
        // The wording has a form of its own for none, for one and for several.
        QCOMPARE(resultText(&dialog),
                 ids.isEmpty()     ? QStringLiteral("Nenhum registro encontrado.")
                 : ids.size() == 1 ? QStringLiteral("1 registro encontrado.")
                                   : QStringLiteral("%1 registros encontrados.").arg(ids.size()));
        // Both actions work on the visits listed, so neither may be offered over an empty list.
        QCOMPARE(button(&dialog, QStringLiteral("Exportar"))->isEnabled(), !ids.isEmpty());
        QCOMPARE(button(&dialog, QStringLiteral("Anonimizar"))->isEnabled(), !ids.isEmpty());
        // Searching reads; it neither changes nor records anything.
        QCOMPARE(AuditRows::count(), 0);
    }

    // The index narrows the rows down by a coarser key; the program's own comparison decides. So
    // what is found is what a walk of every visit with that comparison finds, for the folds
    // that a plain lower() or unaccent() would get wrong.
    void indexFindsWhatAWalkFinds_data()
    {
        // Kept as a plain int and cast back in the test, so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("key"); // a DataSubjectSearch::Key
        QTest::addColumn<QString>("typed");
        QTest::newRow("sharp s as ss") << int(DataSubjectSearch::Key::Name) << "STRASSE MÜLLER";
        QTest::newRow("ligature and ring")
            << int(DataSubjectSearch::Key::Name) << "filipe angstrom";
        QTest::newRow("greek final sigma") << int(DataSubjectSearch::Key::Name) << "ΕΛΕΝΗ ΣΟΦΟΣ";
        QTest::newRow("letters of no latin script")
            << int(DataSubjectSearch::Key::Name) << "山田 太郎";
        QTest::newRow("e-mail with a sharp s")
            << int(DataSubjectSearch::Key::Email) << "STRASSE@EXEMPLO.DE";
        // None of the people added by the test has this address, so whatever matches it comes from
        // the rows of insertVisitors.
        QTest::newRow("e-mail with blanks")
            << int(DataSubjectSearch::Key::Email) << " jose.teste @exemplo.com";
    }

    // Runs the same search twice, once by walking over everything loaded and once through find,
    // and compares the ids. The expected ids are not written down: a change to matches changes the
    // expectation as well, so this test guards the agreement of the two and not the folding rules
    // themselves.
    void indexFindsWhatAWalkFinds()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        // Several spellings of one name side by side: a sharp s and ss, an umlaut and a plain u,
        // the two forms of the Greek sigma at a word's end, a ligature with a ring above. The two
        // names in Chinese characters share their first part only, so a key that looked at no more
        // than that would return both.
        const QList<QPair<QString, QString>> people = {
            {QStringLiteral("Straße Müller"), QStringLiteral("straße@exemplo.de")},
            {QStringLiteral("Strasse Muller"), QStringLiteral("strasse@exemplo.de")},
            {QStringLiteral("ﬁlipe Ångström"), QStringLiteral("filipe@exemplo.com")},
            {QStringLiteral("Ελένη Σοφός"), QStringLiteral("eleni@exemplo.gr")},
            {QStringLiteral("Ελένη Σοφοσ"), QStringLiteral("eleni2@exemplo.gr")},
            {QStringLiteral("山田 太郎"), QStringLiteral("yamada@exemplo.jp")},
            {QStringLiteral("山田 花子"), QStringLiteral("hanako@exemplo.jp")},
        };
        // Numbers from 100 up keep clear of the 1 to 6 that insertVisitors has used.
        for (int i = 0; i < people.size(); ++i)
            TestDatabase::insertRow(
                RecordBuilder(100 + i).name(people[i].first).email(people[i].second));
        QList<AccessRecord> everyone;
        QString error;
        QVERIFY2(RecordStore::load(&everyone, &error), qPrintable(error));
        const auto kind = DataSubjectSearch::Key(key);
        QStringList walked;
        for (const AccessRecord &record : everyone) {
            if (DataSubjectSearch::matches(kind, typed, record))
                walked << record.id;
        }
        bool ok = false;
        QStringList found;
        for (const AccessRecord &record : DataSubjectSearch::find(kind, typed, &ok, &error))
            found << record.id;
        QVERIFY2(ok, qPrintable(error));
        // The two sides may come in different orders, and only the set of ids matters here.
        walked.sort();
        found.sort();
        // Two empty lists would be equal too, so each row must find at least one visit for its
        // comparison to mean anything.
        QVERIFY(!walked.isEmpty());
        QCOMPARE(found, walked);
    }

    // Keys too vague to point at one person. The first has 7 digits, one fewer than the 8 the
    // message asks for; the others have no digits at all, no @, or nothing in the name that is a
    // letter.
    void keysThatCouldBeAnybodysAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        const QString phone =
            QStringLiteral("Digite o telefone com DDD, como foi cadastrado: pelo menos 8 dígitos.");
        QTest::newRow("short phone") << "Telefone"
                                     << "98765-43" << QStringLiteral("%1").arg(phone);
        QTest::newRow("phone without digits") << "Telefone"
                                              << "José" << phone;
        QTest::newRow("e-mail without @")
            << "E-mail"
            << "jose.teste" << QStringLiteral("Digite o e-mail completo, com @.");
        const QString name =
            QStringLiteral("Digite o nome completo do titular, como foi cadastrado.");
        QTest::newRow("blank name") << "Nome completo"
                                    << "   " << name;
        QTest::newRow("name without letters") << "Nome completo"
                                              << "1234" << name;
    }

    void keysThatCouldBeAnybodysAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        DataSubjectDialog dialog(admin);
        dialog.show();
        // A search that found something first: a refused one leaves it listed.
        search(&dialog, QStringLiteral("Telefone"), QStringLiteral("11987654321"));
        // Made after the first search, so it records only the box of the refused one.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        search(&dialog, key, typed);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Busca Inválida"), text, QMessageBox::Warning);
        QCOMPARE(answerer.boxes[0].parentTitle, QStringLiteral("Titular de Dados"));
        // The two visits of the earlier phone search, untouched by the refusal.
        QCOMPARE(listed(dialog), (QStringList{"VIS-1", "VIS-2"}));
    }

    void exportHoldsExactlyThoseVisits()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The second field, the proposed path, starts empty and is filled in by the chooser.
        FixedChooser choose{dir.filePath(QStringLiteral("pedido.csv")), {}};
        DataSubjectDialog dialog(admin, nullptr, choose.chooser());
        dialog.show();
        search(&dialog, QStringLiteral("Telefone"), QStringLiteral("(11) 98765-4321"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Exportar")));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Exportação Concluída"),
                        QStringLiteral("2 registros exportados para ") + choose.answer +
                            QStringLiteral("."),
                        QMessageBox::Information);
        // The chooser keeps the suggestion apart from its answer, so the default name with today's
        // date can be checked although the file goes elsewhere.
        QCOMPARE(QFileInfo(choose.proposed).fileName(),
                 QStringLiteral("titular-%1.csv")
                     .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

        // Readable by the operator's account alone.
        QCOMPARE(QFile::permissions(choose.answer) &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        const QList<QStringList> rows = readCsv(choose.answer);
        // One heading row and the two visits.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0],
                 (QStringList{"Código", "Nome", "Telefone", "E-mail", "Placa", "Modelo", "Entrada",
                              "Saída", "Status", "Documento", "Destino", "Autorizado por"}));
        // Starts after the heading and compares each line with the database row of its own code,
        // not with the fixture's table. A name that rowOf does not select, such as documento,
        // reads from the const map as an empty text, so those columns are expected blank here.
        for (int i = 1; i < rows.size(); ++i) {
            const QString id = rows[i].value(0);
            const QMap<QString, QString> stored = rowOf(id);
            QCOMPARE(rows[i],
                     (QStringList{id, stored["nome"], stored["telefone"], stored["email"],
                                  stored["placa"], stored["modelo"], stored["data_entrada"],
                                  stored["data_saida"], stored["status"], stored["documento"],
                                  QString(), stored["autorizado_por"]}));
        }
        QCOMPARE((QStringList{rows[1][0], rows[2][0]}), (QStringList{"VIS-1", "VIS-2"}));

        QCOMPARE(AuditRows::count(), 1);
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::subjectExported);
        QCOMPARE(event.operador, QStringLiteral("admin"));
        // The event says which kind of key was used and which visits went out, but not what was
        // typed. The loop below then looks for pieces of the person's data in the whole audit row,
        // in several spellings because contains minds capitals.
        QCOMPARE(event.after(),
                 (QJsonObject{{QStringLiteral("linhas"), 2},
                              {QStringLiteral("busca_por"), QStringLiteral("telefone")},
                              {QStringLiteral("registros"), QJsonArray{"VIS-1", "VIS-2"}}}));
        for (const QString &text : personalTexts)
            QVERIFY2(!event.wholeRow.contains(text), qPrintable(text));
        // Exporting changes no visit.
        QVERIFY(!dialog.changedRecords());
    }

    void exportGivenUpWritesAndRecordsNothing()
    {
        // Its answer stays empty, which stands for a file dialog closed without a choice.
        FixedChooser choose;
        DataSubjectDialog dialog(admin, nullptr, choose.chooser());
        dialog.show();
        search(&dialog, QStringLiteral("E-mail"), QStringLiteral("jose.teste@exemplo.com"));
        ModalAnswerer answerer;
        QVERIFY(click(&dialog, QStringLiteral("Exportar")));
        // Shows that the dialog did ask for a path, so the missing event comes from giving up and
        // not from a click that did nothing.
        QVERIFY(!choose.proposed.isEmpty());
        QVERIFY(answerer.boxes.isEmpty());
        QCOMPARE(AuditRows::count(), 0);
    }

    // A write stopped half way (the wait's "Cancelar") keeps the path as it was and records
    // nothing: the event is committed only with a complete file.
    void stoppedExportWritesAndRecordsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("pedido.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Known contents, so that a file emptied or replaced by the stopped export would show.
        old.write("antes\n");
        old.close();
        // Enough rows for the write to ask whether to go on.
        const QList<AccessRecord> records(20000, RecordBuilder(1));
        bool committed = false;
        // Takes the place of the usual writer in exportTo. It writes through the real CsvFile, but
        // answers "no" when asked whether to go on, and reports that through stopped. The step
        // before the commit is ignored, as a write that is stopped never gets that far.
        const auto stoppedHalfWay = [&committed](const QList<AccessRecord> &rows, const QString &to,
                                                 const CsvExport::BeforeCommit &, bool *stopped,
                                                 QString *error) {
            CsvExport::CsvFile file(to);
            if (!file.open(error))
                return false;
            const bool written = file.write(
                rows, [](int) { return false; }, error);
            *stopped = file.stopped();
            // Set from the result of the write, so it stays false only if the stop made the write
            // report failure.
            committed = written;
            return written;
        };
        QString error;
        // Stopped has to be told apart from an error, since the operator chose it.
        QCOMPARE(SubjectRequest::exportTo(path, QStringLiteral("admin"),
                                          DataSubjectSearch::Key::Email, records, &error,
                                          stoppedHalfWay),
                 SubjectRequest::ExportResult::Stopped);
        QVERIFY(!committed);
        QCOMPARE(AuditRows::count(), 0);
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), QByteArray("antes\n"));
        // Hidden files are listed as well, so a temporary file left behind by the stopped write
        // would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pedido.csv"});
    }

    void exportThatCannotBeWrittenIsNotRecorded()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder does not exist, so the file cannot be created there.
        FixedChooser choose{dir.filePath(QStringLiteral("no-such-folder/pedido.csv")), {}};
        DataSubjectDialog dialog(admin, nullptr, choose.chooser());
        dialog.show();
        search(&dialog, QStringLiteral("E-mail"), QStringLiteral("jose.teste@exemplo.com"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Exportar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Erro ao Exportar"));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        // Only the beginning is compared, because the reason after the line break comes from the
        // system and can differ.
        QVERIFY2(answerer.boxes[0].text.startsWith(QStringLiteral("Falha ao gravar o arquivo ") +
                                                   choose.answer + QStringLiteral(":\n")),
                 qPrintable(answerer.boxes[0].text));
        QCOMPARE(AuditRows::count(), 0);
    }

    void exportThatCannotBeRecordedWritesNoFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FixedChooser choose{dir.filePath(QStringLiteral("pedido.csv")), {}};
        // Switched on before the export, so that the file could be written but its event cannot be
        // stored. The text "falha injetada" in the box shows that this failure, and no other, was
        // reported.
        AuditRows::failAppendsOf(AuditAction::subjectExported);
        DataSubjectDialog dialog(admin, nullptr, choose.chooser());
        dialog.show();
        search(&dialog, QStringLiteral("E-mail"), QStringLiteral("jose.teste@exemplo.com"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Exportar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro ao Exportar"),
                          QStringLiteral("Falha ao registrar a exportação no PostgreSQL; nenhum "
                                         "arquivo foi gravado:\n"),
                          QStringLiteral("falha injetada"));
        // No file may exist without the event that tells of it.
        QVERIFY(!QFileInfo::exists(choose.answer));
        QCOMPARE(AuditRows::count(), 0);
    }

    // The record is committed only once the file is complete: when the commit fails, the file
    // the path held stays as it was.
    void exportWhoseRecordFailsAtCommitKeepsTheOldFile()
    {
        // The function does nothing but raise an error, whose text is looked for in the box
        // further down.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION falha_no_fim() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION 'falha no fim'; END $$")));
        // A deferred constraint trigger runs at COMMIT. The INSERT of the event therefore succeeds
        // and the failure comes at the very last step, when the export already has its rows ready;
        // an ordinary trigger would have failed the INSERT itself.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "CREATE CONSTRAINT TRIGGER falha_no_fim AFTER INSERT ON Auditoria "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION falha_no_fim()")));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FixedChooser choose{dir.filePath(QStringLiteral("pedido.csv")), {}};
        {
            // The block closes the file, and so flushes it, before the export works on the same
            // path.
            QFile old(choose.answer);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antes\r\n");
        }
        DataSubjectDialog dialog(admin, nullptr, choose.chooser());
        dialog.show();
        search(&dialog, QStringLiteral("E-mail"), QStringLiteral("jose.teste@exemplo.com"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Exportar")));
        VERIFY_ALL_ANSWERED(answerer);
        // Dropped ahead of the checks below: one that fails leaves the test at once, and the
        // trigger would go on failing the events of later tests.
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TRIGGER falha_no_fim ON Auditoria")));
        QCOMPARE(answerer.boxes.size(), 1);
        COMPARE_ERROR_BOX(answerer.boxes[0], QStringLiteral("Erro ao Exportar"),
                          QStringLiteral("Falha ao registrar a exportação no PostgreSQL; nenhum "
                                         "arquivo foi gravado:\n"),
                          QStringLiteral("falha no fim"));
        QFile kept(choose.answer);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Opened without the text flag, so the CRLF is compared byte for byte.
        QCOMPARE(kept.readAll(), QByteArray("antes\r\n"));
        QCOMPARE(AuditRows::count(), 0);
    }

    // Blanks count as no reason, so both rows must bring up the same warning.
    void anonymisingNeedsAReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "    ";
    }

    void anonymisingNeedsAReason()
    {
        QFETCH(QString, reason);
        // Taken before the dialog does anything, so that the later comparison covers everything
        // the click could have touched.
        const auto before = allRows();
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, QStringLiteral("Nome completo"), QStringLiteral("José Teste"));
        edit(&dialog, QStringLiteral("Motivo:"))->setText(reason);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Motivo Obrigatório"),
                        QStringLiteral("Escreva o motivo da anonimização, por exemplo o pedido do "
                                       "titular e a data. Não escreva dados pessoais: o motivo "
                                       "fica na auditoria para sempre."),
                        QMessageBox::Warning);
        QCOMPARE(allRows(), before);
        QCOMPARE(AuditRows::count(), 0);
        // The refusal leaves the three visits listed, so the operator can write a reason and go on
        // without searching again.
        QCOMPARE(listed(dialog), (QStringList{"VIS-1", "VIS-2", "VIS-3"}));
    }

    void cancelledAnonymisationChangesNothing()
    {
        const auto before = allRows();
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, QStringLiteral("Nome completo"), QStringLiteral("José Teste"));
        edit(&dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("Pedido do titular"));
        ModalAnswerer answerer;
        // Answers the question that comes once a reason is given; up to this answer no row may be
        // changed.
        answerer.click(QStringLiteral("Cancelar"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Anonimizar Registros"));
        QCOMPARE(allRows(), before);
        QCOMPARE(AuditRows::count(), 0);
        QVERIFY(!dialog.changedRecords());
        // The reason survives a cancelled question, while after a finished anonymisation the field
        // is expected to be empty.
        QCOMPARE(edit(&dialog, QStringLiteral("Motivo:"))->text(),
                 QStringLiteral("Pedido do titular"));
    }

    // A visitor still inside: asked first, "Cancelar" the default; the answer that goes on
    // leads to the usual question.
    void anonymisingSomeoneInsideAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Anonimizar Mesmo Assim") << "Anonimizar Mesmo Assim" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        // Not a button's caption: the test turns this word into the Enter key, which shows which
        // button is the default.
        QTest::newRow("Enter") << "enter" << false;
    }

    void anonymisingSomeoneInsideAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, goesOn);
        // Two of the three visits found are put back inside, so the question must say 2 and not 3.
        // The snapshot below is taken after this change, or it would differ from the rows on its
        // own account.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE ControleAcesso SET status = 'AUTHORIZED', data_saida = NULL "
                           "WHERE id IN ('VIS-1', 'VIS-2')")));
        const auto before = allRows();
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, QStringLiteral("Nome completo"), QStringLiteral("José Teste"));
        edit(&dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("Pedido do titular"));
        ModalAnswerer answerer;
        if (answer == QLatin1String("enter"))
            answerer.press(Qt::Key_Return);
        else
            answerer.click(answer);
        // Going on brings up the usual question, which is cancelled here. The rows must therefore
        // be unchanged whichever answer the test row gives.
        if (goesOn)
            answerer.click(QStringLiteral("Cancelar"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), goesOn ? 2 : 1);
        COMPARE_BOX(answerer.boxes[0], QStringLiteral("Visitante no Local"),
                    QStringLiteral("2 das visitas ainda estão no local. Anonimizar assim mesmo?"),
                    QMessageBox::Warning);
        if (goesOn)
            QCOMPARE(answerer.boxes[1].title, QStringLiteral("Anonimizar Registros"));
        QCOMPARE(allRows(), before);
    }

    // The column kind is the word the audit event uses for the key, which differs from the caption
    // in the dialog. The two rows also cover the plural and the singular of the question and of
    // the final message.
    void anonymisesExactlyThoseVisits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("done");
        const QString erased =
            QStringLiteral(": nome, documento, telefone, e-mail, placa, modelo, quem autorizou e "
                           "foto são apagados; ficam o código, as datas, o destino e o "
                           "status.\nEssa ação não pode ser desfeita.");
        QTest::newRow("three visits by name")
            << "Nome completo"
            << "jose teste"
            << "nome" << QStringList{"VIS-1", "VIS-2", "VIS-3"}
            << QStringLiteral("Os 3 registros encontrados serão anonimizados") + erased
            << "3 registros foram anonimizados.";
        QTest::newRow("one visit by e-mail")
            << "E-mail"
            << "jose.teste@exemplo.com.br"
            << "email" << QStringList{"VIS-5"}
            << QStringLiteral("O registro encontrado será anonimizado") + erased
            << "1 registro foi anonimizado.";
    }

    void anonymisesExactlyThoseVisits()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, kind);
        QFETCH(QStringList, ids);
        QFETCH(QString, question);
        QFETCH(QString, done);
        const auto before = allRows();
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, key, typed);
        QCOMPARE(listed(dialog), ids);
        const QString reason = QStringLiteral("Pedido do titular em 30/12/2026, protocolo 17");
        // Typed with two blanks in front, while the event below must hold the reason without them.
        // The reason itself contains none of personalTexts, or the later search through the audit
        // row would fail on it.
        edit(&dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("  ") + reason);
        ModalAnswerer answerer;
        // The first answer confirms the question, the second closes the message of success.
        answerer.click(QStringLiteral("Anonimizar")).click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        COMPARE_BOX(answerer.boxes[0], QStringLiteral("Anonimizar Registros"), question,
                    QMessageBox::Warning);
        QCOMPARE(answerer.boxes[0].buttons, (QStringList{"Anonimizar", "Cancelar"}));
        // The colour at index 0 belongs to "Anonimizar", the first of the two buttons compared
        // above.
        QCOMPARE(answerer.boxes[0].buttonColours.value(0), QColor(QStringLiteral("#da3633")));
        COMPARE_BOX(answerer.boxes[1], QStringLiteral("Sucesso"), done, QMessageBox::Information);

        // Row by row: those visits as retention leaves them, every other one untouched.
        for (const Visitor &v : visitors) {
            const QString id = QString::fromLatin1(v.id);
            // Starts from the row as it was and changes only what anonymising should change, so
            // the code, the dates and the status are checked for staying the same.
            QMap<QString, QString> expected = before.value(id);
            if (ids.contains(id)) {
                expected["nome"] = Anonymisation::anonymisedName;
                // Emptied and not set to NULL; rowOf would show a NULL as the word "NULL" and the
                // comparison would fail.
                for (const char *column : {"telefone", "email", "placa", "modelo"})
                    expected[QString::fromLatin1(column)] = QString();
                expected["foto"] = QStringLiteral("NULL");
                // VIS-3 had no picture, so it must not be marked as having lost one; its flag
                // stays false while those of VIS-1 and VIS-2 become true.
                expected["foto_expirada"] =
                    v.photo ? QStringLiteral("true") : QStringLiteral("false");
            }
            QCOMPARE(rowOf(id), expected);
        }

        QCOMPARE(AuditRows::count(), 1);
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::subjectAnonymised);
        QCOMPARE(event.operador, QStringLiteral("admin"));
        // The ids are compared in the order listed, and the count must agree with them.
        QCOMPARE(event.after(),
                 (QJsonObject{{QStringLiteral("linhas"), int(ids.size())},
                              {QStringLiteral("busca_por"), kind},
                              {QStringLiteral("registros"), QJsonArray::fromStringList(ids)},
                              {QStringLiteral("motivo"), reason}}));
        for (const QString &text : personalTexts)
            QVERIFY2(!event.wholeRow.contains(text), qPrintable(text));

        // Searched again: nothing of the person is left.
        QVERIFY(listed(dialog).isEmpty());
        QCOMPARE(resultText(&dialog), QStringLiteral("Nenhum registro encontrado."));
        // Emptied after success, so the reason of one request is not carried over to the next
        // person.
        QVERIFY(edit(&dialog, QStringLiteral("Motivo:"))->text().isEmpty());
        QVERIFY(dialog.changedRecords());
    }

    // The person is also a resident, whose data "🏢 Unidades" keeps, two authorisations name them
    // as a visitor and they took a parcel: told with the visits, and those anonymised with them,
    // by the administrator's own role as a desk's session is after the login.
    void residentAndAuthorisationsOfTheSubject()
    {
        // The visits of the fixture stay.
        for (const char *table :
             {"Encomendas", "Restricoes", "Autorizacoes", "Moradores", "Unidades"})
            QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        // One statement adds the unit, the resident in it and three authorisations, passing the
        // new ids along. Two of the names fold to the person's, and the third is longer. All three
        // carry the same document, so what sets the third apart is its name.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "WITH u AS (INSERT INTO Unidades (bloco, numero) VALUES ('A', '101') RETURNING id), "
            "m AS (INSERT INTO Moradores (unidade, nome, telefone) SELECT id, 'José Teste', "
            "'(11) 98765-4321' FROM u RETURNING id, unidade) INSERT INTO Autorizacoes (unidade, "
            "morador, nome, documento, valida_de, valida_ate, criada_por) SELECT m.unidade, m.id, "
            "n, '529.982.247-25', localtimestamp, localtimestamp, 'admin' FROM m, "
            "(VALUES ('JOSÉ  TESTE'), ('jose teste'), ('José Teste Filho')) AS names (n)")));
        // Three blanks and mixed capitals in the name, so the restriction is counted only if it is
        // compared in folded form.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Restricoes (nome, motivo, criada_por) VALUES ('José   TESTE', "
            "'Ordem judicial', 'admin')")));
        // Two parcels, one taken by the person, one by someone else.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Encomendas (unidade, codigo, recebida_por) SELECT id, c, 'admin' FROM "
            "Unidades, (VALUES ('BR1'), ('BR2')) AS codes (c)")));
        // Both parcels are marked as collected with the same document; only BR1 has the person's
        // name, in capitals and without the accent.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE Encomendas SET estado = 'RETIRADA', entregue_por = 'admin', "
            "retirada_por_nome = CASE codigo WHEN 'BR1' THEN 'JOSE TESTE' ELSE 'Outra Pessoa' END, "
            "retirada_por_documento = '529.982.247-25'")));
        // Opens the connection again under the administrator's database role, so the updates run
        // with the rights of that role and not with those of the login the tests normally use.
        Settings session = Settings::load();
        session.userName = TestAccounts::role(QStringLiteral("admin"));
        session.password = TestDatabase::adminPassword();
        QString error;
        QVERIFY2(Connection::open(session, &error), qPrintable(error));
        // A failed check leaves the test early, and the guard still puts the tests' own login back
        // for the tests that follow.
        const auto backToTheTestsLogin = qScopeGuard([] { QVERIFY(TestDatabase::connect()); });
        // Makes sure the role did change; otherwise everything below would pass without having
        // tried its rights.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT current_user")).toString(),
                 session.userName);
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, QStringLiteral("Nome completo"), QStringLiteral("jose teste"));
        // Each finding adds a line: 3 visits, the resident, 2 of the 3 authorisations, 1 of the 2
        // parcels and the restriction.
        QCOMPARE(
            resultText(&dialog),
            QStringLiteral("3 registros encontrados.\nTambém cadastrado como morador: José "
                           "Teste (Bloco A · 101). Os dados de morador são alterados em "
                           "\"🏢 Unidades\".\nAutorizações de entrada com este nome: 2; são "
                           "anonimizadas com as visitas.\nEncomendas retiradas por este nome: 1; "
                           "quem retirou é anonimizado com as visitas.\nRestrições de entrada "
                           "em vigor com "
                           "este nome: 1; são mantidas enquanto vigorarem, em \"⛔ "
                           "Restrições\"."));
        // By the phone: the resident, and no authorisation, which holds no phone.
        search(&dialog, QStringLiteral("Telefone"), QStringLiteral("11987654321"));
        // The text must end with the sentence on the resident, which shows that no line on
        // authorisations, parcels or restrictions follows it.
        QVERIFY2(resultText(&dialog).endsWith(QStringLiteral("\"🏢 Unidades\".")),
                 qPrintable(resultText(&dialog)));
        // Searched by name again, because the phone search replaced the result and anonymising
        // works on what was found last.
        search(&dialog, QStringLiteral("Nome completo"), QStringLiteral("jose teste"));
        edit(&dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("Pedido do titular"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Anonimizar")).click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY2(answerer.boxes.value(0).text.contains(
                     QStringLiteral("\nAs 2 autorizações de entrada com este nome serão "
                                    "anonimizadas.\nA encomenda retirada por este nome será "
                                    "anonimizada.\n")),
                 qPrintable(answerer.boxes.value(0).text));
        // In SQL, joining a NULL with || gives NULL, and string_agg leaves it out. The two entries
        // with nothing after the bar therefore show that the document was emptied and not set to
        // NULL. The longer name keeps both its name and the document.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT string_agg(nome || '|' || documento, ',' ORDER BY id) "
                                    "FROM Autorizacoes"))
                     .toString(),
                 Anonymisation::anonymisedName + u'|' + u',' + Anonymisation::anonymisedName +
                     QStringLiteral("|,José Teste Filho|529.982.247-25"));
        // The event counts the authorisations and the parcels apart from the visits.
        QCOMPARE(AuditRows::last().after().value(QStringLiteral("autorizacoes")).toInt(), 2);
        QCOMPARE(AuditRows::last().after().value(QStringLiteral("encomendas")).toInt(), 1);
        // Here the document does become NULL: COALESCE turns it into the dash expected for BR1.
        // The parcel taken by somebody else keeps its document although the number is the same.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT string_agg(retirada_por_nome || '|' || "
                                    "COALESCE(retirada_por_documento, '-'), ',' ORDER BY codigo) "
                                    "FROM Encomendas"))
                     .toString(),
                 Anonymisation::anonymisedName + QStringLiteral("|-,Outra Pessoa|529.982.247-25"));
        // The restriction stays while it is in force.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT nome FROM Restricoes")).toString(),
                 QStringLiteral("José   TESTE"));
        // The resident stays as "🏢 Unidades" keeps it.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT nome FROM Moradores")).toString(),
                 QStringLiteral("José Teste"));
    }

    // The rows and the audit event stand or fall together: when the event cannot be stored, the
    // visits must be exactly as they were.
    void failedAnonymisationChangesNothing()
    {
        const auto before = allRows();
        AuditRows::failAppendsOf(AuditAction::subjectAnonymised);
        DataSubjectDialog dialog(admin);
        dialog.show();
        search(&dialog, QStringLiteral("Telefone"), QStringLiteral("11987654321"));
        edit(&dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("Pedido do titular"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Anonimizar")).click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Anonimizar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        // The second box is the error, in the place where the message of success would have come.
        COMPARE_ERROR_BOX(answerer.boxes[1], QStringLiteral("Erro ao Anonimizar"),
                          QStringLiteral("Falha ao anonimizar no PostgreSQL:\n"),
                          QStringLiteral("falha injetada"));
        QCOMPARE(allRows(), before);
        QCOMPARE(AuditRows::count(), 0);
        // Still listed, so the operator can try again.
        QCOMPARE(listed(dialog), (QStringList{"VIS-1", "VIS-2"}));
        QVERIFY(!dialog.changedRecords());
    }

    // Goes through the main window, to check that closing the dialog after a change makes the list
    // and the details panel read the visits again.
    void anonymisingFromTheSidebarReloadsTheWindow()
    {
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"));
        QVERIFY(f.show());
        QCOMPARE(f.cell(0, 0), QStringLiteral("José Teste"));
        ModalAnswerer answerer;
        // The first step drives the dialog itself. The click on "Anonimizar" in it opens the
        // question and then the message, which the two later steps answer, and "Fechar" closes the
        // dialog at the end.
        answerer
            .thenOrClose([](QWidget *dialog) {
                search(dialog, QStringLiteral("Telefone"), QStringLiteral("(11) 98765-4321"));
                edit(dialog, QStringLiteral("Motivo:"))->setText(QStringLiteral("Pedido"));
                QVERIFY(click(dialog, QStringLiteral("Anonimizar")));
                QVERIFY(click(dialog, QStringLiteral("Fechar")));
            })
            .click(QStringLiteral("Anonimizar"))
            .click(QStringLiteral("Entendi"));
        button(f.window.get(), QStringLiteral("🔎 Titular de Dados"))->click();
        QVERIFY(answerer.waitUntilDone());
        VERIFY_ALL_ANSWERED(answerer);
        // The window loads its rows in its own time, so the cells are read only after the load has
        // finished.
        QVERIFY(f.waitForLoad());
        // Anonymising keeps the rows: all six are still there, the newest first, with VIS-1 and
        // VIS-2 anonymised. VIS-3 has another phone number and keeps its name.
        QCOMPARE(f.rowCount(), 6);
        QCOMPARE(f.cell(0, 0), Anonymisation::anonymisedName);
        QCOMPARE(f.cell(1, 0), Anonymisation::anonymisedName);
        QCOMPARE(f.cell(2, 0), QStringLiteral("Jose  Teste"));
        // The panel shows the newest, anonymised, like any other visit.
        QCOMPARE(f.nameLabel->text(),
                 QStringLiteral("<b>Nome:</b> Visitante anonimizado  |  <b>Tel:</b> "));
        // VIS-1 had a picture that is now erased, so the panel says that it has expired.
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Foto expirada"));
    }
};

QTEST_MAIN(TestDataSubject)
#include "tst_datasubject.moc"
