// The condominium's units and residents imported from a spreadsheet: stored whole with one event,
// the same file again changes nothing, and a bad line stores nothing and names itself.
#include "AuditRows.h"
#include "TestDatabase.h"
#include "audit/AuditAction.h"
#include "units/UnitImport.h"

#include <QTest>

namespace {

const QByteArray headerLine = "Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza\r\n";

// As a spreadsheet writes it: a byte-order mark, CRLF, quotes around a field with ";" and a
// quote in it, a unit without residents, a block written in lower case and a number with a
// leading zero.
QByteArray condominium()
{
    // The first two lines name the same unit: block "a" folds to "A" and "0101" to "101". Inside a
    // quoted field the ";" is plain text and a doubled quote stands for one, so both give the
    // description Cobertura; vista "mar".
    return QByteArray("\xef\xbb\xbf") + headerLine +
           "A;101;\"Cobertura; vista \"\"mar\"\"\";Morador Um;(11) 90000-0001;um@exemplo.com;Sim"
           "\r\n"
           "a;0101;\"Cobertura; vista \"\"mar\"\"\";Moradora Dois;;;Não\r\n"
           ";7;Casa dos fundos;Morador Três;(11) 90000-0003;;sim\r\n"
           "B;202;;;;;\r\n";
}

// Every unit and resident, a line each, in a fixed order.
QString stored()
{
    // The LEFT JOIN keeps a unit without residents; its m.nome is NULL, which makes the whole
    // concatenation NULL, and COALESCE puts "-" there. COLLATE "C" compares bytes: "Morador Um"
    // comes before "Moradora Dois" because a blank is lower than "a", while a language's own order
    // may pass over the blank and swap them. With both tables empty string_agg gives NULL, which
    // is read as an empty string.
    return TestDatabase::scalar(
               QStringLiteral(
                   "SELECT string_agg(u.bloco || '|' || u.numero || '|' || u.descricao || '|' || "
                   "u.ativa || '|' || COALESCE(m.nome || '|' || m.telefone || '|' || m.email || "
                   "'|' || m.autoriza, '-'), E'\\n' ORDER BY u.bloco, u.numero, m.nome COLLATE "
                   "\"C\") "
                   "FROM Unidades u LEFT JOIN Moradores m ON m.unidade = u.id"))
        .toString();
}

} // namespace

class TestUnitImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database is chosen before connecting, because init() empties whole tables in
        // whatever database the connection reaches.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_unitimport"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        TestDatabase::reset();
        // PostgreSQL refuses to truncate a table that another one references; CASCADE empties the
        // referencing tables too.
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
    }

    void importsTheUnitsAndTheirResidents()
    {
        const UnitImport::Outcome outcome =
            UnitImport::importFile(condominium(), QStringLiteral("admin"));
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // Four lines give three units, since the first two share A 101: that one, 7 without a
        // block, and B 202. B 202 names no resident, so three residents remain.
        QCOMPARE(outcome.unitsAdded, 3);
        QCOMPARE(outcome.residentsAdded, 3);
        QCOMPARE(outcome.title, QStringLiteral("Importação Concluída"));
        // The empty block sorts first. Two bars in a row are an empty field, such as the missing
        // e-mail of Morador Três.
        QCOMPARE(stored(),
                 QStringLiteral("|7|Casa dos fundos|true|Morador Três|(11) 90000-0003||true\n"
                                "A|101|Cobertura; vista \"mar\"|true|Morador Um|(11) 90000-0001|"
                                "um@exemplo.com|true\n"
                                "A|101|Cobertura; vista \"mar\"|true|Moradora Dois|||false\n"
                                "B|202||true|-"));
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::unitsImported);
        QCOMPARE(event.operador, QStringLiteral("admin"));
        QCOMPARE(event.after().value(QStringLiteral("unidades_incluidas")).toInt(), 3);
        QCOMPARE(event.after().value(QStringLiteral("moradores_incluidos")).toInt(), 3);
    }

    // The same file again finds everything as it has it: nothing changes, no event.
    void theSameFileAgainChangesNothing()
    {
        QVERIFY(UnitImport::importFile(condominium(), QStringLiteral("admin")).ok);
        // Both are read after the first import, whose own event is thus already counted.
        const QString before = stored();
        const int events = AuditRows::count();
        const UnitImport::Outcome again =
            UnitImport::importFile(condominium(), QStringLiteral("admin"));
        QVERIFY2(again.ok, qPrintable(again.message));
        QCOMPARE(again.unitsAdded + again.unitsChanged + again.residentsAdded +
                     again.residentsChanged,
                 0);
        QCOMPARE(stored(), before);
        QCOMPARE(AuditRows::count(), events);
    }

    // A changed line changes its row; a deactivated unit named again is active again.
    void aChangedLineChangesItsRow()
    {
        QVERIFY(UnitImport::importFile(condominium(), QStringLiteral("admin")).ok);
        // Deactivated by SQL, past the importer, so that the next import meets an inactive unit.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Unidades SET ativa = FALSE WHERE numero = '202'")));
        // The first line differs from the stored one in the phone alone: "Sim" and the earlier
        // "sim" are the same answer. The second changes nothing but names an inactive unit.
        const UnitImport::Outcome outcome = UnitImport::importFile(
            headerLine + ";7;Casa dos fundos;Morador Três;(11) 95555-0003;;Sim\r\nb;202;;;;;\r\n",
            QStringLiteral("admin"));
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // This one is B 202, active again; unit 7 itself is as before, and its new phone counts as
        // a change of the resident.
        QCOMPARE(outcome.unitsChanged, 1);
        QCOMPARE(outcome.residentsChanged, 1);
        QCOMPARE(outcome.unitsAdded + outcome.residentsAdded, 0);
        QVERIFY(stored().contains(QStringLiteral("Morador Três|(11) 95555-0003")));
        QVERIFY(stored().contains(QStringLiteral("B|202||true")));
    }

    void aBadLineStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("said");
        const QByteArray good = "A;101;;Morador Um;;;Sim\r\n";
        QTest::newRow("no number") << headerLine + good + "A;;;;;;\r\n"
                                   << "Linha 3: falta o número da unidade.";
        QTest::newRow("no unit") << headerLine + good + "A;B;;;;;\r\n"
                                 << "Linha 3: \"A B\" não é uma unidade.";
        QTest::newRow("Autoriza neither yes nor no")
            << headerLine + good + "A;102;;Morador;;;Talvez\r\n"
            << "Linha 3: \"Autoriza\" deve ser Sim ou Não.";
        // Three semicolons make four fields; a full line has six semicolons.
        QTest::newRow("too few columns") << headerLine + good + "A;103;;\r\n"
                                         << "Linha 3: 4 colunas, em vez de 7.";
        QTest::newRow("a quote left open") << headerLine + good + "A;104;\"aberta;;;;\r\n"
                                           << "Linha 3: aspas sem fechar.";
        QTest::newRow("another header") << QByteArray("Unidade;Nome\r\n") + good
                                        << "Linha 1: o cabeçalho deve ser Bloco;Número;Descrição;"
                                           "Morador;Telefone;E-mail;Autoriza.";
    }

    void aBadLineStoresNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, said);
        const int events = AuditRows::count();
        const UnitImport::Outcome outcome = UnitImport::importFile(file, QStringLiteral("admin"));
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.title, QStringLiteral("Erro ao Importar"));
        QCOMPARE(outcome.message, said + QStringLiteral("\nNada foi gravado."));
        // Compared with an empty string because stored() finds no unit, not even the one of the
        // valid line.
        QCOMPARE(stored(), QString());
        QCOMPARE(AuditRows::count(), events);
    }
};

// No widget is used, so the program runs on a QCoreApplication and needs no display. The .moc file
// is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestUnitImport)
#include "tst_unitimport.moc"
