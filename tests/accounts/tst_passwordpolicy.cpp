/*
 * Checks which new passwords are refused and with which exact message. verdict() asks
 * PasswordPolicy twice, the plain rules first and the estimator second, and an empty string means
 * the password is accepted. Each row of rules_data() holds a login, a name, a current password, a
 * candidate and the expected text, which rules() compares with the verdict.
 * theWholeShippedListIsRefused() sends the entries read by shippedEntries() through the same
 * function, as they stand and in upper case, and ends with one password that must pass.
 */
#include "accounts/PasswordPolicy.h"

#include <QFile>
#include <QTest>

namespace {

// The expected texts are compared whole, so a change of wording in the policy needs the same
// change here.
const QString tooShort = QStringLiteral("A nova senha deve ter pelo menos 10 caracteres.");
const QString isLogin = QStringLiteral("A nova senha não pode ser igual ao login.");
const QString isCurrent = QStringLiteral("A nova senha deve ser diferente da senha atual.");
const QString onlyInvisible =
    QStringLiteral("A nova senha não pode ter só espaços ou caracteres invisíveis.");
// Built with the same weakText() that verdict() uses, so these cases pin the reason and not the
// wording around it.
const QString isCommon =
    PasswordPolicy::weakText(QStringLiteral("Palavras e senhas comuns são fáceis de adivinhar"));
const QString isRepeat = PasswordPolicy::weakText(
    QStringLiteral("Repetições como \"aaa\" ou \"abcabc\" são fáceis de adivinhar"));
const QString isSequence = PasswordPolicy::weakText(
    QStringLiteral("Sequências como \"abcd\" ou \"1234\" são fáceis de adivinhar"));
const QString isKeyboard = PasswordPolicy::weakText(
    QStringLiteral("Sequências do teclado como \"qwerty\" são fáceis de adivinhar"));
const QString isOwnWord = PasswordPolicy::weakText(
    QStringLiteral("A senha contém o login, o nome do operador ou o nome do programa"));

// What the store says of a new password: a rule's reason, else the estimator's.
QString verdict(const QString &login, const QString &name, const QString &current,
                const QString &candidate)
{
    // A rule's message ends the check, so a candidate that breaks a rule never shows the
    // estimator's reason, even if it is weak as well.
    const QString problem = PasswordPolicy::problem(login, current, candidate);
    if (!problem.isEmpty())
        return problem;
    // Login and name go along as words of their own: "portariasul1" is refused for the operator
    // "Portaria Sul", whose name it repeats.
    const QString reason = PasswordPolicy::weakness(candidate, {login, name});
    // No reason stays an empty string and is not wrapped, because callers read empty as accepted.
    return reason.isEmpty() ? QString() : PasswordPolicy::weakText(reason);
}

// The 1,000 most common passwords (the first entries of John the Ripper's list).
QStringList shippedEntries()
{
    // The macro must expand to a string literal, since QStringLiteral builds its data at compile
    // time.
    QFile file(QStringLiteral(ZANDREL_COMMON_PASSWORDS));
    // A list that cannot be read comes back empty, and the caller's check for 1000 entries then
    // fails instead of looping over nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // split() keeps empty parts: "a\n\nb\n" gives "a", "", "b" and "". Only the last one is
    // dropped, so a blank line inside the list survives as the empty password that the test
    // counts.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the final line break
    QStringList entries;
    for (const QByteArray &line : lines) {
        // Only lines with this full prefix are skipped, so a password that merely starts with "#"
        // stays in the list.
        if (!line.startsWith("#!comment"))
            entries << QString::fromUtf8(line);
    }
    return entries;
}

} // namespace

