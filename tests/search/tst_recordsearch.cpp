/*
 * Checks how typed search text finds visits, from the folding of a single text up to the filtering
 * of a list. SearchText::fold sets the form in which texts are compared, RecordSearchKey holds a
 * visit prepared in that form, and SearchQuery is matched against a record or its key with the
 * same answer required from both. RecordFilter applies a query to a list of visits and returns row
 * numbers, also after the list has been changed. The tests share no state: each builds its own
 * records, mostly from visit(), so they can run in any order.
 */
#include "search/RecordFilter.h"
#include "search/RecordSearchKey.h"
#include "search/SearchQuery.h"
#include "search/SearchText.h"
#include "storage/AccessRecord.h"
#include "units/UnitName.h"

#include <QTest>

namespace {

// One visit with an accented name and model, a Mercosul plate and a mobile phone.
AccessRecord visit(const QString &placa = QStringLiteral("ABC1D23"),
                   const QString &telefone = QStringLiteral("(11) 98765-4321"))
{
    // The expected results of matches_data are written against these values, so a change here can
    // turn rows there. Document and unit are left unset; visitFields fills them in.
    AccessRecord r;
    r.id = QStringLiteral("#TX-48213");
    r.nome = QStringLiteral("José da Conceição Teste");
    r.telefone = telefone;
    // Mixed case, so that the e-mail rows only pass if the stored side is folded as well as the
    // query.
    r.email = QStringLiteral("Jose.Teste@Exemplo.com.br");
    r.placa = placa;
    r.modelo = QStringLiteral("Citroën C3");
    r.data_entrada = QStringLiteral("2026-03-14 08:30:00");
    r.data_saida = QStringLiteral("2026-03-14 09:15:00");
    r.status = QStringLiteral("AUTHORIZED");
    return r;
}

} // namespace

// QTest calls each test once for every row of the function with the same name and the ending
// _data.
class TestRecordSearch : public QObject {
    Q_OBJECT

private slots:
    // Folding drops case and accents so that query and stored text meet in one form. These rows
    // fix that form on its own, apart from any matching.
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii upper") << "JOSE Teste"
                                     << "jose teste";
        QTest::newRow("acute") << "José"
                               << "jose";
        QTest::newRow("cedilla and tilde") << "CONCEIÇÃO"
                                           << "conceicao";
        QTest::newRow("diaeresis") << "Citroën"
                                   << "citroen";
        // Full-width letters become plain ones only through compatibility decomposition; splitting
        // off accents alone would leave them as they are.
        QTest::newRow("full width") << "ＡＢＣ１"
                                    << "abc1";
        // Case folding, not lower case: a final sigma is a sigma.
        QTest::newRow("final sigma") << "Οδός"
                                     << "οδοσ";
        // The capital sharp s becomes the small one and not "ss", so folding here keeps it a
        // single letter.
        QTest::newRow("capital sharp s") << "ẞ"
                                         << "ß";
        // One character becomes two letters, so a folded text can be longer than its source and
        // positions in the two do not correspond.
        QTest::newRow("ligature") << "ﬁm"
                                  << "fim";
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, the c would become part of the escape. Each control character turns into
        // one blank.
        QTest::newRow("control becomes blank") << "a\tb\x1f"
                                                  "c"
                                               << "a b c";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(SearchText::fold(text), folded);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");

        // The same values as the defaults of visit(). Rows that need another stored form write it
        // in place of these.
        const QString plate = QStringLiteral("ABC1D23");
        const QString phone = QStringLiteral("(11) 98765-4321");

        QTest::newRow("name without accent") << plate << phone << "jose" << true;
        QTest::newRow("name upper with accent") << plate << phone << "JOSÉ" << true;
        QTest::newRow("cedilla and tilde") << plate << phone << "conceicao" << true;
        QTest::newRow("accent in query only") << plate << phone << "téste" << true;
        QTest::newRow("model diaeresis") << plate << phone << "citroen" << true;
        QTest::newRow("e-mail case") << plate << phone << "JOSE.TESTE@EXEMPLO.COM" << true;
        QTest::newRow("e-mail part") << plate << phone << "exemplo.com.br" << true;

        // Plates are compared by letters and digits alone, so "abc-1d23" is looked up as
        // "abc1d23". The rows below put the hyphen or blank on the stored side instead.
        QTest::newRow("plate with hyphen") << plate << phone << "abc-1d23" << true;
        QTest::newRow("plate with odd hyphens") << plate << phone << "A-bC1-d-23" << true;
        QTest::newRow("plate part") << plate << phone << "c1d2" << true;
        QTest::newRow("stored with hyphen") << "ABC-1D23" << phone << "abc1d23" << true;
        QTest::newRow("stored with blank") << "abc 1d23" << phone << "ABC1D23" << true;
        QTest::newRow("other plate") << plate << phone << "abc1d24" << false;

