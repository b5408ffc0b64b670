/*
 * Checks how Settings puts its values together from an INI file, environment variables and
 * built-in defaults. A case writes a file, sets variables and then calls load(), filePath(),
 * readableByOthers() or overstayHours(), comparing the result and, where a value is invalid, the
 * exact warning line. The process environment and the member path are shared by the cases, so
 * init() clears them to a known state before each row and cleanup() puts the user's folders back.
 * Files and variables must be in place before the call under test, and an expected warning must be
 * announced before it too.
 */
#include "database/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// init() unsets these before each row. A variable that Settings reads but that is not listed here
// could leak in from the shell or from the row before. ZANDREL_CONFIG is not listed because init()
// gives it a value instead.
const char *const variables[] = {"ZANDREL_DB_DRIVER",      "ZANDREL_DB_HOST",
                                 "ZANDREL_DB_PORT",        "ZANDREL_DB_NAME",
                                 "ZANDREL_DB_USER",        "ZANDREL_DB_PASSWORD",
                                 "ZANDREL_ADMIN_PASSWORD", "ZANDREL_OPERATOR_PASSWORD",
                                 "ZANDREL_DB_OPTIONS",     "ZANDREL_OVERSTAY_HOURS"};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The settings file of the current row: init() sets it, useFile() moves it to a new name,
    // writeFile() takes it as the default target, and the expected warning in overstayHours()
    // quotes it.
    QString path;
    // The values from before the first case, which cleanup() puts back after cases that point
    // these variables into a temporary folder.
    QByteArray home, configHome;
    // Lets cleanup() unset the variable again when it was absent at the start, instead of leaving
    // it set but empty.
    bool hadConfigHome = false;

    // A file of its own for each case: QSettings keeps files it has read, and may take a file
    // rewritten within the same moment for the one it knows.
    QString useFile(const QByteArray &contents)
    {
        // The counter lives for the whole run, so the names go zandrel-1.ini, zandrel-2.ini and so
        // on without repeating, and do not clash with the unnumbered zandrel.ini of init().
        static int files = 0;
        path = dir.filePath(QStringLiteral("zandrel-%1.ini").arg(++files));
        // The value set by init() names the old path, so the variable has to follow the new one.
        qputenv("ZANDREL_CONFIG", path.toUtf8());
        writeFile(contents);
        return path;
    }

    // Replaces the whole file, at path unless another target is given. The data reaches the disk
    // when the local QFile is destroyed on return, so a caller may load the settings right
    // afterwards. A failed QVERIFY leaves only this helper: the row is marked as failed, but the
    // caller goes on.
    void writeFile(const QByteArray &contents, const QString &to = QString())
    {
        QFile file(to.isEmpty() ? path : to);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
    // Runs once, before the first init(), so what it saves is the environment the test was started
    // with.
    void initTestCase()
    {
        home = qgetenv("HOME");
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        configHome = qgetenv("XDG_CONFIG_HOME");
    }

    // Runs after each row, also when a check has failed and left the case early, so cases that
    // redirect the home folder need not restore it themselves.
    void cleanup()
    {
        qputenv("HOME", home);
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // The starting point of each row: no settings in the environment, and ZANDREL_CONFIG naming a
    // file that does not exist. A case that writes no file therefore sees the defaults.
    void init()
    {
        for (const char *name : variables)
            qunsetenv(name);
        path = dir.filePath(QStringLiteral("zandrel.ini"));
        // fileValuesAndEnvironmentOverrides() writes to this very name, and its values would
        // otherwise show up in later cases that expect no file.
        QFile::remove(path);
        qputenv("ZANDREL_CONFIG", path.toUtf8());
    }

    void defaultsWithoutAFile()
    {
        // The path from ZANDREL_CONFIG is returned although no file exists there.
        QCOMPARE(Settings::filePath(), path);
        const Settings s = Settings::load();
        QCOMPARE(s.driver, QStringLiteral("QPSQL"));
        QCOMPARE(s.host, QStringLiteral("localhost"));
        QCOMPARE(s.ports, QList<int>{5432});
        QCOMPARE(s.databaseName, QStringLiteral("ProjetoDb"));
        QCOMPARE(s.userName, QStringLiteral("postgres"));
        // The passwords are optional values: with neither a key nor a variable they hold nothing
        // at all, which is not the same as holding an empty text.
        QVERIFY(!s.password);
        QVERIFY(!s.adminPassword);
        QVERIFY(!s.operatorPassword);
    }

    void defaultFileIsInTheUsersConfigFolder_data()
    {
        QTest::addColumn<QString>("xdgConfigHome"); // below the home folder; empty: unset
        QTest::addColumn<QString>("expected");      // below the home folder
        // With the variable at <home>/xdg the file is <home>/xdg/Zandrel/zandrel.ini. The second
        // row leaves it unset, and .config below the home folder takes its place.
        QTest::newRow("XDG_CONFIG_HOME set") << "xdg"
                                             << "xdg/Zandrel/zandrel.ini";
        QTest::newRow("XDG_CONFIG_HOME unset") << ""
                                               << ".config/Zandrel/zandrel.ini";
    }

    // Without ZANDREL_CONFIG the file is the user's own, and that is the file load() reads.
    void defaultFileIsInTheUsersConfigFolder()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        // A new folder for each row also gives both files paths that QSettings has not met before.
        QTemporaryDir userHome;
        QVERIFY(userHome.isValid());
        // init() has set this variable, and it would win over the user's folder. The next init()
        // sets it again.
        qunsetenv("ZANDREL_CONFIG");
        qputenv("HOME", QFile::encodeName(userHome.path()));
        if (xdgConfigHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(userHome.filePath(xdgConfigHome)));

        const QString file = userHome.filePath(expected);
        // Compared before either file exists, so the answer has to come from the environment and
        // not from looking for a file that is there.
        QCOMPARE(Settings::filePath(), file);
        // The other folder holds a file too, which must not be the one read.
        const QString other = userHome.filePath(
            xdgConfigHome.isEmpty() ? QStringLiteral("xdg/Zandrel/zandrel.ini")
                                    : QStringLiteral(".config/Zandrel/zandrel.ini"));
        // The two files differ only in the database name, which therefore tells which one load()
        // has read. The folders come first because opening a file for writing does not create
        // them.
        for (const QString &each : {file, other})
            QVERIFY(QDir().mkpath(QFileInfo(each).path()));
        writeFile("[database]\nname=Portaria\n", file);
        writeFile("[database]\nname=Outro\n", other);
        QCOMPARE(Settings::load().databaseName, QStringLiteral("Portaria"));
    }

    // ZANDREL_CONFIG= names no file: the user's own is read.
    void emptyConfigVariableIsUnset()
    {
        QTemporaryDir userHome;
        QVERIFY(userHome.isValid());
        // On Unix the variable now exists with an empty value, a different state from the unset
        // one in the case above, yet the result must be the same.
        qputenv("ZANDREL_CONFIG", "");
        qputenv("HOME", QFile::encodeName(userHome.path()));
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(Settings::filePath(),
                 userHome.filePath(QStringLiteral(".config/Zandrel/zandrel.ini")));
    }

    // The files that hold the desk's secrets, named when other accounts may read them.
    void readableByOthers_data()
    {
        QTest::addColumn<int>("settingsMode");  // octal mode of the settings file
        QTest::addColumn<int>("passwordMode");  // of libpq's password file; 0: there is none
        QTest::addColumn<QStringList>("named"); // "settings", "password"
        QTest::newRow("both the owner's alone") << 0600 << 0600 << QStringList();
        QTest::newRow("no password file") << 0600 << 0 << QStringList();
        QTest::newRow("settings for all") << 0644 << 0 << QStringList{"settings"};
        // Read access for the group alone is enough to be named: 0640 has no bit for others. The
        // next row covers the opposite, 0604, where others may read but the group may not.
        QTest::newRow("settings for the group") << 0640 << 0600 << QStringList{"settings"};
        QTest::newRow("password file for all") << 0600 << 0604 << QStringList{"password"};
        QTest::newRow("both") << 0644 << 0644 << QStringList{"settings", "password"};
    }

    void readableByOthers()
    {
        QFETCH(int, settingsMode);
        QFETCH(int, passwordMode);
        QFETCH(QStringList, named);
        // Turns an octal mode into Qt's flags bit by bit. For 0640 the bits 0400, 0200 and 0040
        // match, giving ReadOwner, WriteOwner and ReadGroup. Execute bits are not in the table and
        // would be dropped.
        const auto permissions = [](int mode) {
            QFile::Permissions p;
            const std::pair<int, QFile::Permission> bits[] = {
                {0400, QFile::ReadOwner},  {0200, QFile::WriteOwner}, {0040, QFile::ReadGroup},
                {0020, QFile::WriteGroup}, {0004, QFile::ReadOther},  {0002, QFile::WriteOther}};
            for (const auto &[bit, permission] : bits) {
                if (mode & bit)
                    p |= permission;
            }
            return p;
        };
        const QString settings = useFile("[database]\nname=Portaria\n");
        // Set explicitly because the mode of a newly created file depends on the umask of whoever
        // runs the test.
        QVERIFY(QFile::setPermissions(settings, permissions(settingsMode)));
        // The mode appears in decimal: 0600 becomes pgpass-384. Rows with the same mode share a
        // name, so a file left by an earlier row is removed first; for mode 0 nothing is created
        // in its place.
        const QString passwordFile = dir.filePath(QStringLiteral("pgpass-%1").arg(passwordMode));
        QFile::remove(passwordFile);
        if (passwordMode) {
            writeFile("127.0.0.1:5432:*:desk:segredo\n", passwordFile);
            QVERIFY(QFile::setPermissions(passwordFile, permissions(passwordMode)));
        }
        // PGPASSFILE is where libpq looks for its password file. It is set for mode 0 as well, so
        // that it points to a missing file and the password file of the user running the test
        // stays out of the result.
        qputenv("PGPASSFILE", QFile::encodeName(passwordFile));
        QStringList expected;
        if (named.contains(QLatin1String("settings")))
            expected << QFileInfo(settings).absoluteFilePath();
        if (named.contains(QLatin1String("password")))
            expected << QFileInfo(passwordFile).absoluteFilePath();
        // Lists compare in order, so when both files are named the settings file has to come
        // first.
        QCOMPARE(Settings::readableByOthers(), expected);
        // Not one of the names that init() clears, so the case removes it itself.
        qunsetenv("PGPASSFILE");
    }

    void fileValuesAndEnvironmentOverrides()
    {
        // Each source covers a different part: the host and the database password stand in both,
        // the operator's password only in the environment, and the rest only in the file.
        writeFile("[database]\nhost=db.portaria\nport=6543\nname=Portaria\nuser=desk\n"
                  "password=from-file\n[accounts]\nadmin_password=adm-file\n");
        qputenv("ZANDREL_DB_HOST", "127.0.0.1");
        qputenv("ZANDREL_OPERATOR_PASSWORD", "op-env");
        qputenv("ZANDREL_DB_PASSWORD", "");

        const Settings s = Settings::load();
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.ports, QList<int>{6543});
        QCOMPARE(s.databaseName, QStringLiteral("Portaria"));
        QCOMPARE(s.userName, QStringLiteral("desk"));
        // Set but empty in the environment counts as unset: the file's value stands.
        QCOMPARE(s.password, std::optional<QString>(QStringLiteral("from-file")));
        QCOMPARE(s.adminPassword, std::optional<QString>(QStringLiteral("adm-file")));
        QCOMPARE(s.operatorPassword, std::optional<QString>(QStringLiteral("op-env")));
    }

    // The values come from the environment with no file present, so the default is the only port
    // left to fall back on. The matching warnings are checked in portSetting().
    void badPortKeepsTheDefault_data()
    {
        QTest::addColumn<QByteArray>("port");
        QTest::newRow("text") << QByteArray("abc");
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("too large") << QByteArray("70000");
    }

    void badPortKeepsTheDefault()
    {
        QFETCH(QByteArray, port);
        qputenv("ZANDREL_DB_PORT", port);
        QCOMPARE(Settings::load().ports, QList<int>{5432});
    }

    // key is section and name joined by a slash, line is the raw text after the equals sign in the
    // file, and value is what must be read from it.
    void valuesAreReadWhole_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");

        QTest::newRow("comma") << QByteArray("accounts/admin_password") << QByteArray("a,b")
                               << "a,b";
        QTest::newRow("blanks around a comma")
            << QByteArray("accounts/admin_password") << QByteArray("a, b") << "a, b";
        // The blanks at both ends go, while the one before the comma and the two after it stay: "
        // a ,  b  " becomes "a ,  b".
        QTest::newRow("blanks around the value are trimmed, inner ones kept")
            << QByteArray("database/password") << QByteArray("  a ,  b  ") << "a ,  b";
        QTest::newRow("only a comma") << QByteArray("database/password") << QByteArray(",") << ",";
        QTest::newRow("comma last")
            << QByteArray("accounts/operator_password") << QByteArray("abc,") << "abc,";
        QTest::newRow("comma first")
            << QByteArray("database/user") << QByteArray(", abc") << ", abc";
        QTest::newRow("quoted comma")
            << QByteArray("database/password") << QByteArray("\"a, b\"") << "a, b";
        // Quotes protect outer blanks from the trimming seen above; the quotes themselves are not
        // part of the value.
        QTest::newRow("quoted blanks kept")
            << QByteArray("database/password") << QByteArray("\" a, b \"") << " a, b ";
        QTest::newRow("quoted semicolon")
            << QByteArray("database/password") << QByteArray("\"a;b\"") << "a;b";
        QTest::newRow("semicolon outside quotes starts a comment")
            << QByteArray("database/password") << QByteArray("a;b") << "a";
        QTest::newRow("quoted semicolon, then a comment")
            << QByteArray("database/password") << QByteArray("\"a;b, c\" ; comentário") << "a;b, c";
        // Quotes may open and close in the middle of a value. They shield the semicolon and
        // vanish, so a, "b;c", d is read as a, b;c, d.
        QTest::newRow("commas and a quoted semicolon")
            << QByteArray("accounts/admin_password") << QByteArray("a, \"b;c\", d") << "a, b;c, d";
        // Without the C++ escapes the file holds a,\"b\\c, which is read as a,"b\c: a backslash
        // keeps the next quote or backslash as a plain character.
        QTest::newRow("escaped quote and backslash")
            << QByteArray("database/password") << QByteArray("a,\\\"b\\\\c") << "a,\"b\\c";
        QTest::newRow("hash and equals sign are plain")
            << QByteArray("database/password") << QByteArray("a#b=c, d") << "a#b=c, d";
        // The backslash and the line break both disappear, so the two lines join to "a,b".
        QTest::newRow("escaped line break continues the value")
            << QByteArray("database/password") << QByteArray("a,\\\nb") << "a,b";
        QTest::newRow("non-ASCII")
            << QByteArray("database/name") << QByteArray("Portaria, Sé") << "Portaria, Sé";
        // Unlike the port, which becomes a list of numbers, the host stays a single text even when
        // it names several hosts.
        QTest::newRow("host list kept as one text")
            << QByteArray("database/host") << QByteArray("db1, db2") << "db1, db2";
        QTest::newRow("plain value unchanged")
            << QByteArray("database/password") << QByteArray("s3nh@-forte") << "s3nh@-forte";
    }

    // Every value is one text, exactly as written: a comma is no list separator.
    void valuesAreReadWhole()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        // Splits "accounts/admin_password" into the section "accounts" and the name
        // "admin_password".
        const qsizetype slash = key.indexOf('/');
        // Surrounds the line with things that could disturb it: the same key commented out just
        // before, another key right after, and an [accounts] header that may be a repeat. For the
        // database keys [database] appears twice as well, with the port in its first part.
        useFile("[database]\nport=6543\n[" + key.left(slash) + "]\n; " + key.mid(slash + 1) +
                "=commented out\n" + key.mid(slash + 1) + "=" + line + "\nafter=1\n[accounts]\n");

        const Settings s = Settings::load();
        // The last branch stands for database/name, the one key of the rows not tested above it.
        // The plain texts are wrapped so that all branches have the same type.
        const std::optional<QString> read =
            key == "database/password"            ? s.password
            : key == "accounts/admin_password"    ? s.adminPassword
            : key == "accounts/operator_password" ? s.operatorPassword
            : key == "database/host"              ? std::optional(s.host)
            : key == "database/user"              ? std::optional(s.userName)
                                                  : std::optional(s.databaseName);
        QCOMPARE(read, std::optional<QString>(value));
        // The port sits in the same file, so this shows that an unusual value did not spoil the
        // reading of its neighbours.
        QCOMPARE(s.ports, QList<int>{6543});
    }

    void commaValueFileForms_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // The carriage return belongs to the line end and must not turn up at the end of the
        // value.
        QTest::newRow("CRLF line ends")
            << QByteArray("[accounts]\r\nadmin_password=a, b\r\nx=1\r\n");
        // The section is opened twice with another one between, and the key in its second part
        // replaces "c, d" with "a, b".
        QTest::newRow("the last of two lines wins")
            << QByteArray("[accounts]\nadmin_password=c, d\n[database]\n[accounts]\n"
                          "admin_password=a, b\n");
        QTest::newRow("blanks and comments around") << QByteArray(
            "; configuração\n\n  [accounts]  \n  admin_password  =  a, b  ; senha inicial\n");
    }

    void commaValueFileForms()
    {
        QFETCH(QByteArray, contents);
        useFile(contents);
        QCOMPARE(Settings::load().adminPassword, std::optional<QString>(QStringLiteral("a, b")));
    }

    // A variable is not INI syntax: the semicolon does not start a comment here, whereas the same
    // unquoted text in the file would be cut to "a, b".
    void commaValueFromTheEnvironment()
    {
        useFile("[database]\npassword=file, value\n");
        qputenv("ZANDREL_DB_PASSWORD", "a, b;c");
        QCOMPARE(Settings::load().password, std::optional<QString>(QStringLiteral("a, b;c")));
    }

    void portSetting_data()
    {
        QTest::addColumn<bool>("environment");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<bool>("warned");
        const QList<int> fallback{5432};

        QTest::newRow("file, 6543") << false << QByteArray("6543") << QList<int>{6543} << false;
        QTest::newRow("file, 1") << false << QByteArray("1") << QList<int>{1} << false;
        QTest::newRow("file, 65535") << false << QByteArray("65535") << QList<int>{65535} << false;
        // Together with the row above this marks the upper limit: 65535 is accepted and 65536 is
        // not.
        QTest::newRow("file, 65536") << false << QByteArray("65536") << fallback << true;
        QTest::newRow("file, 0") << false << QByteArray("0") << fallback << true;
        QTest::newRow("file, negative") << false << QByteArray("-5432") << fallback << true;
        QTest::newRow("file, not a number") << false << QByteArray("porta") << fallback << true;
        QTest::newRow("file, one per host")
            << false << QByteArray("5432, 5433") << QList<int>{5432, 5433} << false;
        QTest::newRow("file, one per host without blanks")
            << false << QByteArray("5432,5433,6000") << QList<int>{5432, 5433, 6000} << false;
        // An empty entry makes the whole list invalid; it is not skipped to give 5432 and 5433.
        QTest::newRow("file, an empty entry")
            << false << QByteArray("5432,,5433") << fallback << true;
        // The ports alone could not tell a dropped entry from the fallback, as both give 5432. The
        // expected warning makes the difference.
        QTest::newRow("file, one entry too large")
            << false << QByteArray("5432,65536") << fallback << true;
        QTest::newRow("file, decimal") << false << QByteArray("5432.0") << fallback << true;
        QTest::newRow("environment, 6544")
            << true << QByteArray("6544") << QList<int>{6544} << false;
        QTest::newRow("environment, blanks around")
            << true << QByteArray(" 6544 ") << QList<int>{6544} << false;
        QTest::newRow("environment, one per host")
            << true << QByteArray("6544,6545") << QList<int>{6544, 6545} << false;
        // An invalid variable leads to the default 5432, not back to the 6000 in the file. Only an
        // empty one lets the file's port stand.
        QTest::newRow("environment, 65536") << true << QByteArray("65536") << fallback << true;
        QTest::newRow("environment, 70000") << true << QByteArray("70000") << fallback << true;
        QTest::newRow("environment, negative") << true << QByteArray("-1") << fallback << true;
        QTest::newRow("environment, not a number") << true << QByteArray("abc") << fallback << true;
        // Counts as unset: the file's port stands.
        QTest::newRow("environment, empty") << true << QByteArray("") << QList<int>{6000} << false;
    }

    // An invalid port says where it came from in one warning line, and the default is used.
    void portSetting()
    {
        QFETCH(bool, environment);
        QFETCH(QByteArray, value);
        QFETCH(QList<int>, ports);
        QFETCH(bool, warned);
        // In the environment rows the file holds 6000, a number of its own, so the result shows
        // its source: 6544 from the variable, 6000 from the file, 5432 from the default.
        const QString file = useFile("[database]\nport=" + (environment ? "6000" : value) + "\n");
        if (environment)
            qputenv("ZANDREL_DB_PORT", value);

        if (warned) {
            const QString where =
                environment ? QStringLiteral("na variável ZANDREL_DB_PORT (database/port)")
                            : QStringLiteral("em database/port (%1)").arg(file);
            const QString shown = QString::fromUtf8(value);
            // Must come before load(), and fails the row if the line never appears. A message
            // matched here is consumed before failOnWarning() gets to see it, so the two can be
            // used together. The text quotes the whole value, such as "5432,,5433", and not just
            // the bad entry.
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(QStringLiteral("Porta inválida \"%1\" %2; usando a porta padrão 5432.")
                               .arg(shown, where)));
        }
        // Only the expected line, and only when one is expected.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(Settings::load().ports, ports);
    }

    void optionsFromFileOrEnvironment_data()
    {
        QTest::addColumn<QByteArray>("line");        // in [database]; empty: none
        QTest::addColumn<QByteArray>("environment"); // ZANDREL_DB_OPTIONS; null: unset
        QTest::addColumn<QString>("options");
        QTest::newRow("none") << QByteArray() << QByteArray() << "";
        // Only the first equals sign separates the key from the value; the later ones belong to
        // the options.
        QTest::newRow("file, several options")
            << QByteArray("options=sslmode=verify-full sslrootcert=/etc/zandrel/ca.crt")
            << QByteArray() << "sslmode=verify-full sslrootcert=/etc/zandrel/ca.crt";
        QTest::newRow("file, a comma in a value")
            << QByteArray("options=target_session_attrs=read-write, connect_timeout=3")
            << QByteArray() << "target_session_attrs=read-write, connect_timeout=3";
        // The variable replaces the whole text: connect_timeout=3 from the file is not merged into
        // the result.
        QTest::newRow("environment wins") << QByteArray("options=connect_timeout=3")
                                          << QByteArray("sslmode=require") << "sslmode=require";
    }

    void optionsFromFileOrEnvironment()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, environment);
        QFETCH(QString, options);
        useFile("[database]\n" + line + "\n");
        // A null array means that the variable stays unset, as init() left it.
        if (!environment.isNull())
            qputenv("ZANDREL_DB_OPTIONS", environment);
        QCOMPARE(Settings::load().options, options);
    }

    void overstayHours_data()
    {
        QTest::addColumn<bool>("environment");
        QTest::addColumn<QByteArray>("value"); // empty and not in the environment: no key at all
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("warned");

        // The null value makes the case write a file without a [desk] section.
        QTest::newRow("no key") << false << QByteArray() << 8 << false;
        QTest::newRow("file, 12") << false << QByteArray("12") << 12 << false;
        QTest::newRow("file, 1") << false << QByteArray("1") << 1 << false;
        // 365 days of 24 hours are 8760, the highest limit accepted; 8761 in the next row falls
        // back to 8.
        QTest::newRow("file, a year") << false << QByteArray("8760") << 8760 << false;
        QTest::newRow("file, past a year") << false << QByteArray("8761") << 8 << true;
        QTest::newRow("file, 0") << false << QByteArray("0") << 8 << true;
        QTest::newRow("file, negative") << false << QByteArray("-2") << 8 << true;
        QTest::newRow("file, decimal") << false << QByteArray("1.5") << 8 << true;
        QTest::newRow("file, words") << false << QByteArray("oito") << 8 << true;
        QTest::newRow("environment, 1") << true << QByteArray("1") << 1 << false;
        QTest::newRow("environment, blanks around") << true << QByteArray(" 3 ") << 3 << false;
        // Counts as unset: the file's limit stands.
        QTest::newRow("environment, empty") << true << QByteArray("") << 6 << false;
        // An invalid variable gives the default 8 and not the 6 from the file.
        QTest::newRow("environment, words") << true << QByteArray("muitas") << 8 << true;
        QTest::newRow("environment, line break") << true << QByteArray("2\n3") << 8 << true;
    }

    // The limit of a stay: the environment over the file; an invalid value says where it came
    // from in one warning line, and the default is used.
    void overstayHours()
    {
        QFETCH(bool, environment);
        QFETCH(QByteArray, value);
        QFETCH(int, hours);
        QFETCH(bool, warned);
        if (environment) {
            // 6 differs from the default 8 and from the valid numbers of the environment rows, so
            // the result shows where it came from.
            useFile("[desk]\noverstay_hours=6\n");
            qputenv("ZANDREL_OVERSTAY_HOURS", value);
        } else {
            useFile(value.isNull() ? QByteArray("[database]\nport=6543\n")
                                   : "[desk]\noverstay_hours=" + value + "\n");
        }
        if (warned) {
            const QString where = environment
                                      ? QStringLiteral("na variável ZANDREL_OVERSTAY_HOURS "
                                                       "(desk/overstay_hours)")
                                      : QStringLiteral("em desk/overstay_hours (%1)").arg(path);
            QString shown = QString::fromUtf8(value);
            // The warning has to stay on one line, so a line break in the value is shown as a
            // backslash and an n: "2\n3" in the row above appears with those two characters.
            shown.replace(u'\n', QLatin1String("\\n"));
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Limite de permanência inválido \"%1\" "
                                                           "%2; usando o padrão de 8 horas.")
                                                .arg(shown, where)));
        }
        // Only the expected line, and only when one is expected.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(Settings::overstayHours(), hours);
    }
};

// Settings needs no windows here, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
