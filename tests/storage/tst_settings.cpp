#include "storage/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const variables[] = {
    "ZANDREL_DB_DRIVER",      "ZANDREL_DB_HOST",           "ZANDREL_DB_PORT",
    "ZANDREL_DB_NAME",        "ZANDREL_DB_USER",           "ZANDREL_DB_PASSWORD",
    "ZANDREL_ADMIN_PASSWORD", "ZANDREL_OPERATOR_PASSWORD", "ZANDREL_OVERSTAY_HOURS"};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    void writeFile(const QByteArray &contents)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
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

    void overstayHours_data()
    {
        QTest::addColumn<bool>("environment");
        QTest::addColumn<QByteArray>("value"); // empty and not in the environment: no key at all
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("warned");

        QTest::newRow("no key") << false << QByteArray() << 8 << false;
        QTest::newRow("file, 12") << false << QByteArray("12") << 12 << false;
        QTest::newRow("file, 1") << false << QByteArray("1") << 1 << false;
        QTest::newRow("file, a year") << false << QByteArray("8760") << 8760 << false;
        QTest::newRow("file, past a year") << false << QByteArray("8761") << 8 << true;
        QTest::newRow("file, 0") << false << QByteArray("0") << 8 << true;
        QTest::newRow("file, negative") << false << QByteArray("-2") << 8 << true;
        QTest::newRow("file, decimal") << false << QByteArray("1.5") << 8 << true;
        QTest::newRow("file, words") << false << QByteArray("oito") << 8 << true;
        QTest::newRow("environment, 1") << true << QByteArray("1") << 1 << false;
        QTest::newRow("environment, blanks around") << true << QByteArray(" 3 ") << 3 << false;
        QTest::newRow("environment, empty") << true << QByteArray("") << 8 << true;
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
        // A file of its own for each case: QSettings keeps the files it has read.
        path = dir.filePath(QStringLiteral("overstay-%1.ini").arg(QTest::currentDataTag()));
        qputenv("ZANDREL_CONFIG", path.toUtf8());
        if (environment) {
            writeFile("[desk]\noverstay_hours=6\n");
            qputenv("ZANDREL_OVERSTAY_HOURS", value);
        } else {
            writeFile(value.isNull() ? QByteArray("[database]\nport=6543\n")
                                     : "[desk]\noverstay_hours=" + value + "\n");
        }
        if (warned) {
            const QString where = environment
                                      ? QStringLiteral("na variável ZANDREL_OVERSTAY_HOURS "
                                                       "(desk/overstay_hours)")
                                      : QStringLiteral("em desk/overstay_hours (%1)").arg(path);
            QString shown = QString::fromUtf8(value);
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

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