        QTest::newRow("phone digits") << plate << phone << "98765" << true;
        // These digits run across the hyphen of "98765-4321", so they are found only in the
        // phone's digits and not in its text as written.
        QTest::newRow("phone digits across hyphen") << plate << phone << "987654321" << true;
        QTest::newRow("phone as written") << plate << phone << "(11) 98765-4321" << true;
        QTest::newRow("phone all digits") << plate << phone << "11987654321" << true;
        QTest::newRow("stored with blanks") << plate << "11 98765 4321"
                                            << "98765-4321" << true;
        QTest::newRow("phone with dots") << plate << phone << "98765.4321" << true;
        // The stored number has the digits 10900000002; the first query is their beginning and the
        // next one is all of them.
        QTest::newRow("phone with zeros") << plate << "(10) 90000-0002"
                                          << "1090000" << true;
        QTest::newRow("phone with zeros, all") << plate << "(10) 90000-0002"
                                               << "10900000002" << true;
        // The query has 13 digits and the stored number 11, so it cannot be part of it. The
        // country code is not stripped.
        QTest::newRow("country code not stored") << plate << phone << "+5511987654321" << false;
        // The phone does contain 4321, but a word with a letter in it is not reduced to its
        // digits.
        QTest::newRow("letters with phone digits") << plate << phone << "x4321" << false;

        QTest::newRow("id exact") << plate << phone << "#TX-48213" << true;
        QTest::newRow("id lower part") << plate << phone << "tx-482" << true;
        QTest::newRow("id digits") << plate << phone << "48213" << true;
        QTest::newRow("other id") << plate << phone << "#TX-48214" << false;

        QTest::newRow("entry date") << plate << phone << "2026-03-14" << true;
        QTest::newRow("status") << plate << phone << "authorized" << true;

        // Each word has to be found, but each may be found in a field of its own, and their order
        // does not matter.
        QTest::newRow("two words") << plate << phone << "jose citroen" << true;
        QTest::newRow("words in any order") << plate << phone << "Citroën JOSÉ" << true;
        // One word each for name, plate and phone, every one compared in the form of its own
        // field.
        QTest::newRow("words of three fields")
            << plate << phone << "conceição abc-1d23 98765" << true;
        QTest::newRow("tab and line break between words") << plate << phone << "jose\tc3\n" << true;
        QTest::newRow("one word missing") << plate << phone << "jose peugeot" << false;
        // The name ends in "Teste" and the phone, the next field of the key, begins with "(11)".
        // The separator between the fields keeps the two from reading as one text.
        QTest::newRow("no word across two fields") << plate << phone << "teste(11)" << false;
        QTest::newRow("no match") << plate << phone << "zebra" << false;

