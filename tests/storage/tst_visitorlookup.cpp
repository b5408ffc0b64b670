/*
 * Checks the lookup of a returning visitor against a real PostgreSQL database: rows go in with
 * phones, plates and documents written one way, are searched for as typed another way, and the
 * newest matching visit must come back. Most tests follow one path, from TestDatabase::insertRow
 * through VisitorLookup::findLatest to a comparison of the returned record. They share the
 * connection opened once in initTestCase, and init resets the tables before each data row, so no
 * test sees another's visits. The last test also takes the lookup's SQL and checks how the server
 * plans it, since a right answer alone would not show that the indexes are used.
 */
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "storage/VisitorLookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using TestDatabase::nullPhoto;

namespace {

// Index names as the server reports them in a plan. They have to match the database's own names,
// so renaming an index there means changing it here too.
const QString phoneIndex = QStringLiteral("controleacesso_telefone_digitos");
const QString plateIndex = QStringLiteral("controleacesso_placa_normalizada");

// A visit with the given phone and plate, the other fields coming from RecordBuilder. The number
// ends up in the id, so visit(3, ...) is the row the tests expect as "VIS-3". An empty entry gives
// an undated visit.
AccessRecord visit(int number, const QString &entry, const QString &telefone, const QString &placa)
{
    AccessRecord r = RecordBuilder(number, entry);
    r.telefone = telefone;
    r.placa = placa;
    return r;
}

// Every index scan of the plan, with the node above it.
void collectIndexScans(const QJsonObject &node, const QString &parent, QStringList *scans)
{
    const QString type = node.value(QLatin1String("Node Type")).toString();
    // Entries read "index<parent node", for example "controleacesso_placa_normalizada<Limit". The
    // parent is what tells a scan read directly by a Limit from one that is sorted first, which
    // would end in "<Sort".
    if (node.contains(QLatin1String("Index Name")))
        *scans << node.value(QLatin1String("Index Name")).toString() + u'<' + parent;
    // A sequential scan carries no index name, so it is recorded by its type; otherwise a plan
    // that reads the whole table would just look like one with fewer index scans.
    if (type == QLatin1String("Seq Scan"))
        *scans << QStringLiteral("Seq Scan<") + parent;
    // A leaf node has no "Plans", and the missing value converts to an empty array, which ends the
    // recursion. This node's type becomes the parent of its children.
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        collectIndexScans(child.toObject(), type, scans);
}

} // namespace

class TestVisitorLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database is chosen before connecting, so that the resets and the dropped tables of
        // this class fall on zt_visitorlookup.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_visitorlookup"));
        QVERIFY(TestDatabase::connect());
    }

    // Runs before every data row, not just once per test function. Most tests reuse the id VIS-1
    // and count on an empty table, and the test that follows failedLookupOnlyLogs needs the tables
    // that one dropped.
    void init() { TestDatabase::reset(); }

    // An empty key means "do not search by this field". The rows fix the lengths: a phone gives a
    // key with 11 digits but not with 10 or 13, and a plate gives one with 7 or 8 letters and
    // digits but not with 6.
    void keys_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("phoneKey");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("plateKey");
        QTest::newRow("formatted") << "(11) 98765-4321"
                                   << "11987654321"
                                   << "abc-1d23"
                                   << "ABC1D23";
        QTest::newRow("blanks") << " 11 98765 4321 "
                                << "11987654321"
                                << " A B C 1 D 2 3 "
                                << "ABC1D23";
        QTest::newRow("landline too short") << "(11) 3456-7890"
                                            << ""
                                            << "ABC-123"
                                            << "";
        QTest::newRow("country code too long") << "+55 11 98765-4321"
                                               << ""
                                               << "ABCD-1234"
                                               << "ABCD1234";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // Punctuation and blanks count for nothing, so a field that holds marks alone must act
        // like an empty one, although its text is long enough.
        QTest::newRow("only marks") << "(__) _____-____"
                                    << ""
                                    << "---- ---"
                                    << "";
    }

    void keys()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, phoneKey);
        QFETCH(QString, placa);
        QFETCH(QString, plateKey);
        QCOMPARE(VisitorLookup::phoneKey(telefone), phoneKey);
        QCOMPARE(VisitorLookup::plateKey(placa), plateKey);
    }

    void phoneFindsTheVisitWithItsPhoto()
    {
        // Stored with blanks and searched with brackets and a hyphen: both forms reduce to
        // 11987654321, so the match has to be made on digits and not on the text.
        AccessRecord stored = visit(1, QStringLiteral("2026-03-14 08:30:00"),
                                    QStringLiteral("11 98765 4321"), QStringLiteral("XYZ9Z99"));
        stored.nome = QStringLiteral("José Teste");
        stored.data_saida = QStringLiteral("2026-03-14 09:15:00");
        TestDatabase::insertRow(stored, jpegBytes({320, 240}, QColor(30, 160, 70)));
        // A newer visit with another phone. A lookup that ignored the phone and took the latest
        // row would return this one.
        TestDatabase::insertRow(visit(2, QStringLiteral("2026-03-15 08:30:00"),
                                      QStringLiteral("(11) 91111-2222"),
                                      QStringLiteral("AAA1A11")));

        const std::optional<AccessRecord> found =
            VisitorLookup::findLatest(QStringLiteral("(11) 98765-4321"), QString());
        QVERIFY(found);
        QCOMPARE(found->id, stored.id);
        QCOMPARE(found->nome, stored.nome);
        // The phone comes back as it was stored, "11 98765 4321", not as it was typed and not as
        // the bare key.
        QCOMPARE(found->telefone, stored.telefone);
        QCOMPARE(found->email, stored.email);
        QCOMPARE(found->placa, stored.placa);
        QCOMPARE(found->modelo, stored.modelo);
        QCOMPARE(found->data_entrada, stored.data_entrada);
        QCOMPARE(found->data_saida, stored.data_saida);
        QCOMPARE(found->status, stored.status);
        QCOMPARE(found->imagem.size(), QSize(320, 240));
        // JPEG is lossy, so the colour is compared with a tolerance, and at the centre of the
        // picture.
        QVERIFY(nearColour(centreOf(found->imagem), QColor(30, 160, 70)));
    }

    // The dates come in the form the records list reads them in, also those a fixed layout
    // would lose.
    void datesComeAsStored_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exit"); // empty: NULL
        QTest::newRow("seconds") << "2026-03-14 08:30:00"
                                 << "2026-03-14 09:15:00";
        QTest::newRow("no exit") << "2026-03-14 08:30:00"
                                 << "";
        // PostgreSQL timestamps can hold values that a fixed date and time pattern has no place
        // for: fractions of a second, infinity and years BC. They must pass through as text,
        // unchanged.
        QTest::newRow("fraction, infinity") << "2026-03-14 08:30:00.25"
                                            << "infinity";
        QTest::newRow("BC") << "0044-03-15 12:00:00 BC"
                            << "0044-03-15 13:00:00 BC";
    }

    void datesComeAsStored()
    {
        QFETCH(QString, entry);
        QFETCH(QString, exit);
        TestDatabase::insertRow(
            RecordBuilder(1, entry).phone(QStringLiteral("(11) 98765-4321")).left(exit));
        const std::optional<AccessRecord> found =
            VisitorLookup::findLatest(QStringLiteral("11987654321"), QString());
        QVERIFY(found);
        QCOMPARE(found->data_entrada, entry);
        QCOMPARE(found->data_saida, exit);
        // QString compares a null string equal to an empty one, so the comparison above cannot
        // tell them apart. This line checks that a missing exit arrives as null and a present one
        // does not.
        QCOMPARE(found->data_saida.isNull(), exit.isEmpty());
    }

    // The stored and the typed side vary in turn, because both have to be normalized. With " abc
    // 1d23 " stored and "Abc1D23" typed, each becomes ABC1D23.
    void plateFindsTheVisit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed with hyphen") << "ABC1D23"
                                           << "abc-1d23";
        QTest::newRow("stored with hyphen") << "ABC-1D23"
                                            << "ABC1D23";
        QTest::newRow("stored with blanks, lower case") << " abc 1d23 "
                                                        << "Abc1D23";
        QTest::newRow("old plate") << "ABC-1234"
                                   << "abc 1234";
    }

    void plateFindsTheVisit()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        TestDatabase::insertRow(visit(1, QStringLiteral("2026-03-14 08:30:00"),
                                      QStringLiteral("(11) 91111-2222"), stored));
        // Newer, but with another plate, so being the latest row is not enough to be found.
        TestDatabase::insertRow(visit(2, QStringLiteral("2026-03-15 08:30:00"),
                                      QStringLiteral("(11) 93333-4444"),
                                      QStringLiteral("QQQ9Q99")));

        const std::optional<AccessRecord> found = VisitorLookup::findLatest(QString(), typed);
        QVERIFY(found);
        QCOMPARE(found->id, QStringLiteral("VIS-1"));
        // Normalizing serves the comparison alone; the record keeps the plate as stored, with its
        // hyphen, blanks and case.
        QCOMPARE(found->placa, stored);
    }

    void newestVisitIsChosen_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("newest");
        QTest::newRow("by phone") << "(11) 98765-4321"
                                  << ""
                                  << "VIS-3";
        QTest::newRow("by plate") << ""
                                  << "abc-1d23"
                                  << "VIS-5";
        // The plate's latest visit is newer than the phone's.
        QTest::newRow("by either") << "11987654321"
                                   << "ABC1D23"
                                   << "VIS-5";
        // The phone and the plate need not belong to the same visit. No row has plate ZZZ9Z99, so
        // the phone alone decides and gives VIS-3.
        QTest::newRow("phone of the newer, other plate") << "11987654321"
                                                         << "ZZZ9Z99"
                                                         << "VIS-3";
    }

    void newestVisitIsChosen()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, placa);
        QFETCH(QString, newest);
        const QString phone = QStringLiteral("(11) 98765-4321");
        const QString plate = QStringLiteral("ABC-1D23");
        // The phone matches visits 1 to 4, the plate 5 and 6. Among the first, visit 3 of 1 March
        // is newest; among the second, visit 5 of 1 April, which also wins when both keys are
        // given. Each winner is followed by an older match, so neither insertion order nor the
        // highest id gives the right answer.
        TestDatabase::insertRow(
            visit(1, QStringLiteral("2026-01-10 08:00:00"), phone, QStringLiteral("KKK1K11")));
        // An undated visit. PostgreSQL puts nulls first in a descending sort unless told
        // otherwise, so this row would come out ahead of visit 3 if the lookup did not place
        // undated visits last.
        TestDatabase::insertRow(visit(2, QString(), phone, QStringLiteral("KKK1K11")));
        TestDatabase::insertRow(visit(3, QStringLiteral("2026-03-01 08:00:00"),
                                      QStringLiteral("11987654321"), QStringLiteral("KKK1K11")));
        TestDatabase::insertRow(
            visit(4, QStringLiteral("2026-02-01 08:00:00"), phone, QStringLiteral("KKK1K11")));
        TestDatabase::insertRow(visit(5, QStringLiteral("2026-04-01 08:00:00"),
                                      QStringLiteral("(21) 97777-0000"), plate));
        TestDatabase::insertRow(visit(6, QStringLiteral("2026-01-01 08:00:00"),
                                      QStringLiteral("(21) 97777-0000"), plate));

        const std::optional<AccessRecord> found = VisitorLookup::findLatest(telefone, placa);
        QVERIFY(found);
        QCOMPARE(found->id, newest);
    }

    // The document as the form stores it finds the newest visit with it, however it is typed;
    // a CPF by its digits, an RG by its letters and digits. A document still being typed, or
    // another one, finds nothing.
    void documentFindsTheVisitor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("cpf digits") << "52998224725" << "VIS-2";
        QTest::newRow("cpf as shown") << "529.982.247-25" << "VIS-2";
        QTest::newRow("rg in other marks") << "mg 12 345 678" << "VIS-3";
        QTest::newRow("too short yet") << "529982" << "";
        // Differs from the stored CPF in its last digit only, so a match on the leading digits
        // would show up here.
        QTest::newRow("another cpf") << "52998224726" << "";
    }

    void documentFindsTheVisitor()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // Visits 1 and 2 share a CPF, and the later one must win. Visit 3 is the newest of all but
        // has another document, so it may come back for the RG alone.
        for (const auto &[n, entry, document] :
             {std::tuple{1, "2026-01-10 08:00:00", "529.982.247-25"},
              std::tuple{2, "2026-02-10 08:00:00", "529.982.247-25"},
              std::tuple{3, "2026-03-10 08:00:00", "MG-12.345.678"}}) {
            // Phone and plate differ from visit to visit, and the search below leaves both empty,
            // so the document is the only key that can lead to a row.
            TestDatabase::insertRow(visit(n, QString::fromLatin1(entry),
                                          QStringLiteral("(21) 9000%1-0000").arg(n),
                                          QStringLiteral("KKK1K1%1").arg(n)));
            QVERIFY(TestDatabase::exec(
                QStringLiteral("UPDATE ControleAcesso SET documento = :d WHERE id = :id"),
                {{QStringLiteral(":d"), QString::fromLatin1(document)},
                 {QStringLiteral(":id"), QStringLiteral("VIS-%1").arg(n)}}));
        }
        const std::optional<AccessRecord> latest =
            VisitorLookup::findLatest(QString(), QString(), typed);
        // No result becomes a null string, which compares equal to the empty text of the rows that
        // expect nothing.
        QCOMPARE(latest ? latest->id : QString(), found);
        if (latest)
            QVERIFY(!latest->documento.isEmpty());
    }

    // The counterpart of the undated row in newestVisitIsChosen: an undated visit ranks behind
    // dated ones but is not filtered out, so it is returned when nothing else matches.
    void undatedVisitIsFoundWhenAlone()
    {
        TestDatabase::insertRow(
            visit(1, QString(), QStringLiteral("(11) 98765-4321"), QStringLiteral("ABC1D23")));
        const std::optional<AccessRecord> found =
            VisitorLookup::findLatest(QStringLiteral("11987654321"), QString());
        QVERIFY(found);
        QCOMPARE(found->id, QStringLiteral("VIS-1"));
        QCOMPARE(found->data_entrada, QString());
    }

    void visitWithoutUsablePhotoOffersNone_data()
    {
        QTest::addColumn<QVariant>("bytes");
        QTest::newRow("NULL") << nullPhoto();
        // An empty but non-null byte array, so this row tests a photo of zero bytes apart from the
        // missing photo of the row above.
        QTest::newRow("empty") << QVariant(QByteArray(""));
        QTest::newRow("not an image") << QVariant(QByteArray("not a picture"));
    }

    void visitWithoutUsablePhotoOffersNone()
    {
        QFETCH(QVariant, bytes);
        TestDatabase::insertRow(visit(1, QStringLiteral("2026-03-14 08:30:00"),
                                      QStringLiteral("(11) 98765-4321"), QStringLiteral("ABC1D23")),
                                bytes);
        const std::optional<AccessRecord> found =
            VisitorLookup::findLatest(QStringLiteral("11987654321"), QString());
        QVERIFY(found);
        // A photo that cannot be read does not cost the match: the visit is still returned, with a
        // null image.
        QVERIFY(found->imagem.isNull());
    }

    void noMatchFindsNothing()
    {
        TestDatabase::insertRow(visit(1, QStringLiteral("2026-03-14 08:30:00"),
                                      QStringLiteral("(11) 98765-4321"),
                                      QStringLiteral("ABC1D23")));
        // Phone and plate each miss the stored value by their last character, so neither key may
        // match on a part or on a near value.
        QVERIFY(!VisitorLookup::findLatest(QStringLiteral("(11) 98765-4322"),
                                           QStringLiteral("ABC1D24")));
    }

    // The keys fall short in each field alone and in both: 10 digits for the landline, 4
    // characters for AB-12. The "nothing" row makes sure that an empty search does not match a
    // visit with empty fields.
    void tooShortIsNotLookedUp_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("placa");
        QTest::newRow("landline") << "(11) 3456-7890"
                                  << "";
        QTest::newRow("short plate") << ""
                                     << "AB-12";
        QTest::newRow("both short") << "3456-7890"
                                    << "AB 12";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void tooShortIsNotLookedUp()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, placa);
        // A visit whose phone and plate are exactly what is typed: only the length rule keeps it
        // from being found.
        TestDatabase::insertRow(visit(1, QStringLiteral("2026-03-14 08:30:00"), telefone, placa));
        QVERIFY(!VisitorLookup::findLatest(telefone, placa));
    }

    void failedLookupOnlyLogs()
    {
        // The lookup lives in the data library, which can open no window: the failure is logged.
        TestDatabase::dropTables();
        // Has to be announced before the call that logs it. The test then fails if the warning
        // does not come, so this checks the logging as well as keeping it out of the output. The
        // pattern wants the table's name, which shows that the reason is logged too.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^returning visitor lookup failed: "
                                                               ".*controleacesso")));
        QVERIFY(!VisitorLookup::findLatest(QStringLiteral("(11) 98765-4321"),
                                           QStringLiteral("ABC1D23")));
    }

    // A prepared statement can be planned for its actual values or once for any values. The
    // indexes have to serve both, since a condition that the planner can settle with known values
    // may stay open in a generic plan.
    void indexesFindTheNewest_data()
    {
        QTest::addColumn<QString>("planMode");
        QTest::newRow("plan for the values") << "force_custom_plan";
        QTest::newRow("plan for any value") << "force_generic_plan";
    }

    void indexesFindTheNewest()
    {
        QFETCH(QString, planMode);
        // Row g gets a phone, plate and entry time of its own. For g = 1234 the phone is "(11) 9"
        // + 1234 + "-" + 8638, as 1234 * 7 = 8638. The plate letters are M (1234 % 26 = 12) and V
        // (1234 / 26 = 47, 47 % 26 = 21), which gives MV-01234. With 4000 rows, reading the whole
        // table costs more than an index scan.
        QVERIFY(TestDatabase::exec(
            QStringLiteral(
                "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, "
                "data_entrada, "
                "data_saida, status) SELECT 'ZT-' || g, 'Visitante ' || g, "
                "'(11) 9' || lpad((g % 10000)::text, 4, '0') || '-' || lpad((g * 7 % 10000)::text, "
                "4, "
                "'0'), 'visitante' || g || '@exemplo.com', chr(65 + g % 26) || chr(65 + g / 26 % "
                "26) "
                "|| '-' || lpad(g::text, 5, '0'), 'Modelo', timestamp '2026-01-01' + g * interval "
                "'1 minute', NULL, 'AUTHORIZED' FROM generate_series(1, :rows) AS g"),
            {{QStringLiteral(":rows"), 4000}}));
        // Gathers the planner's statistics now; without them it would choose a plan for the fresh
        // rows from default guesses.
        QVERIFY(TestDatabase::exec(QStringLiteral("ANALYZE ControleAcesso")));

        // The lookup's own statement, as the server plans it; EXPLAIN cannot be prepared with
        // parameters by the driver, so it is prepared on the server and its values are the test's.
        QString sql = VisitorLookup::statement();
        // PREPARE on the server takes positional parameters. The numbers fix the order of the
        // values in EXECUTE below: phone, plate, document, each already in its normalized form.
        sql.replace(QLatin1String(":telefone"), QLatin1String("$1"));
        sql.replace(QLatin1String(":placa"), QLatin1String("$2"));
        sql.replace(QLatin1String(":documento"), QLatin1String("$3"));
        QVERIFY(TestDatabase::exec(QStringLiteral("SET plan_cache_mode = ") + planMode));
        QVERIFY(
            TestDatabase::exec(QStringLiteral("PREPARE zt_lookup (text, text, text) AS ") + sql));
        QSqlQuery explain;
        const bool explained = explain.exec(QStringLiteral(
            "EXPLAIN (FORMAT JSON) EXECUTE zt_lookup('11912348638', 'MV01234', '52998224725')"));
        // Both outlive the statement and last as long as the session, and a failing QVERIFY leaves
        // the function at once. They are therefore undone before the result is checked; otherwise
        // the next row's PREPARE would fail because the name is taken.
        TestDatabase::exec(QStringLiteral("DEALLOCATE zt_lookup"));
        TestDatabase::exec(QStringLiteral("RESET plan_cache_mode"));
        QVERIFY2(explained, qPrintable(explain.lastError().text()));
        QVERIFY(explain.next());

        // EXPLAIN with FORMAT JSON returns a single value: an array with one object per statement,
        // whose "Plan" is the root node.
        const QJsonArray plans = QJsonDocument::fromJson(explain.value(0).toByteArray()).array();
        QVERIFY(!plans.isEmpty());
        QStringList scans;
        collectIndexScans(plans.first().toObject().value(QLatin1String("Plan")).toObject(),
                          QString(), &scans);
        // Each key walks its own index, and the index's order gives its newest visit at once:
        // the scan feeds a Limit directly, with no sort and no table scan in between.
        scans.sort();
        // Sorted by name, so the order of the branches in the plan does not matter. An extra
        // sequential scan would add an entry, and a bitmap scan would show "<Bitmap Heap Scan" in
        // place of "<Limit".
        QCOMPARE(scans, (QStringList{QStringLiteral("controleacesso_documento<Limit"),
                                     plateIndex + QStringLiteral("<Limit"),
                                     phoneIndex + QStringLiteral("<Limit")}));

        // And the lookup finds that visit: the phone and plate of row 1234 of the fill.
        const std::optional<AccessRecord> found = VisitorLookup::findLatest(
            QStringLiteral("(11) 91234-8638"), QStringLiteral("mv 01234"));
        QVERIFY(found);
        QCOMPARE(found->id, QStringLiteral("ZT-1234"));
    }
};

// Needs no GUI application: the lookup opens no window, and QImage decodes photos without one.
QTEST_GUILESS_MAIN(TestVisitorLookup)
#include "tst_visitorlookup.moc"
