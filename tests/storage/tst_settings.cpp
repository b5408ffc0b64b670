#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const variables[] = {"ZANDREL_DB_DRIVER",      "ZANDREL_DB_HOST",
                                 "ZANDREL_DB_PORT",        "ZANDREL_DB_NAME",
                                 "ZANDREL_DB_USER",        "ZANDREL_DB_PASSWORD",
                                 "ZANDREL_ADMIN_PASSWORD", "ZANDREL_OPERATOR_PASSWORD"};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    QByteArray home, configHome;
    bool hadConfigHome = false;

    void writeFile(const QByteArray &contents, const QString &to = QString())
    {
        QFile file(to.isEmpty() ? path : to);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
    void initTestCase()
    {
        home = qgetenv("HOME");
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        configHome = qgetenv("XDG_CONFIG_HOME");
    }

    void cleanup()
    {
        qputenv("HOME", home);
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    void init()
    {
        for (const char *name : variables)
            qunsetenv(name);
        path = dir.filePath(QStringLiteral("zandrel.ini"));
        QFile::remove(path);
        qputenv("ZANDREL_CONFIG", path.toUtf8());
    }

    void defaultsWithoutAFile()
    {
        QCOMPARE(Settings::filePath(), path);
        const Settings s = Settings::load();
        QCOMPARE(s.driver, QStringLiteral("QPSQL"));
        QCOMPARE(s.host, QStringLiteral("localhost"));
        QCOMPARE(s.port, 5432);
        QCOMPARE(s.databaseName, QStringLiteral("ProjetoDb"));
        QCOMPARE(s.userName, QStringLiteral("postgres"));
        QVERIFY(!s.password);
        QVERIFY(!s.adminPassword);
        QVERIFY(!s.operatorPassword);
    }

    void defaultFileIsInTheUsersConfigFolder_data()
    {
        QTest::addColumn<QString>("xdgConfigHome"); // below the home folder; empty: unset
        QTest::addColumn<QString>("expected");      // below the home folder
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
        QTemporaryDir userHome;
        QVERIFY(userHome.isValid());
        qunsetenv("ZANDREL_CONFIG");
        qputenv("HOME", QFile::encodeName(userHome.path()));
        if (xdgConfigHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(userHome.filePath(xdgConfigHome)));

        const QString file = userHome.filePath(expected);
        QCOMPARE(Settings::filePath(), file);
        // The other folder holds a file too, which must not be the one read.
        const QString other = userHome.filePath(
            xdgConfigHome.isEmpty() ? QStringLiteral("xdg/Zandrel/zandrel.ini")
                                    : QStringLiteral(".config/Zandrel/zandrel.ini"));
        for (const QString &each : {file, other})
            QVERIFY(QDir().mkpath(QFileInfo(each).path()));
        writeFile("[database]\nname=Portaria\n", file);
        writeFile("[database]\nname=Outro\n", other);
        QCOMPARE(Settings::load().databaseName, QStringLiteral("Portaria"));
    }

    void fileValuesAndEnvironmentOverrides()
    {
        writeFile("[database]\nhost=db.portaria\nport=6543\nname=Portaria\nuser=desk\n"
                  "password=from-file\n[accounts]\nadmin_password=adm-file\n");
        qputenv("ZANDREL_DB_HOST", "127.0.0.1");
        qputenv("ZANDREL_OPERATOR_PASSWORD", "op-env");
        qputenv("ZANDREL_DB_PASSWORD", "");

        const Settings s = Settings::load();
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.port, 6543);
        QCOMPARE(s.databaseName, QStringLiteral("Portaria"));
        QCOMPARE(s.userName, QStringLiteral("desk"));
        // Set but empty in the environment still wins over the file.
        QCOMPARE(s.password, std::optional<QString>(QString()));
        QCOMPARE(s.adminPassword, std::optional<QString>(QStringLiteral("adm-file")));
        QCOMPARE(s.operatorPassword, std::optional<QString>(QStringLiteral("op-env")));
    }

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
        QCOMPARE(Settings::load().port, 5432);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
