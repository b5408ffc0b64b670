/*
 * Runs the program's start against a real PostgreSQL server and checks what it leaves in the
 * database and which message boxes it shows. Before each test the tables are dropped, so a test
 * begins with a connection and no schema, then builds the state it needs: nothing, older tables, a
 * newer version, or a login with few rights. TestDatabase::connect serves where only the resulting
 * database matters, and connectAsTheProgram where the boxes do. The helpers read the server's
 * catalogs into string lists that can be compared whole. Environment variables and named
 * connections are shared by the whole process, so a test that changes them has to put them back.
 */
#include "ModalAnswerer.h"
#include "ProgramStart.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "database/Settings.h"
#include "schema/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <optional>
#include <utility>

namespace {

// "name type(length)" per column, in table order, as the server reports them.
QStringList columnsOf(const QString &table)
{
    // Without a connection argument the query runs on the default connection, so that one has to
    // be open. The table name must be given in lower case, as PostgreSQL stores names that were
    // written without quotes.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT column_name, data_type, character_maximum_length, column_default "
        "FROM information_schema.columns WHERE table_name = :t ORDER BY ordinal_position"));
    query.bindValue(QStringLiteral(":t"), table);
    query.exec();
    QStringList columns;
    while (query.next()) {
        QString column = query.value(0).toString() + u' ' + query.value(1).toString();
        // The length is null for types that have none, so "bytea" stays bare while a VARCHAR(50)
        // reads "character varying(50)".
        if (!query.value(2).isNull())
            column += QStringLiteral("(%1)").arg(query.value(2).toInt());
        // A SERIAL column is an integer whose default calls nextval on a sequence, so Usuarios.id
        // comes out as "id integer serial". Other defaults are left out of the text.
        if (query.value(3).toString().startsWith(QLatin1String("nextval(")))
            column += QStringLiteral(" serial");
        columns << column;
    }
    return columns;
}

// "TYPE(column)" for each constraint of the table.
QStringList keysOf(const QString &table)
{
    // The inner join drops constraints without key columns, such as checks, and gives a key over
    // two columns two entries. Ordering by type puts foreign keys before primary and unique ones.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT tc.constraint_type, k.column_name FROM information_schema.table_constraints tc "
        "JOIN information_schema.key_column_usage k ON k.constraint_name = tc.constraint_name "
        "WHERE tc.table_name = :t ORDER BY tc.constraint_type, k.column_name"));
    query.bindValue(QStringLiteral(":t"), table);
    query.exec();
    QStringList keys;
    while (query.next())
        keys << query.value(0).toString() + u'(' + query.value(1).toString() + u')';
    return keys;
}

// "name: definition" of each index of the table, by name.
QStringList indexesOf(const QString &table)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE tablename = :t"));
    query.bindValue(QStringLiteral(":t"), table);
    query.exec();
    QStringList indexes;
    while (query.next())
        indexes << query.value(0).toString() + QStringLiteral(": ") + query.value(1).toString();
    // Sorted here rather than by the server, so the order does not hang on the database's
    // collation. Whole entries are compared, and ':' comes before '_': "controleacesso_chave: ..."
    // stands ahead of "controleacesso_chave_email: ...".
    indexes.sort();
    return indexes;
}

// Every relation, column, index and trigger of the public schema, with what the start sets on
// them (defaults, statistics targets, trigger states, row security), as seen on the connection.
QStringList schemaOf(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // format() writes a null as empty text, so a column without a default still gives a line.
    // Positive attnum leaves out system columns, attisdropped the removed ones, and tgisinternal
    // the triggers PostgreSQL makes for foreign keys. ORDER BY 1 makes two schemas comparable
    // whatever order their parts were created in.
    query.exec(QStringLiteral(
        "SELECT format('%s %s %s', c.relkind, c.relname, c.relrowsecurity) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
        "UNION ALL SELECT format('%s.%s %s %s %s', c.relname, a.attname, "
        "format_type(a.atttypid, a.atttypmod), a.attstattarget, "
        "pg_get_expr(d.adbin, d.adrelid)) FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "WHERE n.nspname = 'public' AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
        "UNION ALL SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' "
        "UNION ALL SELECT format('%s %s', pg_get_triggerdef(oid), tgenabled) FROM pg_trigger "
        "WHERE NOT tgisinternal ORDER BY 1"));
    QStringList schema;
    // A failed query returns its error as the only entry, so a comparison shows the reason instead
    // of an empty list.
    if (query.lastError().isValid())
        schema << query.lastError().text();
    while (query.next())
        schema << query.value(0).toString();
    return schema;
}

