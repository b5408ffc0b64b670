/*
 * Checks how passwords are hashed, verified and looked up at login, against hashes from three
 * sources: ones made during the run, one fixed string kept from earlier, and ones built here
 * directly with libsodium. The data functions pair a typed password with a stored value and the
 * expected Match, and the test functions of the same name run one row at a time. Positions cut or
 * replaced in a stored hash rely on its fixed layout: tag at 0 to 3, salt at 4 to 25, separator at
 * 26, key from 27 to 48.
 */
#include "accounts/PasswordHash.h"

#include <sodium.h>

#include <QRandomGenerator>
#include <QTest>

using PasswordHash::Match;

namespace {

// Made once with PasswordHash::hash: databases hold hashes like it, and every later build must
// still accept them, or no operator could log in after an update.
const QString earlierPassword = QStringLiteral("Guarita#2026");
const QString earlierHash = QStringLiteral("$a2$hU+DnQeD5NvbH9nk+3bAGg$FM2Ojck+L4h4uNjMfc/Dgg");

// The stored layout, "$a2$" + salt + "$" + 16-byte key in unpadded base64, of an Argon2id key
// derived with these limits; written here from libsodium, not taken from the program.
QString hashWithLimits(const QString &password, unsigned long long opsLimit, size_t memLimit)
{
    // A repeated sodium_init returns 1, so only a negative result is a failure. Failures here give
    // an empty string, which verify() rejects before comparing; otherwise a row expecting Refused
    // could pass with no hash behind it.
    if (sodium_init() < 0)
        return {};
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, so the 16 salt bytes are filled as 16 / 4 = 4 words.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    QByteArray key(16, Qt::Uninitialized);
    // The derivation takes bytes, and its length must be the encoded one: "ação" is 4 characters
    // but 6 bytes in UTF-8.
    const QByteArray utf8 = password.toUtf8();
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()),
                      utf8.constData(), size_t(utf8.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), opsLimit, memLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    const auto base64 = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    };
    // 16 bytes take 22 base64 characters without padding, so the whole is 4 + 22 + 1 + 22 = 49
    // characters.
    return QStringLiteral("$a2$") + base64(salt) + u'$' + base64(key);
}

} // namespace

class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void hashFitsTheColumnAndIsSalted()
    {
        const QString first = PasswordHash::hash(QStringLiteral("segredo"));
        const QString second = PasswordHash::hash(QStringLiteral("segredo"));
        QVERIFY(PasswordHash::isHash(first));
        // The layout's 49 characters leave one to spare.
        QVERIFY(first.size() <= 50);
        QVERIFY(!first.contains(QStringLiteral("segredo")));
        QVERIFY2(first != second, "two hashes of one password must differ by their salt");
    }

    void verify_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");

        // The salt is new on each run, so the damaged rows below are cut from this value by
        // position and cannot count on any particular character in it.
        const QString hashed = PasswordHash::hash(QStringLiteral("Portaria#2026"));
        QTest::newRow("right password") << "Portaria#2026" << hashed << int(Match::Hashed);
        QTest::newRow("wrong password") << "portaria#2026" << hashed << int(Match::Refused);
        QTest::newRow("empty password") << "" << hashed << int(Match::Refused);
        QTest::newRow("accented password")
            << "ação" << PasswordHash::hash(QStringLiteral("ação")) << int(Match::Hashed);
        // A stored value without the tag is compared as the password itself, and the match is
        // reported as PlainText, distinct from Hashed.
        QTest::newRow("legacy plain text") << "admin123"
                                           << "admin123" << int(Match::PlainText);
        QTest::newRow("legacy plain text, other case") << "Admin123"
                                                       << "admin123" << int(Match::Refused);
        QTest::newRow("legacy plain text, prefix") << "admin"
                                                   << "admin123" << int(Match::Refused);

        // Stored values that carry the tag but cannot be checked refuse, never crash.
        QTest::newRow("tag only") << "x"
                                  << "$a2$" << int(Match::Refused);
        // 30 characters keep the tag, the salt, the separator and only the first 3 characters of
        // the key.
        QTest::newRow("truncated") << "x" << hashed.left(30) << int(Match::Refused);
        // Both fields have the right length, so a check of lengths alone would let this one
        // through.
        QTest::newRow("bad base64")
            << "x"
            << "$a2$" + QString(22, u'!') + "$" + QString(22, u'A') << int(Match::Refused);
        // Position 26 is the separator; the total length stays 49.
        QTest::newRow("missing separator")
            << "Portaria#2026" << QString(hashed).replace(26, 1, u'A') << int(Match::Refused);
        QTest::newRow("one character more")
            << "Portaria#2026" << hashed + "A" << int(Match::Refused);
        // The replacement depends on the character found, so the key is sure to change. The first
        // character is used because all six of its bits belong to the key, while the last one of
        // the 22 carries four spare bits.
        QTest::newRow("key tampered")
            << "Portaria#2026"
            << QString(hashed).replace(27, 1, hashed.at(27) == u'A' ? u'B' : u'A')
            << int(Match::Refused);

        QTest::newRow("hash of an earlier build")
            << earlierPassword << earlierHash << int(Match::Hashed);
        QTest::newRow("hash of an earlier build, wrong password")
            << "Guarita#2025" << earlierHash << int(Match::Refused);
        // The layout carries no parameters, so a hash made with weaker limits cannot be told
        // apart and rehashed on login: refusing it, not rehashing it, is the chosen behaviour.
        const QString typed = QStringLiteral("Portaria#2026");
        // A match here shows that the program's layout and limits agree with a hash put together
        // without its code.
        QTest::newRow("the program's limits, layout written here")
            << typed
            << hashWithLimits(typed, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE)
            << int(Match::Hashed);
        QTest::newRow("weakest limits")
            << typed
            << hashWithLimits(typed, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN)
            << int(Match::Refused);
    }

    void verify()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QVERIFY(!stored.isEmpty());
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
        // The tag keeps this from being compared as plain text, and although there is no usable
        // salt or key in it, the check must still derive once.
        QTest::newRow("malformed hash") << "x"
                                        << "$a2$quebrado" << int(Match::Refused);
    }

    void verifyLoginDerivesOneKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // A QString column cannot hold "no account", so "-" stands for it and becomes nullopt
        // here.
        const std::optional<QString> account =
            stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
        // The counter keeps running from row to row, so only its difference across the call means
        // anything.
        const quint64 before = PasswordHash::derivationCount();
        QCOMPARE(int(PasswordHash::verifyLogin(typed, account)), expected);
        // A check that skipped the derivation would answer sooner for a missing account than for a
        // wrong password.
        QCOMPARE(PasswordHash::derivationCount(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
