/*
 * Checks that passwords are stored as salted hashes, that a typed password is matched against a
 * hash or an older plain text value, and that a login check does the same work whatever is stored.
 * Each function ending in _data fills a table, and Qt Test runs its namesake once per row. The
 * expected Match travels through the tables as an int. Hashes are made afresh for the tables, so
 * the rows must hold for whatever salt was drawn.
 */
#include "storage/PasswordHash.h"

#include <QTest>

using PasswordHash::Match;

class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void hashFitsTheColumnAndIsSalted()
    {
        const QString first = PasswordHash::hash(QStringLiteral("segredo"));
        const QString second = PasswordHash::hash(QStringLiteral("segredo"));
        QVERIFY(PasswordHash::isHash(first));
        // A hash is 4 characters of tag, 22 of salt, a separator and 22 of key: 4 + 22 + 1 + 22 =
        // 49, one below the limit.
        QVERIFY(first.size() <= 50);
        QVERIFY(!first.contains(QStringLiteral("segredo")));
        QVERIFY2(first != second, "two hashes of one password must differ by their salt");
    }

    void verify_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");

        const QString hashed = PasswordHash::hash(QStringLiteral("Portaria#2026"));
        QTest::newRow("right password") << "Portaria#2026" << hashed << int(Match::Hashed);
        QTest::newRow("wrong password") << "portaria#2026" << hashed << int(Match::Refused);
        QTest::newRow("empty password") << "" << hashed << int(Match::Refused);
        QTest::newRow("accented password")
            << "ação" << PasswordHash::hash(QStringLiteral("ação")) << int(Match::Hashed);
        QTest::newRow("legacy plain text") << "admin123"
                                           << "admin123" << int(Match::PlainText);
        QTest::newRow("legacy plain text, other case") << "Admin123"
                                                       << "admin123" << int(Match::Refused);
        QTest::newRow("legacy plain text, prefix") << "admin"
                                                   << "admin123" << int(Match::Refused);

        // Stored values that carry the tag but cannot be checked refuse, never crash.
        QTest::newRow("tag only") << "x"
                                  << "$a2$" << int(Match::Refused);
        // Thirty characters keep the tag, the salt, the separator and only the first 3 of the 22
        // key characters.
        QTest::newRow("truncated") << "x" << hashed.left(30) << int(Match::Refused);
        // Lengths and separators are right here, so only the decoding can refuse: '!' is not in
        // the base64 alphabet.
        QTest::newRow("bad base64")
            << "x"
            << "$a2$" + QString(22, u'!') + "$" + QString(22, u'A') << int(Match::Refused);
        // Index 26 is the separator between salt (4 to 25) and key (27 to 48); the total length
        // stays right.
        QTest::newRow("missing separator")
            << "Portaria#2026" << QString(hashed).replace(26, 1, u'A') << int(Match::Refused);
        QTest::newRow("one character more")
            << "Portaria#2026" << hashed + "A" << int(Match::Refused);
        // The first key character is changed because the last of 22 carries spare bits and might
        // decode to the same bytes. Choosing B when it is already A makes the row differ for every
        // key.
        QTest::newRow("key tampered")
            << "Portaria#2026"
            << QString(hashed).replace(27, 1, hashed.at(27) == u'A' ? u'B' : u'A')
            << int(Match::Refused);
    }

    void verify()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QCOMPARE(int(PasswordHash::verify(typed, stored)), expected);
    }

    // Whatever the account stores, or when there is none, a login check costs one derivation.
    void verifyLoginDerivesOneKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "-" for no account
        QTest::addColumn<int>("expected");
        const QString hashed = PasswordHash::hash(QStringLiteral("Portaria#2026"));
        QTest::newRow("right password") << "Portaria#2026" << hashed << int(Match::Hashed);
        QTest::newRow("wrong password") << "errada" << hashed << int(Match::Refused);
        QTest::newRow("no account") << "Portaria#2026"
                                    << "-" << int(Match::Refused);
        QTest::newRow("no account, empty password") << ""
                                                    << "-" << int(Match::Refused);
        QTest::newRow("legacy plain text") << "admin123"
                                           << "admin123" << int(Match::PlainText);
        QTest::newRow("legacy plain text, wrong") << "admin"
                                                  << "admin123" << int(Match::Refused);
        QTest::newRow("malformed hash") << "x"
                                        << "$a2$quebrado" << int(Match::Refused);
    }

    void verifyLoginDerivesOneKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        const std::optional<QString> account =
            stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
        // The counter runs on through the whole program, so only the difference made by this one
        // call is compared.
        const quint64 before = PasswordHash::derivationCount();
        QCOMPARE(int(PasswordHash::verifyLogin(typed, account)), expected);
        // An early refusal for a missing account or a malformed hash would leave the count
        // unchanged and fail here.
        QCOMPARE(PasswordHash::derivationCount(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