        // A query without words sets no condition, so it matches every visit.
        QTest::newRow("empty query") << plate << phone << "" << true;
        QTest::newRow("blanks only") << plate << phone << "   " << true;
        // A word without a letter or digit is ignored, not searched for. In the rows below the
        // remaining word decides: "jose" is found and "zebra" is not.
        QTest::newRow("punctuation only") << plate << phone << "-" << true;
        QTest::newRow("punctuation word beside a match") << plate << phone << "jose - ()" << true;
        QTest::newRow("punctuation word beside no match") << plate << phone << "- zebra" << false;
    }

    void matches()
    {
        QFETCH(QString, placa);
        QFETCH(QString, telefone);
        QFETCH(QString, query);
        QFETCH(bool, expected);

        const AccessRecord record = visit(placa, telefone);
        const SearchQuery prepared(query);
        // The query is matched once against the record itself and once against its prepared key.
        // Both ways must agree, or a visit would be found in one place and missed in another.
        QCOMPARE(prepared.matches(record), expected);
        QCOMPARE(prepared.matches(RecordSearchKey(record)), expected);
    }

    // A visit is found by its visitor's document (a CPF by its digits however typed) and by the
    // unit visited however it is said, as the records table's search prepares the query; the
    // unit is its whole field, never a part of another unit's.
    void visitFields_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        const QString cpf = QStringLiteral("529.982.247-25");
        const QString unit = QStringLiteral("Bloco A · 101");
        // The stored CPF is also searched by its digits, 52998224725. That is why the part
        // "982247" below is found although a dot stands inside it in the written form.
        QTest::newRow("cpf digits") << cpf << unit << "52998224725" << true;
        QTest::newRow("cpf as shown") << cpf << unit << "529.982.247-25" << true;
        QTest::newRow("cpf part") << cpf << unit << "982247" << true;
        QTest::newRow("other cpf") << cpf << unit << "52998224726" << false;
        QTest::newRow("rg by its text") << "12.345.678-X" << unit << "12.345.678-x" << true;
        // This document is no CPF, so its digits are not searched on their own, and its text has
        // dots between them.
        QTest::newRow("rg digits are no cpf's") << "MG-12.345.678" << unit << "12345678" << false;
        // Each spelling serves as both the name of its row and the query. All six must lead to the
        // same stored unit.
        for (const char *said :
             {"a101", "101a", "A-101", "bl a ap 101", "101 bloco a", "Bloco A · 101"})
            QTest::newRow(said) << cpf << unit << said << true;
        QTest::newRow("other block") << cpf << unit << "b101" << false;
        // The stored text begins with the whole of "Bloco A · 101", so a search for parts of the
        // text would find it. Comparing complete units does not.
        QTest::newRow("longer number") << cpf << "Bloco A · 1015"
                                       << "a101" << false;
        QTest::newRow("no block") << cpf << "101"
                                  << "101" << true;
        // A query that names a block does not find a unit stored without one, even though the
        // number is the same.
        QTest::newRow("no block, asked with one") << cpf << "101"
                                                  << "a101" << false;
        QTest::newRow("no unit") << cpf << ""
                                 << "a101" << false;
    }

    void visitFields()
    {
        QFETCH(QString, documento);
        QFETCH(QString, destino);
        QFETCH(QString, query);
        QFETCH(bool, expected);
        AccessRecord record = visit();
        record.documento = documento;
        record.destino = destino;
        // Not every query names a unit. When parsing gives nothing, the query receives an empty
        // unit form.
        const std::optional<UnitName> said = UnitName::parse(query);
        // The parsed unit goes through its display form, so the different spellings become one
        // before they are compared.
        const SearchQuery prepared(query, said ? SearchText::unitForm(said->display()) : QString());
        QCOMPARE(prepared.matches(RecordSearchKey(record)), expected);
        // A key taken from KeyBlocks must answer like the free-standing key above.
        KeyBlocks blocks;
        QCOMPARE(prepared.matches(blocks.keyOf(record)), expected);
    }

    // The key's three parts as written, for texts of the fast ASCII path and of the Unicode
    // one, also one that turns out not to be ASCII after its first characters.
    void keyForms_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QByteArray>("nomeFolded");
        QTest::addColumn<QByteArray>("plate");
        QTest::addColumn<QByteArray>("digits");
        QTest::newRow("ascii") << "Ana SOUZA"
                               << "ABC-1D23"
                               << "(11) 98765-4321" << QByteArray("ana souza")
                               << QByteArray("abc1d23") << QByteArray("11987654321");
        // The two forms treat control characters differently: in the folded text each becomes a
        // blank, so the name ends in one, while the plate form drops them with the hyphen, leaving
        // "abc1".
        QTest::newRow("controls") << "Ana\tSouza\x7f"
                                  << "ab\x1f\tc-1"
                                  << "" << QByteArray("ana souza ") << QByteArray("abc1")
                                  << QByteArray();
        // All three letters beyond ASCII lose their marks: É in the name, Á and Ç in the plate.
        // The plus sign and blanks disappear from the phone digits.
        QTest::newRow("accent after ascii") << "MARIA JOSÉ"
                                            << "ÁBC 1Ç23"
                                            << "+55 11 9" << QByteArray("maria jose")
                                            << QByteArray("abc1c23") << QByteArray("55119");
        // Only the digits 0 to 9 count in a phone, so the Arabic ones are left out and just the 4
        // remains. The plate form does keep letters of other scripts.
        QTest::newRow("beyond latin")
            << "Ωmega"
            << "ΩB-1"
            << "١٢٣ 4" << QByteArray("ωmega") << QByteArray("ωb1") << QByteArray("4");
        QTest::newRow("empty") << ""
                               << ""
                               << "" << QByteArray() << QByteArray() << QByteArray();
    }

    void keyForms()
    {
        QFETCH(QString, nome);
        QFETCH(QString, placa);
        QFETCH(QString, telefone);
        QFETCH(QByteArray, nomeFolded);
        QFETCH(QByteArray, plate);
        QFETCH(QByteArray, digits);
        AccessRecord record;
        record.id = QStringLiteral("#TX-1");
        record.nome = nome;
        record.placa = placa;
        record.telefone = telefone;
        record.status = QStringLiteral("AUTHORIZED");
        const RecordSearchKey key(record);
        const QByteArray sep(1, RecordSearchKey::fieldSeparator);
        // The text holds 13 fields with 12 separators between them. An empty field keeps its
        // place, so a field has the same index in each key: name 1, phone 2, plate 4, status 8. A
        // new field in the key has to be added here in the same position.
        const QByteArray text = "#tx-1" + sep + nomeFolded + sep + telefone.toUtf8().toLower() +
                                sep + sep + SearchText::fold(placa).toUtf8() + sep + sep + sep +
                                sep + "authorized" + sep + sep + sep + sep;
        // Copied with an explicit size, so the comparison covers exactly the bytes of the key and
        // does not stop at a zero byte.
        QCOMPARE(QByteArray(key.text().data(), qsizetype(key.text().size())), text);
        QCOMPARE(QByteArray(key.plate().data(), qsizetype(key.plate().size())), plate);
        QCOMPARE(QByteArray(key.phoneDigits().data(), qsizetype(key.phoneDigits().size())), digits);
    }

    // Every character up to the end of Latin Extended-B, in a name and in a plate: the key's
    // quick path writes what the Unicode folding makes of the whole text.
    void latinLettersFoldAsTheUnicodePathDoes()
    {
        // Runs through 592 characters, from 0 to 0x24F, control characters included.
        for (char16_t c = 0; c < 0x250; ++c) {
            AccessRecord record;
            // The É at the end keeps the name from being pure ASCII whatever the character is,
            // while it always starts with ASCII letters. The plate below is pure ASCII for
            // characters under 0x80 and not for the rest.
            record.nome = QStringLiteral("Jo") + QChar(c) + QStringLiteral("SÉ");
            record.placa = QStringLiteral("A") + QChar(c) + QStringLiteral("-1");
            const RecordSearchKey key(record);
            // Splitting finds the name at index 1 only while no separator occurs inside a field,
            // so the loop also checks that no character leaves one behind in the name.
            const QList<QByteArray> fields =
                QByteArray(key.text().data(), qsizetype(key.text().size()))
                    .split(RecordSearchKey::fieldSeparator);
            QCOMPARE(fields.value(1), SearchText::fold(record.nome).toUtf8());
            QCOMPARE(QByteArray(key.plate().data(), qsizetype(key.plate().size())),
                     SearchText::plate(record.placa).toUtf8());
        }
    }

    void lettersBeyondLatin_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        QTest::newRow("as stored") << "Ωmega" << true;
        QTest::newRow("other case") << "ΩMEGA" << true;
        QTest::newRow("with a Latin word") << "ωmega teste" << true;
        // A different letter and not another form of the stored one, so folding must keep the two
        // apart.
        QTest::newRow("other Greek letter") << "Σmega" << false;
        // The stored word has an accent and a final sigma, the query neither. Both fold to "οδοσ".
        QTest::newRow("final sigma as a capital") << "ΟΔΟΣ" << true;
    }

    void lettersBeyondLatin()
    {
        QFETCH(QString, query);
        QFETCH(bool, expected);
        AccessRecord record = visit();
        record.nome = QStringLiteral("Ωmega Teste Οδός");
        QCOMPARE(SearchQuery(query).matches(record), expected);
    }

    void emptyAndPunctuationQueriesAreEmpty_data()
    {
        // These are the queries that set no condition. One letter or digit is enough to make a
        // query count, whatever punctuation stands beside it.
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("blanks") << " \t " << true;
        QTest::newRow("punctuation") << "- . ()" << true;
        QTest::newRow("one letter") << "- a" << false;
        QTest::newRow("one digit") << "1" << false;
    }

    void emptyAndPunctuationQueriesAreEmpty()
    {
        QFETCH(QString, query);
        QFETCH(bool, empty);
        QCOMPARE(SearchQuery(query).isEmpty(), empty);
    }

    void filterKeepsListOrder()
    {
        QList<AccessRecord> records;
        for (int i = 0; i < 6; ++i) {
            AccessRecord r = visit();
            r.id = QStringLiteral("#TX-%1").arg(i);
            // Odd rows are deliveries and even rows visitors, so the query for "entregador" must
            // return 1, 3 and 5 in list order.
            r.nome = i % 2 ? QStringLiteral("Entregador Teste") : QStringLiteral("Visitante Teste");
            records << r;
        }
        const RecordFilter filter(records);
        QCOMPARE(filter.size(), 6);
        QCOMPARE(filter.matchingRows(SearchQuery(QStringLiteral("entregador"))),
                 QList<int>({1, 3, 5}));
        // Both words must hold: "visitante" alone leaves rows 0, 2 and 4, and the id narrows them
        // to row 4.
        QCOMPARE(filter.matchingRows(SearchQuery(QStringLiteral("visitante #tx-4"))),
                 QList<int>({4}));
        QCOMPARE(filter.matchingRows(SearchQuery()), QList<int>({0, 1, 2, 3, 4, 5}));
        QCOMPARE(filter.matchingRows(SearchQuery(QStringLiteral("zebra"))), QList<int>());
        QVERIFY(filter.accepts(3, SearchQuery(QStringLiteral("entregador"))));
        QVERIFY(!filter.accepts(2, SearchQuery(QStringLiteral("entregador"))));
        // Rows outside the list are refused even by the empty query, which accepts each existing
        // row. Row 6 is the first one past the end.
        QVERIFY(!filter.accepts(6, SearchQuery()));
        QVERIFY(!filter.accepts(-1, SearchQuery()));
    }

    void filterTakesNewRecords()
    {
        RecordFilter filter({visit()});
        QCOMPARE(filter.matchingRows(SearchQuery(QStringLiteral("jose"))), QList<int>({0}));
        AccessRecord other = visit();
        other.nome = QStringLiteral("Visitante Teste");
        // The e-mail has to change along with the name, because the default address also contains
        // "jose" and row 0 would still be found by it.
        other.email = QStringLiteral("visitante@exemplo.com.br");
        filter.setRecords({other, visit()});
        // Two and not three: setRecords replaces the earlier list and does not add to it.
        QCOMPARE(filter.size(), 2);
        QCOMPARE(filter.matchingRows(SearchQuery(QStringLiteral("jose"))), QList<int>({1}));
    }

    // After each single change the keys find what keys built anew from the changed list find.
    void filterFollowsSingleChanges_data()
    {
        // The column "to" is used by the moves alone; the other changes leave it at 0.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("to");
        QTest::newRow("insert first") << "insert" << 0 << 0;
        QTest::newRow("insert between") << "insert" << 2 << 0;
        // Row 5 equals the size of the list, so this insertion appends.
        QTest::newRow("insert last") << "insert" << 5 << 0;
        QTest::newRow("replace") << "replace" << 3 << 0;
        QTest::newRow("remove first") << "remove" << 0 << 0;
        QTest::newRow("remove last") << "remove" << 4 << 0;
        QTest::newRow("move down") << "move" << 1 << 3;
        QTest::newRow("move up") << "move" << 4 << 0;
        QTest::newRow("move to the end") << "move" << 0 << 4;
        QTest::newRow("move in place") << "move" << 2 << 2;
    }

    void filterFollowsSingleChanges()
    {
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(int, to);
        QList<AccessRecord> records;
        for (int i = 0; i < 5; ++i) {
            AccessRecord r = visit();
            r.id = QStringLiteral("#TX-%1").arg(i);
            r.nome = QStringLiteral("Visitante Teste %1").arg(QChar(u'a' + i));
            records << r;
        }
        RecordFilter filter(records);
        AccessRecord other = visit();
        other.id = QStringLiteral("#TX-9");
        other.nome = QStringLiteral("Entregador Teste");
        // The list and the filter go through the same change, the list with QList's own functions.
        // Those define what the row numbers mean for the filter.
        if (change == QLatin1String("insert")) {
            records.insert(row, other);
            filter.insert(row, other);
        } else if (change == QLatin1String("replace")) {
            records[row] = other;
            filter.replace(row, other);
        } else if (change == QLatin1String("remove")) {
            records.removeAt(row);
            filter.remove(row);
        } else {
            // The target is the position after the move, as in QList: moving 1 to 3 turns a b c d
            // e into a c d b e.
            records.move(row, to);
            filter.move(row, to);
        }
        // Built from the changed list in one go, this filter serves as the standard for the one
        // changed step by step.
        const RecordFilter fresh(records);
        QCOMPARE(filter.size(), fresh.size());
        // These two queries find the inserted or replacing visit and nothing else. After a removal
        // or a move, which bring in no such visit, both filters must find none.
        QStringList texts = {QStringLiteral("entregador"), QStringLiteral("#tx-9")};
        for (int i = 0; i < 5; ++i)
            texts << QStringLiteral("teste %1").arg(QChar(u'a' + i));
        for (const QString &text : std::as_const(texts))
            QCOMPARE(filter.matchingRows(SearchQuery(text)), fresh.matchingRows(SearchQuery(text)));
    }
};

// Nothing here needs a window, so a core application without a display is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
