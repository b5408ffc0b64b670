// "Configuração Inicial": the building's server tried with what libpq would say in Portuguese and
// then stored without the password in the settings file, and the database on this computer
// created by the local set-up with the first administrator chosen in the dialog.
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestServer.h"
#include "accounts/LoginCheck.h"
#include "app/ConnectDatabase.h"
#include "database/Connection.h"
#include "database/Settings.h"
#include "schema/Schema.h"
#include "setup/FirstStart.h"
#include "setup/LocalSetup.h"
#include "setup/ui/SetupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogFields;

namespace {

// An unopened file reads as empty, just like an empty one, so a check that some text is absent
// means something only beside another check that the file was written.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks only at read and write for group and others; execute bits are not tested. Mode 0600
// passes, while 0640 fails on ReadGroup.
bool ownerOnly(const QString &path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    return (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteGroup | QFileDevice::WriteOther)) == 0;
}

} // namespace

// Qt Test calls initTestCase once, then the other slots in the order they are declared, serverPath
// once for each data row. They share the TLS server, the temporary home and the process
// environment: ZANDREL_CONFIG and PGPASSFILE keep pointing into home, so each test first removes
// what the one before it saved.
class TestSetupDialog : public QObject {
    Q_OBJECT

    TestServer server;
    QString authority;
    // Path of a valid authority file that did not sign the server's certificate, for the row where
    // the trust check has to fail.
    QString otherAuthority;
    QString superuser;
    QString superPassword;
    // Holds the settings file, the password file and the copied authority, and is deleted with the
    // test object.
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QStringList tls;
        QVERIFY(server.makeCertificate(QStringLiteral("localhost"), &tls, &authority));
        QVERIFY(server.start(tls));
        // An authority that signed nothing of this server.
        TestServer stranger;
        // The stranger is never started: only its authority file matters, so the TLS options made
        // for it are dropped.
        QStringList unused;
        QVERIFY(stranger.makeCertificate(QStringLiteral("localhost"), &unused, &otherAuthority));
        // The stranger is local and ends with this function. The copy in home lasts as long as the
        // test object, so the data rows can still use the path.
        const QString copy = home.filePath(QStringLiteral("outra-ac.crt"));
        QVERIFY(QFile::copy(otherAuthority, copy));
        otherAuthority = copy;
        server.useForDesk();
        // Read between useForDesk and the loop below, which unsets both variables; after the loop
        // the values live only in these members.
        superuser = qEnvironmentVariable("ZANDREL_DB_USER");
        superPassword = qEnvironmentVariable("ZANDREL_DB_PASSWORD");
        QVERIFY(!superPassword.isEmpty());
        // The desk's settings come from the files the dialog writes, nothing else.
        for (const char *name :
             {"ZANDREL_DB_HOST", "ZANDREL_DB_PORT", "ZANDREL_DB_NAME", "ZANDREL_DB_USER",
              "ZANDREL_DB_PASSWORD", "ZANDREL_DB_OPTIONS", "PGPASSWORD"})
            qunsetenv(name);
        qputenv("ZANDREL_CONFIG", home.filePath(QStringLiteral("config/zandrel.ini")).toUtf8());
        // libpq takes its password file from PGPASSFILE, so the one in the home directory of
        // whoever runs the tests is neither read nor written.
        qputenv("PGPASSFILE", home.filePath(QStringLiteral("pgpass")).toUtf8());
    }

    void serverPath_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port"); // 0: the server's
        // "@" stands for the superuser's real password, put in by serverPath; other text, such as
        // "errada", is typed as it is.
        QTest::addColumn<QString>("password");
        // "right" picks the server's own authority; any other word picks the stranger's.
        QTest::addColumn<QString>("ca");
        QTest::addColumn<bool>("prepared"); // the schema made before the try
        QTest::addColumn<QString>("said");  // the box's text; empty: saved

        QTest::newRow("wrong password")
            << "localhost" << 0 << "errada"
            << "right" << false << "Login ou senha da estação incorretos.";
        // The .invalid domain is reserved and never resolves, so this fails at the name lookup,
        // before any port or password matters.
        QTest::newRow("unknown host")
            << "nao-existe.invalid" << 0 << "@"
            << "right" << false
            << "Servidor não encontrado: confira o nome ou o endereço do servidor.";
        // A port other than 0 is typed as given. Nothing is expected to listen on port 1, so the
        // connection is refused at once instead of timing out.
        QTest::newRow("nobody listening")
            << "localhost" << 1 << "@"
            << "right" << false
            << "O servidor recusou a conexão: confira a porta e se o PostgreSQL está em execução.";
        QTest::newRow("certificate from another authority")
            << "localhost" << 0 << "@"
            << "other" << false
            << "O certificado do servidor não é confiável: confira o arquivo da autoridade "
               "certificadora.";
        // Host, certificate and password are right here, so the only thing left to fail is the
        // schema. This row has to stay before "right values", which creates the schema in the same
        // postgres database; the server is not reset between rows.
        QTest::newRow("database not prepared")
            << "localhost" << 0 << "@"
            << "right" << false
            << "Este banco de dados ainda não foi preparado para o Zandrel: o administrador do "
               "servidor deve executar Zandrel --upgrade-schema.";
        QTest::newRow("right values") << "localhost" << 0 << "@"
                                      << "right" << true << "";
    }

    void serverPath()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, password);
        QFETCH(QString, ca);
        QFETCH(bool, prepared);
        QFETCH(QString, said);
        // The results are ignored because the files may not exist, as on the first row. A settings
        // file left by a saved row would make needed() false below.
        QFile::remove(Settings::filePath());
        QFile::remove(qEnvironmentVariable("PGPASSFILE"));
        QVERIFY(FirstStart::needed());
        if (prepared) {
            Settings settings;
            settings.host = QStringLiteral("localhost");
            settings.ports = {server.port()};
            settings.databaseName = QStringLiteral("postgres");
            settings.userName = superuser;
            settings.password = superPassword;
            // verify-full checks both the signing authority and the host name, which is why the
            // host above is "localhost", the name the certificate was made for.
            settings.options = QStringLiteral("sslmode=verify-full sslrootcert=") + authority;
            QString error;
            bool upgraded = false;
            // Two things can fail here: the connection, told by the return value, and the upgrade
            // inside the callback, told by upgraded. It starts false, so a callback that never ran
            // cannot pass for success.
            QVERIFY2(Connection::runOnOther(
                         settings, QStringLiteral("tst-setup-schema"),
                         [&](QSqlDatabase &db) { upgraded = Schema::upgrade(db, {}, &error); },
                         &error),
                     qPrintable(error));
            QVERIFY2(upgraded, qPrintable(error));
        }

        SetupDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuração Inicial"));
        QVERIFY(click(&dialog, QStringLiteral("Servidor da portaria")));
        // Port 0 becomes the test server's port, while 1 is typed as "1". The database is
        // "postgres", the same one prepared above.
        QVERIFY(type(&dialog,
                     {{QStringLiteral("Servidor(es):"), host},
                      {QStringLiteral("Porta(s):"), QString::number(port ? port : server.port())},
                      {QStringLiteral("Banco de dados:"), QStringLiteral("postgres")},
                      {QStringLiteral("Login da estação:"), superuser},
                      {QStringLiteral("Senha da estação:"),
                       password == QLatin1String("@") ? superPassword : password}}));
        // The authority's row holds its field beside "Procurar…".
        QLineEdit *authorityField = nullptr;
        // Found by its placeholder instead of a row label. If that text changes in the dialog, the
        // pointer stays null and the check after the loop stops the test.
        for (QLineEdit *field : dialog.findChildren<QLineEdit *>()) {
            if (field->placeholderText() == QStringLiteral("autoridades do sistema"))
                authorityField = field;
        }
        QVERIFY(authorityField);
        authorityField->setText(ca == QLatin1String("right") ? authority : otherAuthority);
        // The box is not ticked here, only checked: verification has to be on by default, or the
        // row with the other authority would prove nothing.
        auto *verify = qobject_cast<QCheckBox *>(
            button(&dialog, QStringLiteral("Verificar o certificado do servidor")));
        QVERIFY(verify && verify->isChecked());

        // Ready before the click, since a modal box can hold the click until it is answered. An
        // answer is queued only when a box is expected, so on the saved row a box counts as
        // unexpected.
        ModalAnswerer answerer;
        if (!said.isEmpty())
            answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        // The sign that the attempt ended depends on the row: one box for a refusal, a hidden
        // dialog for a save. Waiting for the wrong one would use up the whole 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty() ? answerer.boxes.size() == 1 : !dialog.isVisible(),
                                 15000);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        if (!said.isEmpty()) {
            COMPARE_ONE_BOX(answerer, QStringLiteral("Falha na Conexão"), said,
                            QMessageBox::Critical);
            QVERIFY(dialog.isVisible());
            // Nothing written until the settings work.
            QVERIFY(FirstStart::needed());
            QVERIFY(!QFile::exists(qEnvironmentVariable("PGPASSFILE")));
            return;
        }
        // A cancelled dialog is hidden too; the result is what tells a save from a cancel.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!FirstStart::needed());
        const QByteArray settingsFile = contentsOf(Settings::filePath());
        QVERIFY(!settingsFile.contains(superPassword.toUtf8()));
        QVERIFY(ownerOnly(Settings::filePath()));
        // On Unix libpq ignores a password file that group or others can access, so looser
        // permissions would also break the connection below.
        QVERIFY(ownerOnly(qEnvironmentVariable("PGPASSFILE")));
        // The password file's format is host:port:database:user:password. With port 5433 the text
        // looked for is "localhost:5433:postgres:", then the user and a colon. The password after
        // it is proved by the connection that follows.
        QVERIFY(contentsOf(qEnvironmentVariable("PGPASSFILE"))
                    .contains(QStringLiteral("localhost:%1:postgres:%2:")
                                  .arg(server.port())
                                  .arg(superuser)
                                  .toUtf8()));
        // The desk opens with what was written, its password from libpq's password file.
        const Settings written = Settings::load();
        // With no password in the settings, and with ZANDREL_DB_PASSWORD and PGPASSWORD unset in
        // initTestCase, a login that works below can only have used the password file.
        QVERIFY(!written.password);
        QString error;
        int answered = 0;
        QVERIFY2(Connection::runOnOther(
                     written, QStringLiteral("tst-setup-desk"),
                     [&](QSqlDatabase &db) { answered = Schema::version(db, &error); }, &error),
                 qPrintable(error));
        QCOMPARE(answered, Schema::currentVersion);
    }

    // The local set-up through the dialog: the cluster, the settings file and the first
    // administrator chosen there, who logs in with that password and no forced change.
    void localPath()
    {
        if (!FirstStart::serverProgramsInstalled())
            QSKIP("PostgreSQL's server programs are not installed");
        // The last row of serverPath left a saved settings file, with which needed() would be
        // false.
        QFile::remove(Settings::filePath());
        QVERIFY(FirstStart::needed());
        QVERIFY(!FirstStart::localSetupScript().isEmpty());
        // Where the postgres account can reach it when the suite runs as root, as the set-up
        // then hands the cluster to that account.
        QTemporaryDir data(QStringLiteral("/tmp/zandrel-setup-XXXXXX"));
        QVERIFY(data.isValid());
        // QTemporaryDir makes its directory for the owner alone. Others need execute to pass
        // through it and read to list it; group gets nothing.
        QVERIFY(QFile::setPermissions(
            data.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString cluster = data.filePath(QStringLiteral("cluster"));
        qputenv("ZANDREL_CLUSTER_DIR", cluster.toUtf8());
        // Declared after data, so it runs first on leaving: the cluster stops before its directory
        // is deleted. It also runs when a failed check returns early. In the bash call "$0" is the
        // script and "$1" the cluster's path.
        const auto stopCluster = qScopeGuard([&] {
            QProcess::execute(
                QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("source \"$0\"; pg_cluster_down \"$1\""),
                 QStringLiteral(ZANDREL_SOURCE_DIR "/scripts/pg-common.sh"), cluster});
            qunsetenv("ZANDREL_CLUSTER_DIR");
        });

        LocalSetup::setProgram(QStringLiteral(ZANDREL_PROGRAM));
        SetupDialog dialog;
        dialog.show();
        // Without an active window QApplication::focusWidget() is null, and the focus check below
        // could not pass.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(click(&dialog, QStringLiteral("Banco de dados neste computador")));
        // The name and the login come filled in: the password is what is typed first.
        QTRY_COMPARE(QApplication::focusWidget(), edit(&dialog, QStringLiteral("Senha:")));
        const QString password = QStringLiteral("Portaria-Jardim-2027!");
        ModalAnswerer refusal;
        refusal.click(QStringLiteral("Entendi"));
        QLineEdit *name = edit(&dialog, QStringLiteral("Nome:"));
        QVERIFY(name);
        name->setText(QStringLiteral("Síndica do Prédio"));
        // The repetition gets an extra "x", so it differs from the password by one character and
        // the first click has to be refused before anything is created.
        QVERIFY(type(&dialog, {{QStringLiteral("Login:"), QStringLiteral("sindica")},
                               {QStringLiteral("Senha:"), password},
                               {QStringLiteral("Repita a senha:"), password + u'x'}}));
        QVERIFY(click(&dialog, QStringLiteral("Criar Banco de Dados")));
        VERIFY_ALL_ANSWERED(refusal);
        COMPARE_ONE_BOX(refusal, QStringLiteral("Senhas Diferentes"),
                        QStringLiteral("A senha e a repetição não são iguais."),
                        QMessageBox::Warning);

        // Only the repetition is typed again: the name, the login and the password have to survive
        // the refusal, and the new text has to replace the old, not follow it.
        QVERIFY(type(&dialog, {{QStringLiteral("Repita a senha:"), password}}));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Criar Banco de Dados")));
        // Looked up right after the click, with no waiting in between, so the label shows that the
        // click returned while the work was still going on.
        const QList<QLabel *> state = dialog.findChildren<QLabel *>();
        bool saidCreating = false;
        for (QLabel *label : state)
            saidCreating =
                saidCreating || label->text() == QStringLiteral("Criando o banco de dados…");
        QVERIFY(saidCreating);
        // Escape does not leave while the cluster is made.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // Creating a cluster takes far longer than a connection, hence two minutes here against 15
        // seconds in serverPath.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 120000);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Banco de Dados Criado"),
                        QStringLiteral("Entre como \"sindica\" com a senha escolhida."),
                        QMessageBox::Information);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!FirstStart::needed());
        QVERIFY(ownerOnly(Settings::filePath()));
        QVERIFY(!contentsOf(Settings::filePath()).contains(password.toUtf8()));

        QString error;
        QVERIFY2(Connection::open(Settings::load(), &error), qPrintable(error));
        // The result is kept and the connection released before the checks, so a failed check does
        // not leave it open while the guard stops the cluster.
        const LoginCheck::Result login = LoginCheck::verify(QStringLiteral("sindica"), password);
        Connection::release();
        QVERIFY2(login.ok, qPrintable(login.message));
        QCOMPARE(login.name, QStringLiteral("Síndica do Prédio"));
        QCOMPARE(login.profile, QStringLiteral("admin"));
        // The administrator chose this password in the dialog, so the first login must not ask for
        // another.
        QVERIFY(!login.mustChange);

        // An earlier version's schema (its version lowered, as that version left it), and the
        // cluster down as after a restart of the computer: the start runs the local set-up,
        // which starts the cluster, copies the database and upgrades it, and says so once.
        const QString superPass =
            contentsOf(cluster + QStringLiteral("/superuser.pgpass")).trimmed().split(':').value(4);
        QVERIFY(!superPass.isEmpty());
        // Runs one statement as the cluster's superuser, past the program's own connection. An
        // absolute path after -h makes psql use the Unix socket in that directory; -X skips the
        // user's psqlrc, and -q, -t and -A leave the bare value, such as "5". The password goes
        // only into the child's environment.
        const auto asSuperuser = [&](const QString &sql) {
            QProcess psql;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGPASSWORD"), superPass);
            psql.setProcessEnvironment(environment);
            psql.start(QStringLiteral("psql"),
                       {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-t"),
                        QStringLiteral("-A"), QStringLiteral("-h"),
                        cluster + QStringLiteral("/run"), QStringLiteral("-U"),
                        QStringLiteral("zandrel_admin"), QStringLiteral("-d"),
                        QStringLiteral("ProjetoDb"), QStringLiteral("-c"), sql});
            psql.waitForFinished(30000);
            return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
        };
        asSuperuser(QStringLiteral("UPDATE VersaoEsquema SET versao = 5"));
        // The helper returns only standard output, so a failed UPDATE would go unnoticed; reading
        // the version back is what proves that it took effect.
        QCOMPARE(asSuperuser(QStringLiteral("SELECT max(versao) FROM VersaoEsquema")),
                 QStringLiteral("5"));
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral("-c"),
                           QStringLiteral("source \"$0\"; pg_cluster_down \"$1\""),
                           QStringLiteral(ZANDREL_SOURCE_DIR "/scripts/pg-common.sh"), cluster});
        {
            ModalAnswerer told;
            told.click(QStringLiteral("Entendi"));
            // Leaves the default connection open, which the version check below uses.
            QVERIFY(connectDatabase());
            VERIFY_NO_UNEXPECTED_BOX(told);
            QCOMPARE(told.boxes.size(), 1);
            QCOMPARE(told.boxes[0].title, QStringLiteral("Banco de Dados Atualizado"));
            // With no dump in the directory, value(0) gives an empty file info and the name check
            // fails. That check has to come before the one on the box's text, because every text
            // contains an empty string.
            const QString backup = QDir(cluster + QStringLiteral("/backup"))
                                       .entryInfoList({QStringLiteral("*.dump")}, QDir::Files)
                                       .value(0)
                                       .absoluteFilePath();
            QVERIFY2(backup.contains(QStringLiteral("ProjetoDb-versao5-")), qPrintable(backup));
            QVERIFY(told.boxes[0].text.contains(backup));
            QSqlDatabase desk = QSqlDatabase::database();
            QCOMPARE(Schema::version(desk), Schema::currentVersion);
            Connection::release();
        }
        // Once: the next start finds the schema current and says nothing.
        ModalAnswerer none;
        QVERIFY(connectDatabase());
        VERIFY_NO_UNEXPECTED_BOX(none);
        QVERIFY(none.boxes.isEmpty());
        // Closed before the guard above stops the cluster.
        Connection::release();
    }
};

// Builds a QApplication, which the widgets need, and runs the slots. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