// One row of Usuarios as text. A null column becomes an empty string here, so an empty senha does
// not tell null from ''.
struct StoredAccount {
    QString nome, login, senha, perfil;
};

// The order by id is the order of insertion, which lets the tests address the first seeded account
// as [0] and the second as [1]. The query runs on the default connection as soon as it is
// constructed.
QList<StoredAccount> accounts()
{
    QSqlQuery query(QStringLiteral("SELECT nome, login, senha, perfil FROM Usuarios ORDER BY id"));
    QList<StoredAccount> result;
    while (query.next())
        result << StoredAccount{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toString()};
    return result;
}

} // namespace

// The suite's settings file copied without the lines that start with `dropping`, with these
// permissions, and named by ZANDREL_CONFIG while this lives.
class SettingsCopy {
public:
    // The default permissions give the owner alone access. If the source cannot be read, the
    // constructor returns early with valid still false and the variable untouched, so callers
    // check isValid() first.
    explicit SettingsCopy(const QString &dropping,
                          QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
        : suite(qgetenv("ZANDREL_CONFIG"))
        , file(dir.filePath(QStringLiteral("zandrel.ini")))
    {
        QFile source(QString::fromLocal8Bit(suite));
        if (!dir.isValid() || !source.open(QIODevice::ReadOnly))
            return;
        QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
        // Every string starts with the empty one, so without this check an empty `dropping` would
        // remove all lines.
        if (!dropping.isEmpty())
            lines.removeIf([&](const QString &line) { return line.startsWith(dropping); });
        QFile copy(file);
        valid = copy.open(QIODevice::WriteOnly) && copy.write(lines.join(u'\n').toUtf8()) >= 0 &&
                copy.setPermissions(permissions);
        // Closing writes out what is still buffered, so the file is complete before the variable
        // points to it.
        copy.close();
        qputenv("ZANDREL_CONFIG", QFile::encodeName(file));
    }
    // Runs before the members are destroyed, so the variable names the suite's file again by the
    // time QTemporaryDir deletes the copy.
    ~SettingsCopy() { qputenv("ZANDREL_CONFIG", suite); }

    bool isValid() const { return valid; }
    QString path() const { return file; }

private:
    // Members are initialised in the order of declaration: suite reads the variable before the
    // constructor changes it, and dir must stand before file, whose path is built from it.
    const QByteArray suite;
    QTemporaryDir dir;
    const QString file;
    bool valid = false;
};

// Qt Test calls initTestCase once, then init before each test and each data row, in the order the
// slots are declared. The tests must not rely on rows left by one another, since init drops the
// tables.
class TestDatabaseBootstrap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database has to be chosen before the first connect, which opens it.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_database"));
        QVERIFY(TestDatabase::connect());
    }

    // Connects first because dropping needs an open session, and an earlier test may have closed
    // the default one. Connecting also sets the schema up, so the drop has to come last to leave
    // the database without tables. The password variables are removed so that a value left in the
    // environment does not stand in for the settings file.
    void init()
    {
        qunsetenv("ZANDREL_DB_PASSWORD");
        qunsetenv("ZANDREL_ADMIN_PASSWORD");
        QVERIFY(TestDatabase::connect());
        TestDatabase::dropTables();
    }

    // init left no tables, so this connect has to create all that is compared below. Types appear
    // under the server's names: VARCHAR(50) reads "character varying(50)" and TIMESTAMP "timestamp
    // without time zone".
    void freshDatabaseGetsTheSchemaAndTwoHashedAccounts()
    {
        QVERIFY(TestDatabase::connect());

        QCOMPARE(
            columnsOf(QStringLiteral("controleacesso")),
            (QStringList{"id character varying(50)", "nome character varying(100)",
                         "telefone character varying(20)", "email character varying(100)",
                         "placa character varying(20)", "modelo character varying(50)",
                         "data_entrada timestamp without time zone",
                         "data_saida timestamp without time zone", "status character varying(20)",
                         "imagem bytea", "chave uuid", "foto_expirada boolean", "documento text",
                         "unidade integer", "autorizado_por text", "autorizacao integer"}));
        QCOMPARE(
            keysOf(QStringLiteral("controleacesso")),
            (QStringList{"FOREIGN KEY(autorizacao)", "FOREIGN KEY(unidade)", "PRIMARY KEY(id)"}));
        // A visit stored by a desk of the earlier version, which sends no key, gets one.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO ControleAcesso (id, nome) VALUES ('VIS-ANTIGO', 'Versão Anterior')")));
        QVERIFY(
            !TestDatabase::column(QStringLiteral("chave"), QStringLiteral("VIS-ANTIGO")).isNull());
        TestDatabase::exec(QStringLiteral("DELETE FROM ControleAcesso"));
        QCOMPARE(columnsOf(QStringLiteral("configuracoes")),
                 (QStringList{"chave text", "valor text"}));
        QCOMPARE(keysOf(QStringLiteral("configuracoes")), QStringList{"PRIMARY KEY(chave)"});
        QCOMPARE(columnsOf(QStringLiteral("usuarios")),
                 (QStringList{"id integer serial", "nome character varying(100)",
                              "login character varying(50)", "senha character varying(50)",
                              "perfil character varying(20)", "ativo boolean",
                              "trocar_senha boolean", "senha_marca text"}));
        QCOMPARE(keysOf(QStringLiteral("usuarios")),
                 (QStringList{"PRIMARY KEY(id)", "UNIQUE(login)"}));

        const QList<StoredAccount> seeded = accounts();
        QCOMPARE(seeded.size(), 2);
        QCOMPARE(seeded[0].nome, QStringLiteral("Administrador"));
        QCOMPARE(seeded[0].login, QStringLiteral("admin"));
        QCOMPARE(seeded[0].perfil, QStringLiteral("admin"));
        QCOMPARE(seeded[1].nome, QStringLiteral("Operador"));
        QCOMPARE(seeded[1].login, QStringLiteral("user"));
        QCOMPARE(seeded[1].perfil, QStringLiteral("comum"));
        // Kept by the server as the accounts' roles' verifiers, never in the table.
        QVERIFY(seeded[0].senha.isEmpty());
        QVERIFY(seeded[1].senha.isEmpty());
        // Passwords are tried by use, as the table holds none. The third check, the operator's
        // login with the administrator's password, must fail; without it, a server that accepts
        // any password would pass the first two.
        QVERIFY(
            TestAccounts::passwordOpens(QStringLiteral("admin"), TestDatabase::adminPassword()));
        QVERIFY(
            TestAccounts::passwordOpens(QStringLiteral("user"), TestDatabase::operatorPassword()));
        QVERIFY(
            !TestAccounts::passwordOpens(QStringLiteral("user"), TestDatabase::adminPassword()));
    }

    // The stored row shows that the second start keeps the table's contents, and the unchanged
    // password marks that it does not set the two accounts' passwords again.
    void secondStartAddsNothing()
    {
        QVERIFY(TestDatabase::connect());
        TestDatabase::insertRow(RecordBuilder(1));
        const QString adminMark = TestAccounts::passwordMark(QStringLiteral("admin"));
        const QString userMark = TestAccounts::passwordMark(QStringLiteral("user"));
        QVERIFY(TestDatabase::connect());
        const QList<StoredAccount> after = accounts();
        QCOMPARE(after.size(), 2);
        QCOMPARE(TestAccounts::passwordMark(QStringLiteral("admin")), adminMark);
        QCOMPARE(TestAccounts::passwordMark(QStringLiteral("user")), userMark);
        QCOMPARE(TestDatabase::recordCount(), 1);
    }

    // The definitions are compared in the server's own spelling, casts included. They hold
    // normalised values: a plate 'abc-1d23' is indexed as 'ABC1D23', and a document '12.345-x' as
    // '12345X'. For the number index, substr from position 5 skips '#TX-', so '#TX-12' gives 12;
    // the condition admits at most 18 digits, which fit a bigint, so the cast cannot overflow.
    void lookupIndexesAreCreatedOnce()
    {
        // The returning-visitor lookup's two, the data-subject lookup's two, and the two of the
        // load's order and the insert's free number (storage/RecordIndexes.cpp).
        const QStringList expected = {
            "controleacesso_chave: CREATE UNIQUE INDEX controleacesso_chave ON "
            "public.controleacesso USING btree (chave)",
            "controleacesso_chave_email: CREATE INDEX controleacesso_chave_email ON "
            "public.controleacesso USING btree (zandrel_chave_busca((email)::text))",
            "controleacesso_chave_nome: CREATE INDEX controleacesso_chave_nome ON "
            "public.controleacesso USING btree (zandrel_chave_busca((nome)::text))",
            "controleacesso_documento: CREATE INDEX controleacesso_documento ON "
            "public.controleacesso USING btree (upper(regexp_replace(documento, "
            "'[^0-9A-Za-z]'::text, ''::text, 'g'::text)), data_entrada DESC NULLS LAST) WHERE "
            "(documento IS NOT NULL)",
            "controleacesso_numero_id: CREATE INDEX controleacesso_numero_id ON "
            "public.controleacesso USING btree (((substr((id)::text, 5))::bigint)) WHERE "
            "((id)::text ~ '^#TX-(0|[1-9][0-9]{0,17})$'::text)",
            "controleacesso_ordem_entrada: CREATE INDEX controleacesso_ordem_entrada ON "
            "public.controleacesso USING btree (data_entrada DESC, id COLLATE \"C\" DESC)",
            "controleacesso_pkey: CREATE UNIQUE INDEX controleacesso_pkey ON "
            "public.controleacesso USING btree (id)",
            "controleacesso_placa_normalizada: CREATE INDEX controleacesso_placa_normalizada ON "
            "public.controleacesso USING btree (upper(regexp_replace((placa)::text, "
            "'[[:space:]-]'::text, ''::text, 'g'::text)), data_entrada DESC NULLS LAST)",
            "controleacesso_telefone_digitos: CREATE INDEX controleacesso_telefone_digitos ON "
            "public.controleacesso USING btree (regexp_replace((telefone)::text, "
            "'[^0-9]'::text, ''::text, 'g'::text), data_entrada DESC NULLS LAST)"};
        // The first start creates the indexes and the second meets them. The same list after both
        // means that none was added, lost or defined anew.
        QVERIFY(TestDatabase::connect());
        QCOMPARE(indexesOf(QStringLiteral("controleacesso")), expected);
        QVERIFY(TestDatabase::connect());
        QCOMPARE(indexesOf(QStringLiteral("controleacesso")), expected);
        // The ids' coarse statistics, which keep the insert's planning cheap, are in place.
        QCOMPARE(TestDatabase::scalar(
                     QStringLiteral("SELECT attstattarget FROM pg_attribute WHERE attrelid "
                                    "= CAST('controleacesso' AS regclass) AND attname = 'id'"))
                     .toInt(),
                 10);
    }

    // The tables are created by hand before the start. A single foreign account is enough to show
    // that seeding is left out when Usuarios has rows: the count stays 1, and the password in the
    // row is unchanged.
    void existingTablesAreLeftAsTheyAre()
    {
        // An account table with rows, none of them a seed login, and an older record table.
        TestDatabase::exec(
            QStringLiteral("CREATE TABLE Usuarios (id SERIAL PRIMARY KEY, nome VARCHAR(100), "
                           "login VARCHAR(50) UNIQUE, senha VARCHAR(50), perfil VARCHAR(20))"));
        TestDatabase::exec(QStringLiteral("INSERT INTO Usuarios (nome, login, senha, perfil) "
                                          "VALUES ('Portaria Norte', 'norte', 'n0rte', 'comum')"));
        TestDatabase::exec(
            QStringLiteral("CREATE TABLE ControleAcesso (id VARCHAR(50) PRIMARY KEY, "
                           "nome VARCHAR(10))"));
        // The lookup's indexes need columns that this table lacks: logged, and the start goes on.
        for (const char *column : {"telefone", "placa", "email"})
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(
                                  QStringLiteral("^cannot create an index: .*\"%1\"").arg(column)));
        // The expected warnings are registered before this call because they are raised during it.
        // Qt Test fails the test if one of them does not come.
        QVERIFY(TestDatabase::connect());

        const QList<StoredAccount> kept = accounts();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].login, QStringLiteral("norte"));
        QCOMPARE(kept[0].senha, QStringLiteral("n0rte"));
        // Its columns stay as they were; only the visit's key, the expired-photo mark and whom
        // the visit came to see are added.
        QCOMPARE(columnsOf(QStringLiteral("controleacesso")),
                 (QStringList{"id character varying(50)", "nome character varying(10)",
                              "chave uuid", "foto_expirada boolean", "documento text",
                              "unidade integer", "autorizado_por text", "autorizacao integer"}));
        // The next start, in the next test's init, is not to meet this table.
        TestDatabase::dropTables();
    }

    // A records table of an earlier version, with its rows, gains the expired-photo mark with
    // its default, and the earlier version's own insert, which names only its ten columns, still
    // works on it.
    void earlierRecordsTableUpgradesInPlace()
    {
        // init has dropped the current tables but left the connection open, so this creates the
        // old table with its ten columns, and the first row goes in before the upgrade.
        TestDatabase::exec(QStringLiteral(
            "CREATE TABLE ControleAcesso (id VARCHAR(50) PRIMARY KEY, nome VARCHAR(100), "
            "telefone VARCHAR(20), email VARCHAR(100), placa VARCHAR(20), modelo VARCHAR(50), "
            "data_entrada TIMESTAMP, data_saida TIMESTAMP, status VARCHAR(20), imagem BYTEA)"));
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-01-02 10:00:00")));
        const QString before = TestDatabase::contents();
        QVERIFY(TestDatabase::connect());
        QCOMPARE(TestDatabase::contents(), before);
        // The row from before the upgrade has to read false rather than null, so the new column's
        // default must reach existing rows too. The second row checks the same for an insert made
        // afterwards.
        QCOMPARE(TestDatabase::column(QStringLiteral("foto_expirada"), QStringLiteral("VIS-1")),
                 QVariant(false));
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-01-03 10:00:00")));
        QCOMPARE(TestDatabase::column(QStringLiteral("foto_expirada"), QStringLiteral("VIS-2")),
                 QVariant(false));
        QCOMPARE(TestDatabase::recordCount(), 2);
    }

    // A schema that a newer program made: the desk says so and writes nothing (not even its
    // first accounts), and an older set-up does not take it back.
    void newerSchemaIsLeftAlone()
    {
        // Sets up the current version first and then raises the stored number by one, so the
        // database differs from a normal one only in its version and in the missing accounts. With
        // Usuarios emptied, any seeding by the refused start would show up as rows.
        QVERIFY(TestDatabase::connect());
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE VersaoEsquema SET versao = :v, programa = '9.1.0'"),
            {{QStringLiteral(":v"), Schema::currentVersion + 1}}));
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Usuarios")));
        const QString text = QStringLiteral("Este banco de dados foi atualizado para uma versão "
                                            "mais nova do Zandrel (9.1.0). Atualize este "
                                            "computador.");
        // The click is queued before the start because a modal box blocks the call that opens it;
        // nothing after connectAsTheProgram could answer it.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(!connectAsTheProgram());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Versão Desatualizada"), text,
                        QMessageBox::Critical);
        {
            QSqlDatabase setUp = TestDatabase::openConnection(QStringLiteral("zt-older-setup"),
                                                              Settings::load().databaseName);
            QString error;
            // The set-up path must refuse as well, with the same text, but hands it back through
            // the error string instead of a box.
            QVERIFY(!Schema::upgrade(setUp, {}, &error));
            QCOMPARE(error, text);
            QSqlQuery query(setUp);
            // One row answers all three questions: the version and program name are as written
            // above, and the count of 0 shows that neither attempt added accounts.
            QVERIFY(query.exec(QStringLiteral("SELECT versao, programa, (SELECT count(*) FROM "
                                              "Usuarios) FROM VersaoEsquema")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), Schema::currentVersion + 1);
            QCOMPARE(query.value(1).toString(), QStringLiteral("9.1.0"));
            QCOMPARE(query.value(2).toInt(), 0);
            setUp.close();
        }
        // Stands outside the block so that setUp and query, which hold the connection, are gone by
        // now.
        QSqlDatabase::removeDatabase(QStringLiteral("zt-older-setup"));
        // The next case's start is not to meet it.
        TestDatabase::dropTables();
    }

    // A settings file that other accounts of the computer can read: the start says so, once,
    // and goes on.
    void readableSettingsFileIsToldOfAtTheStart()
    {
        // Nothing is dropped from the copy; only the read rights for group and others differ from
        // the default.
        const SettingsCopy copy({}, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
        QVERIFY(copy.isValid());
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // The start has to succeed although the box appears: the message is a warning and does not
        // stop the connection.
        QVERIFY(connectAsTheProgram());
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Atenção"),
                        QStringLiteral("O arquivo de configuração ") + copy.path() +
                            QStringLiteral(" pode ser lido por outros usuários deste computador."),
                        QMessageBox::Warning);
    }

    // init has removed the variable and the copy lacks the line, so neither source gives the
    // administrator's password. The start then warns, naming "admin", and still creates the
    // operator, which leaves one account.
    void missingInitialPasswordSkipsThatAccount()
    {
        // The suite's settings file without the administrator's initial password; an empty
        // variable would count as unset.
        const SettingsCopy copy(QStringLiteral("admin_password"));
        QVERIFY(copy.isValid());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"admin\"")));
        QVERIFY(TestDatabase::connect());
        const QList<StoredAccount> seeded = accounts();
        QCOMPARE(seeded.size(), 1);
        QCOMPARE(seeded[0].login, QStringLiteral("user"));
    }

    // Each row spoils one variable and names a part of the server's own message, which must reach
    // the user.
    void failedConnectionShowsTheServersError_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("wrong password")
            << QByteArray("ZANDREL_DB_PASSWORD") << QByteArray("not-the-password")
            << "password authentication failed";
        QTest::newRow("no such database") << QByteArray("ZANDREL_DB_NAME")
                                          << QByteArray("zt_missing_database") << "does not exist";
    }

    void failedConnectionShowsTheServersError()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, serverText);
        // qgetenv returns an empty array both for an unset and for an empty variable, so whether
        // it was set is remembered separately.
        const bool wasSet = qEnvironmentVariableIsSet(variable.constData());
        const QByteArray saved = qgetenv(variable.constData());
        qputenv(variable.constData(), value);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        const bool connected = connectAsTheProgram();
        // Put back before the first check, because a failing QVERIFY returns at once and would
        // leave the wrong value for the tests that follow.
        if (wasSet)
            qputenv(variable.constData(), saved);
        else
            qunsetenv(variable.constData());

        QVERIFY(!connected);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const auto &box = answerer.boxes.first();
        COMPARE_ERROR_BOX(box, QStringLiteral("Erro Crítico"),
                          QStringLiteral("Falha ao conectar no BD PostgreSQL:\n"), serverText);
        // Only the password must stay out of the box. The other row's value is a database name,
        // which the server's message may well quote.
        if (variable.endsWith("PASSWORD"))
            QVERIFY(!box.text.contains(QString::fromUtf8(value)));
        QVERIFY(box.parentTitle.isEmpty());
    }

    // The start sets the schema up on a session of its own while it opens the default
    // connection: no part of it may lean on the default connection, closed here.
    void schemaOnASessionOfItsOwn()
    {
        // This schema, seen on the default connection, is the reference for the one built below on
        // a separate session.
        QVERIFY(bootstrapSchema(Settings::load()));
        const QStringList onDefault = schemaOf(QSqlDatabase::database());
        // schemaOf gives a single entry when its query fails, and two equal errors would compare
        // as equal schemas. Asking for more than 20 entries rules that out.
        QVERIFY2(onDefault.size() > 20, qPrintable(onDefault.join(u'\n')));
        TestDatabase::dropTables();
        TestDatabase::disconnect();

        const QString name = QStringLiteral("zt-schema");
        {
            const QSqlDatabase own =
                TestDatabase::openConnection(name, Settings::load().databaseName);
            QVERIFY(own.isOpen());
            QString error;
            // A copy of a QSqlDatabase refers to the same connection. upgrade needs an object it
            // may change, and own is const.
            QSqlDatabase session = own;
            QVERIFY2(Schema::upgrade(session, {}, &error), qPrintable(error));
            QCOMPARE(schemaOf(own), onDefault);
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A desk whose login is no superuser, in a database of its own: it starts only on a schema
    // that the set-up made for this version, and says what to run on any other.
    void deskWaitsForTheSetUp_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("empty database") << "empty";
        QTest::newRow("earlier version's tables") << "earlier";
        QTest::newRow("set up") << "current";
    }

    // Goes through the three states of the database with the same role. In the first two the start
    // must refuse and create nothing; in the third it must connect with the role's few rights.
    void deskWaitsForTheSetUp()
    {
        QFETCH(QString, database);
        const QString name = QStringLiteral("zt_database_no_create");
        const QString role = QStringLiteral("zt_database_no_create");
        // Hex digits only: DDL takes no bound values, so it is written into the statement.
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        // Clears what an interrupted run may have left. FORCE ends sessions still open on the
        // database, and the database goes before the role because a role cannot be dropped while
        // objects or grants refer to it.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE DATABASE %1").arg(name)));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)));

        // Whatever happens below, the next test finds this program's own database and role.
        struct Restore {
            QString database, role;
            // An empty optional stands for a variable that was not set, so it is removed again
            // rather than set to an empty value.
            QList<std::pair<const char *, std::optional<QByteArray>>> saved;
            // Runs on every way out of the test, including the return inside a failed QVERIFY.
            ~Restore()
            {
                // The variables come first: connect reads them, and the role under test could not
                // drop the database or itself.
                for (const auto &[name, value] : saved) {
                    if (value)
                        qputenv(name, *value);
                    else
                        qunsetenv(name);
                }
                if (!TestDatabase::connect())
                    return;
                TestDatabase::exec(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
                // Removes the grants the role still has in the connected database, as DROP ROLE is
                // refused while any remain.
                TestDatabase::exec(QStringLiteral("DROP OWNED BY %1").arg(role));
                TestDatabase::exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            }
        } restore{name, role, {}};
        // Saved before the first of the three is changed below.
        for (const char *variable : {"ZANDREL_DB_NAME", "ZANDREL_DB_USER", "ZANDREL_DB_PASSWORD"})
            restore.saved.append({variable, qEnvironmentVariableIsSet(variable)
                                                ? std::optional<QByteArray>(qgetenv(variable))
                                                : std::nullopt});

        // Only the database name changes for now. The login stays the suite's until the schema is
        // made, since the set-up needs more rights than the role has.
        qputenv("ZANDREL_DB_NAME", name.toUtf8());
        if (database != QLatin1String("empty")) {
            // Made by the server's administrator: as an earlier version's start left it, opened
            // to the role, or by this version's set-up with the role as a desk.
            QVERIFY(TestDatabase::openConnection(QStringLiteral("zt-setup"), name).isOpen());
            {
                QSqlDatabase setUp = QSqlDatabase::database(QStringLiteral("zt-setup"));
                QString error;
                if (database == QLatin1String("earlier")) {
                    QVERIFY2(createSchema(setUp, &error), qPrintable(error));
                    // With the tables open to the role, the refusal expected below does not come
                    // from missing rights on them but from the state of the schema.
                    QSqlQuery grant(setUp);
                    QVERIFY(
                        grant.exec(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1")
                                       .arg(role)));
                } else {
                    QVERIFY2(Schema::upgrade(setUp, {role}, &error), qPrintable(error));
                }
                setUp.close();
            }
            // The connection is dropped by name after the block, once setUp and grant no longer
            // hold it.
            QSqlDatabase::removeDatabase(QStringLiteral("zt-setup"));
        }
        // From here on the start logs in as the role, with the password it was created with.
        qputenv("ZANDREL_DB_USER", role.toUtf8());
        qputenv("ZANDREL_DB_PASSWORD", password.toUtf8());
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        const bool connected = connectAsTheProgram();

        if (database == QLatin1String("current")) {
            QVERIFY(connected);
            // Confirms that the session really is the role's; a start that fell back to the
            // suite's login would make the checks of its rights meaningless.
            QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT current_user")).toString(), role);
            // The desk's own login reads the version and nothing else: the set-up seeds.
            QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT zandrel_versao()")).toInt(),
                     Schema::currentVersion);
            QSqlQuery accounts;
            QVERIFY(!accounts.exec(QStringLiteral("SELECT COUNT(*) FROM Usuarios")));
            // 42501 is PostgreSQL's code for insufficient privilege, which tells a refused read
            // from a missing table.
            QCOMPARE(accounts.lastError().nativeErrorCode(), QStringLiteral("42501"));
            // The queued click is still waiting, so no box was opened during the successful start.
            QCOMPARE(answerer.pending(), 1);
            QVERIFY(answerer.boxes.isEmpty());
            return;
        }
        QVERIFY(!connected);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Erro Crítico"),
                        QStringLiteral("O banco de dados precisa ser atualizado pelo "
                                       "administrador do servidor: Zandrel --upgrade-schema"),
                        QMessageBox::Critical);
        QVERIFY(answerer.boxes.first().parentTitle.isEmpty());
        // Nothing was created, in an empty database or beside the earlier tables.
        {
            // Counts the tables over a new connection to the database under test, as the refused
            // start left none to use.
            QSqlDatabase check = TestDatabase::openConnection(QStringLiteral("zt-check"), name);
            QSqlQuery tables(check);
            QVERIFY(tables.exec(
                QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")));
            QVERIFY(tables.next());
            // The 5 are the tables createSchema made for the "earlier" row. A start that added one
            // before refusing would give 6, or 1 in the empty database.
            QCOMPARE(tables.value(0).toInt(), database == QLatin1String("empty") ? 0 : 5);
            check.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-check"));
    }
};

// The program's start opens real message boxes, so this test needs the full application object,
// not the one without a GUI.
QTEST_MAIN(TestDatabaseBootstrap)
#include "tst_database.moc"
