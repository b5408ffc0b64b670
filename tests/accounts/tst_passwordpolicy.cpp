#include "accounts/PasswordPolicy.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

const QString tooShort = QStringLiteral("A nova senha deve ter pelo menos 10 caracteres.");
const QString isLogin = QStringLiteral("A nova senha não pode ser igual ao login.");
const QString isCurrent = QStringLiteral("A nova senha deve ser diferente da senha atual.");
const QString isCommon =
    QStringLiteral("Essa senha está entre as mais usadas e é fácil de adivinhar. Escolha outra.");

// The shipped list's entries, read from the source tree's file, not from the program.
QStringList shippedEntries()
{
    QFile file(QStringLiteral(ZANDREL_SOURCE_DIR "/accounts/common-passwords.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the final line break
    QStringList entries;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("#!comment"))
            entries << QString::fromUtf8(line);
    }
    return entries;
}

} // namespace

class TestPasswordPolicy : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "user"
                               << ""
                               << "" << tooShort;
        QTest::newRow("nine characters") << "user"
                                         << ""
                                         << "Guarita-9" << tooShort;
        QTest::newRow("ten characters") << "user"
                                        << ""
                                        << "Guarita-10"
                                        << "";
        // Characters, not bytes or UTF-16 units: five emoji are five.
        QTest::newRow("five emoji and four letters") << "user"
                                                     << ""
                                                     << "🔑🔑🔑🔑🔑abcd" << tooShort;
        QTest::newRow("accents count once") << "user"
                                            << ""
                                            << "ação-éçãoõ"
                                            << "";
        QTest::newRow("the login") << "portaria.norte"
                                   << ""
                                   << "portaria.norte" << isLogin;
        QTest::newRow("the login in other case") << "portaria.norte"
                                                 << ""
                                                 << "Portaria.NORTE" << isLogin;
        QTest::newRow("the current one") << "user"
                                         << "Guarita-Norte-2026"
                                         << "Guarita-Norte-2026" << isCurrent;
        QTest::newRow("the current one in other case") << "user"
                                                       << "Guarita-Norte-2026"
                                                       << "GUARITA-norte-2026" << isCurrent;
        QTest::newRow("no current password given") << "user"
                                                   << ""
                                                   << "Guarita-Norte-2026"
                                                   << "";
        QTest::newRow("common") << "user"
                                << ""
                                << "basketball" << isCommon;
        QTest::newRow("common in other case") << "user"
                                              << ""
                                              << "THUNDERBIRD" << isCommon;
        QTest::newRow("common digits") << "user"
                                       << ""
                                       << "1234567890" << isCommon;
        QTest::newRow("a common one with more") << "user"
                                                << ""
                                                << "basketball1"
                                                << "";
    }

    void rules()
    {
        QFETCH(QString, login);
        QFETCH(QString, current);
        QFETCH(QString, candidate);
        QFETCH(QString, problem);
        QCOMPARE(PasswordPolicy::problem(login, current, candidate), problem);
    }

    void theWholeShippedListIsRefused()
    {
        const QStringList entries = shippedEntries();
        QCOMPARE(entries.size(), 1000);
        // One of them is the empty password, which the length rule refuses first.
        QCOMPARE(entries.count(QString()), 1);
        QSet<QString> distinct;
        for (const QString &entry : entries) {
            if (entry.isEmpty())
                continue;
            QVERIFY2(PasswordPolicy::isCommon(entry), qPrintable(entry));
            QVERIFY2(PasswordPolicy::isCommon(entry.toUpper()), qPrintable(entry));
            distinct.insert(entry.toCaseFolded());
        }
        QCOMPARE(PasswordPolicy::commonCount(), int(distinct.size()));
        // The list's own order: the most common first.
        QCOMPARE(entries.first(), QStringLiteral("123456"));
        QVERIFY(!PasswordPolicy::isCommon(QStringLiteral("Guarita-Norte-2026")));
    }
};

QTEST_GUILESS_MAIN(TestPasswordPolicy)
#include "tst_passwordpolicy.moc"
