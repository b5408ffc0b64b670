// Units written the way people say them, and the visitor's document with its CPF check.
#include "units/UnitName.h"
#include "visitors/VisitorDocument.h"

#include <QTest>

// Tables of typed texts go through UnitName and VisitorDocument, with no database or window behind
// them. A unit is an optional: an empty expected text means that parse() or fromParts() must
// return nothing, and otherwise display() gives the form shown to people and key() the identity
// that different spellings share. A document comes back as a text and a problem together, so a
// refused one still has its text to compare. The units are tried as one free text, then as
// separate parts, then for keys that must differ.
class TestUnitName : public QObject {
    Q_OBJECT

private slots:
    void parsesWhatPeopleWrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: names no unit
        // Kept as UTF-8 bytes; QTest turns a const char * in a row into the QString the column
        // asks for.
        const char *const blockA101 = "Bloco A · 101";
        QTest::newRow("as shown") << "Bloco A · 101" << blockA101;
        QTest::newRow("letter then number, glued") << "a101" << blockA101;
        QTest::newRow("number then letter, glued") << "101a" << blockA101;
        QTest::newRow("with a hyphen") << "A-101" << blockA101;
        QTest::newRow("short words") << "bl a ap 101" << blockA101;
        QTest::newRow("number first, then the block") << "101 bloco a" << blockA101;
        QTest::newRow("accents and case") << "BLOCO á APTO 101" << blockA101;
        // The word for the block is not kept: "torre" and "bloco" are both shown as "Bloco".
        QTest::newRow("a tower by number") << "torre 2 apto 34"
                                           << "Bloco 2 · 34";
        // With two bare numbers the order decides, the block first; a single number, as in the
        // next row, is a unit without a block.
        QTest::newRow("two numbers: block, then unit") << "2 101"
                                                       << "Bloco 2 · 101";
        QTest::newRow("no blocks in the condominium") << "101"
                                                      << "101";
        QTest::newRow("a house") << "casa 7"
                                 << "7";
        QTest::newRow("leading zeros") << "a0101" << blockA101;
        QTest::newRow("no number") << "bloco a"
                                   << "";
        // Both letters could be the block, and the text is refused rather than one of them picked.
        QTest::newRow("two blocks") << "a b 101"
                                    << "";
        QTest::newRow("a word that is neither") << "portaria"
                                                << "";
        QTest::newRow("letters for a number") << "bloco a ap b"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void parsesWhatPeopleWrite()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const std::optional<UnitName> unit = UnitName::parse(typed);
        if (shown.isEmpty()) {
            // The message asks for display() only when there is a unit, since reading an empty
            // optional is undefined and empty is the result wanted here.
            QVERIFY2(!unit, qPrintable(unit ? unit->display() : QString()));
            return;
        }
        QVERIFY(unit);
        // The shown form must itself parse, because its key is compared next: "bl a ap 101" and
        // "Bloco A · 101" have to give one key.
        QCOMPARE(unit->display(), shown);
        // Every way of writing it finds the same unit.
        QCOMPARE(unit->key(), UnitName::parse(shown)->key());
    }

    // A block and a number given apart, as the form and the spreadsheet give them.
    void fromParts_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown"); // empty: no unit
        QTest::newRow("block and number") << "a"
                                          << "0101"
                                          << "Bloco A · 101";
        QTest::newRow("a tower by number") << "2"
                                           << "34"
                                           << "Bloco 2 · 34";
        // A block of blanks counts as no block, while a number of blanks, in the next row, leaves
        // no unit.
        QTest::newRow("no block") << " "
                                  << "7"
                                  << "7";
        QTest::newRow("no number") << "A"
                                   << " "
                                   << "";
        QTest::newRow("letters for the number") << "A"
                                                << "B"
                                                << "";
        // Parsed alone, "101b" would give block B; with A given apart the two contradict each
        // other, so there is no unit.
        QTest::newRow("a second block in the number") << "A"
                                                      << "101b"
                                                      << "";
    }

    void fromParts()
    {
        QFETCH(QString, block);
        QFETCH(QString, number);
        QFETCH(QString, shown);
        const std::optional<UnitName> unit = UnitName::fromParts(block, number);
        // No unit becomes an empty string here, which equals the empty "shown" of the rows above.
        QCOMPARE(unit ? unit->display() : QString(), shown);
    }

    void differentUnitsHaveDifferentKeys()
    {
        // The three pairs differ in one thing each: the block, having a block at all, and the
        // number.
        QVERIFY(UnitName::parse(QStringLiteral("a101"))->key() !=
                UnitName::parse(QStringLiteral("b101"))->key());
        QVERIFY(UnitName::parse(QStringLiteral("a101"))->key() !=
                UnitName::parse(QStringLiteral("101"))->key());
        QVERIFY(UnitName::parse(QStringLiteral("a101"))->key() !=
                UnitName::parse(QStringLiteral("a102"))->key());
    }

    void documentAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("problem");
        // Weights 10 down to 2 over 123456789 sum to 210, which leaves 1 modulo 11; a remainder
        // below 2 gives the digit 0. Weights 11 down to 2 over those ten digits sum to 255, which
        // leaves 2, and 11 - 2 = 9. Hence 09.
        QTest::newRow("CPF, digits only") << "12345678909"
                                          << "123.456.789-09"
                                          << "";
        QTest::newRow("CPF, punctuated") << "529.982.247-25"
                                         << "529.982.247-25"
                                         << "";
        QTest::newRow("CPF, blanks") << " 529 982 247 25 "
                                     << "529.982.247-25"
                                     << "";
        QTest::newRow("CPF, wrong first check digit") << "123.456.789-19"
                                                      << "123.456.789-19"
                                                      << "CPF inválido";
        // A refused CPF keeps the text as typed, without the points and hyphen that a valid one
        // gets.
        QTest::newRow("CPF, wrong second check digit") << "12345678900"
                                                       << "12345678900"
                                                       << "CPF inválido";
        // The arithmetic alone would accept this one: the sums 54 and 65 both leave 10 modulo 11,
        // which gives the digits 1 and 1. A repeated digit is refused by a rule of its own.
        QTest::newRow("CPF, all one digit") << "111.111.111-11"
                                            << "111.111.111-11"
                                            << "CPF inválido";
        // Eight digits and a letter are no CPF, so nothing is checked; the outer blanks go and the
        // points stay.
        QTest::newRow("RG") << "  12.345.678-X "
                            << "12.345.678-X"
                            << "";
        QTest::newRow("passport") << "FX  123456"
                                  << "FX 123456"
                                  << "";
        // One digit short of eleven, so it is taken as another kind of document and not as a wrong
        // CPF.
        QTest::newRow("ten digits: no CPF") << "1234567890"
                                            << "1234567890"
                                            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void documentAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, problem);
        const VisitorDocument::Stored document = VisitorDocument::fromTyped(typed);
        // The text is compared in the refused rows too, where it must be what was typed.
        QCOMPARE(document.text, stored);
        QCOMPARE(document.problem, problem);
    }
};

// Texts alone are tested, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestUnitName)
#include "tst_unitname.moc"
