#include "AuditRows.h"

#include "TestDatabase.h"

#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// The whole row leaves out the event's number, moment and digests: their digits hold any short
// number by chance (four given digits are among the 128 of the two digests in about one event in
// five hundred), and none of them can carry a text of the event.
const QString allRows = QStringLiteral(
    "SELECT id, momento, operador, estacao, acao, registro, antes::text, depois::text, "
    "hash_anterior, hash, (to_jsonb(a) - 'id' - 'momento' - 'hash_anterior' - 'hash')::text "
    "FROM Auditoria a ORDER BY id");

const QString fillEvents = QStringLiteral(
    "INSERT INTO Auditoria (operador, estacao, acao, registro, antes, depois) "
    "SELECT (ARRAY['admin', 'user', 'porteiro'])[g % 3 + 1], 'guarita-' || (g % 2), "
    "CASE WHEN g % 5 = 0 THEN 'login_recusado' ELSE 'registro_alterado' END, '#TX-' || g, "
    "jsonb_build_object('placa', 'AAA' || g), jsonb_build_object('placa', 'BBB' || g) "
    "FROM generate_series(1, :n) AS g ORDER BY g");

// Row by row in number order: the new time, the previous row's hash, then the row's own hash,
// over the same content as the server's chain (written out here rather than taken from the
// program).
const QString rechain = QStringLiteral(
    "DO $$ DECLARE r RECORD; previous TEXT := NULL; BEGIN "
    "FOR r IN SELECT id FROM Auditoria ORDER BY id LOOP "
    "UPDATE Auditoria SET momento = timestamptz '%1' + (id - 1) * interval '%2 seconds', "
    "hash_anterior = previous WHERE id = r.id; "
    "UPDATE Auditoria SET hash = encode(sha256(convert_to(jsonb_build_array(id, "
    "to_char(momento AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), operador, "
    "estacao, acao, registro, antes, depois, hash_anterior)::text, 'UTF8')), 'hex') "
    "WHERE id = r.id RETURNING hash INTO previous; "
    "END LOOP; END $$");

QJsonObject objectOf(const QVariant &json)
{
    return QJsonDocument::fromJson(json.toString().toUtf8()).object();
}

} // namespace

QJsonObject AuditRow::before() const
{
    return objectOf(antes);
}

QJsonObject AuditRow::after() const
{
    return objectOf(depois);
}

namespace AuditRows {

QList<AuditRow> all()
{
    QList<AuditRow> rows;
    QSqlQuery query;
    if (!query.exec(allRows))
        return rows;
    while (query.next()) {
        AuditRow row;
        row.id = query.value(0).toLongLong();
        row.momento = query.value(1).toDateTime();
        row.operador = query.value(2).toString();
        row.estacao = query.value(3).toString();
        row.acao = query.value(4).toString();
        row.registro = query.value(5);
        row.antes = query.value(6);
        row.depois = query.value(7);
        row.hashAnterior = query.value(8);
        row.hash = query.value(9).toString();
        row.wholeRow = query.value(10).toString();
        rows << row;
    }
    return rows;
}

AuditRow last()
{
    const QList<AuditRow> rows = all();
    return rows.isEmpty() ? AuditRow() : rows.last();
}

int count(const QString &action)
{
    if (action.isEmpty())
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Auditoria")).toInt();
    return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Auditoria WHERE acao = :a"),
                                {{QStringLiteral(":a"), action}})
        .toInt();
}

bool fill(int count)
{
    return TestDatabase::exec(fillEvents, {{QStringLiteral(":n"), count}});
}

bool tamper(const QString &sql)
{
    const bool off = TestDatabase::exec(
        QStringLiteral("ALTER TABLE Auditoria DISABLE TRIGGER auditoria_somente_insercao"));
    const bool done = off && TestDatabase::exec(sql);
    const bool on = TestDatabase::exec(
        QStringLiteral("ALTER TABLE Auditoria ENABLE ALWAYS TRIGGER auditoria_somente_insercao"));
    return done && on;
}

bool retime(const QDateTime &first, int secondsApart)
{
    // Both values are the test's own; a DO block takes no parameters.
    return tamper(rechain.arg(first.toUTC().toString(Qt::ISODate)).arg(secondsApart));
}

void failAppendsOf(const QString &action)
{
    // The action is the test's own constant.
    TestDatabase::exec(
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION falha_injetada() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN IF NEW.acao = '%1' THEN RAISE EXCEPTION 'falha injetada'; END IF; RETURN NEW; "
            "END $$")
            .arg(action));
    // Named to fire after the chain trigger: triggers of one kind fire in name order.
    TestDatabase::exec(QStringLiteral("CREATE OR REPLACE TRIGGER zz_falha_injetada BEFORE INSERT "
                                      "ON Auditoria FOR EACH ROW EXECUTE FUNCTION "
                                      "falha_injetada()"));
}

void stopFailingAppends()
{
    TestDatabase::exec(QStringLiteral("DROP TRIGGER IF EXISTS zz_falha_injetada ON Auditoria"));
}

} // namespace AuditRows