class TestPasswordPolicy : public QObject {
    Q_OBJECT

private slots:
    // One row per rule or reason, with the values in the order of the columns. Candidates meant
    // for a later check have at least ten characters, as the length rule would answer first
    // otherwise.
    void rules_data()
    {
        // The names and types must match the QFETCH calls in rules(), which look the columns up at
        // run time.
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "user"
                               << ""
                               << ""
                               << "" << tooShort;
        // Seven letters, a hyphen and one digit make nine; the next row adds one digit and passes,
        // so the two fix the limit on both sides.
        QTest::newRow("nine characters") << "user"
                                         << ""
                                         << ""
                                         << "Guarita-9" << tooShort;
        QTest::newRow("ten characters") << "user"
                                        << ""
                                        << ""
                                        << "Guarita-10"
                                        << "";
        // Characters, not bytes or UTF-16 units: five emoji are five.
        QTest::newRow("five emoji and four letters") << "user"
                                                     << ""
                                                     << ""
                                                     << "🔑🔑🔑🔑🔑abcd" << tooShort;
        // Ten characters, six of them with an accent or a cedilla. Counting plain letters only
        // would leave it too short.
        QTest::newRow("accents count once") << "user"
                                            << ""
                                            << ""
                                            << "ação-éçãoõ"
                                            << "";
        // Fourteen characters, so length is no reason to refuse it and the login rule has to
        // answer.
        QTest::newRow("the login") << "portaria.norte"
                                   << ""
                                   << ""
                                   << "portaria.norte" << isLogin;
        QTest::newRow("the login in other case") << "portaria.norte"
                                                 << ""
                                                 << ""
                                                 << "Portaria.NORTE" << isLogin;
        QTest::newRow("the current one") << "user"
                                         << ""
                                         << "Guarita-Norte-2026"
                                         << "Guarita-Norte-2026" << isCurrent;
        // Only the case differs from the current password, which does not make it a new one.
        QTest::newRow("the current one in other case") << "user"
                                                       << ""
                                                       << "Guarita-Norte-2026"
                                                       << "GUARITA-norte-2026" << isCurrent;
        // The same candidate as two rows above, now accepted: an empty current password means
        // there is nothing to compare with.
        QTest::newRow("no current password given") << "user"
                                                   << ""
                                                   << ""
                                                   << "Guarita-Norte-2026"
                                                   << "";
        QTest::newRow("common") << "user"
                                << ""
                                << ""
                                << "basketball" << isCommon;
        QTest::newRow("common in other case") << "user"
                                              << ""
                                              << ""
                                              << "THUNDERBIRD" << isCommon;
        // The digits get the reason for sequences, not the one for common passwords.
        QTest::newRow("common digits") << "user"
                                       << ""
                                       << ""
                                       << "1234567890" << isSequence;
        // Caught now that the estimator sees a common word with a digit.
        QTest::newRow("a common one with more") << "user"
                                                << ""
                                                << ""
                                                << "basketball1" << isCommon;
        // What a hostile run set as new passwords past the old rules.
        QTest::newRow("repeated letter") << "user"
                                         << ""
                                         << ""
                                         << "aaaaaaaaaa" << isRepeat;
        QTest::newRow("repeated digit") << "user"
                                        << ""
                                        << ""
                                        << "1111111111" << isRepeat;
        // A keyboard row that is a common password is refused as one.
        QTest::newRow("keyboard row") << "user"
                                      << ""
                                      << ""
                                      << "qwertyuiop" << isCommon;
        // Nine letters and the semicolon next to them make the ten characters the length rule asks
        // for.
        QTest::newRow("keyboard row of its own") << "user"
                                                 << ""
                                                 << ""
                                                 << "asdfghjkl;" << isKeyboard;
        // Two digits bring an eight-letter word up to ten characters, which satisfies the length
        // rule but not the estimator.
        QTest::newRow("word and digits") << "user"
                                         << ""
                                         << ""
                                         << "password12" << isCommon;
        // Both a common word and a run of digits are in here; the reason expected is the common
        // word.
        QTest::newRow("admin and digits") << "user"
                                          << ""
                                          << ""
                                          << "admin12345" << isCommon;
        // Built from the code point because the characters could not be seen in a literal. There
        // are ten of them, so the length rule lets them by and the rule on invisible characters
        // answers.
        QTest::newRow("zero-width spaces") << "user"
                                           << ""
                                           << "" << QString(10, QChar(0x200B)) << onlyInvisible;
        QTest::newRow("blanks") << "user"
                                << ""
                                << ""
                                << "          " << onlyInvisible;
        // The operator's own words and the program's name are guessed first.
        QTest::newRow("the operator's name") << "sul"
                                             << "Portaria Sul"
                                             << ""
                                             << "portariasul1" << isOwnWord;
        // Neither the login nor the name holds this word, and verdict() passes nothing else, so
        // the policy has to know the program's name by itself.
        QTest::newRow("the program's name") << "user"
                                            << ""
                                            << ""
                                            << "Zandrel2026!" << isOwnWord;
        // Blanks inside and around count as typed.
        QTest::newRow("blanks kept") << "user"
                                     << ""
                                     << ""
                                     << " Guarita Norte 2026 "
                                     << "";
    }

    void rules()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, current);
        QFETCH(QString, candidate);
        QFETCH(QString, problem);
        QCOMPARE(verdict(login, name, current, candidate), problem);
    }

    // Holds the policy against the real list, so an entry that slips past both the rules and the
    // estimator is found by name.
    void theWholeShippedListIsRefused()
    {
        const QStringList entries = shippedEntries();
        // Checked before the loop: with an empty or cut list the loop would pass without having
        // tested much.
        QCOMPARE(entries.size(), 1000);
        // One of them is the empty password, which the length rule refuses first.
        QCOMPARE(entries.count(QString()), 1);
        for (const QString &entry : entries) {
            // The entry is the failure message, since the loop would otherwise not tell which
            // password got through.
            QVERIFY2(!verdict(QStringLiteral("user"), QString(), QString(), entry).isEmpty(),
                     qPrintable(entry));
            QVERIFY2(
                !verdict(QStringLiteral("user"), QString(), QString(), entry.toUpper()).isEmpty(),
                qPrintable(entry));
        }
        // The list's own order: the most common first.
        QCOMPARE(entries.first(), QStringLiteral("123456"));
        // The counterpart to the loop, which a policy that refuses everything would also pass.
        QCOMPARE(verdict(QStringLiteral("user"), QString(), QString(),
                         QStringLiteral("Guarita-Norte-2026")),
                 QString());
    }
};

// No widget is used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestPasswordPolicy)
#include "tst_passwordpolicy.moc"
