#include "database/PreparedStatement.h"

#include "database/Connection.h"

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>

#include <libpq-fe.h>
#include <vector>

namespace {

// The first server version that can be asked for a generic plan.
constexpr int genericPlansFrom = 120000;
const char *const askGenericPlan = "SET LOCAL plan_cache_mode = force_generic_plan";

// The connections, by libpq handle and server process, that each statement name is prepared
// on: a connection opened anew, at the same address or not, has none prepared.
struct PreparedOn {
    PGconn *connection = nullptr;
    int backend = 0;
    bool operator==(const PreparedOn &other) const
    {
        return connection == other.connection && backend == other.backend;
    }
};
QHash<QByteArray, QList<PreparedOn>> &preparedOn()
{
    static QHash<QByteArray, QList<PreparedOn>> prepared;
    return prepared;
}
QMutex preparedLock;

// As the driver words a failed statement, so that the operator reads the same whichever way a
// statement ran; the SQLSTATE is the native code.
QSqlError statementError(PGconn *connection, const PGresult *result)
{
    QString message = QString::fromUtf8(PQerrorMessage(connection));
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    if (!code.isEmpty())
        message += QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message,
                     QSqlError::StatementError, code);
}

bool isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString().isNull();
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return value.toByteArray().isNull();
    return false;
}

bool isPlaceholderStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isPlaceholderPart(char c)
{
    return isPlaceholderStart(c) || (c >= '0' && c <= '9');
}

} // namespace

struct PreparedStatement::Result {
    PGresult *rows = nullptr;
    ~Result() { PQclear(rows); }
};

PreparedStatement::PreparedStatement(const char *name, const char *sql)
    : name(name)
    , result(std::make_unique<Result>())
{
    // Each ":name" becomes "$n", a number of its own for each place, as the driver does: the
    // server deduces each one's type from its place alone. "::type" is a cast, and the texts of
    // these statements hold no colon in a literal.
    for (const char *c = sql; *c; ++c) {
        if (*c == ':' && c[1] == ':') {
            positionalSql += "::";
            ++c;
            continue;
        }
        if (*c != ':' || !isPlaceholderStart(c[1])) {
            positionalSql += *c;
            continue;
        }
        const char *end = c + 1;
        while (isPlaceholderPart(*end))
            ++end;
        names << QString::fromLatin1(c, end - c);
        positionalSql += '$' + QByteArray::number(names.size());
        c = end - 1;
    }
    values.resize(names.size());
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::bindValue(const QString &placeholder, const QVariant &value)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == placeholder)
            values[i] = value;
    }
}

bool PreparedStatement::exec(QSqlDatabase &db, bool generic, QSqlError *error)
{
    PQclear(result->rows);
    result->rows = nullptr;
    PGconn *connection = Connection::libpqHandle(db);
    if (!connection) {
        *error = QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString(),
                           QSqlError::ConnectionError);
        return false;
    }

    const PreparedOn here{connection, PQbackendPID(connection)};
    {
        // A libpq connection serves one thread at a time, but the record of them is shared.
        QMutexLocker locked(&preparedLock);
        QList<PreparedOn> &prepared = preparedOn()[QByteArray(name)];
        if (!prepared.contains(here)) {
            PGresult *made = PQprepare(connection, name, positionalSql.constData(), 0, nullptr);
            const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
            if (!ok)
                *error = statementError(connection, made);
            PQclear(made);
            if (!ok)
                return false;
            // Those of connections closed since are forgotten: a handle's address may come again.
            prepared.removeIf(
                [connection](const PreparedOn &on) { return on.connection == connection; });
            prepared << here;
        }
    }

    // For this transaction only: the session keeps the server's own choice for every other
    // statement.
    if (generic && PQserverVersion(connection) >= genericPlansFrom) {
        PGresult *set = PQexec(connection, askGenericPlan);
        const bool ok = PQresultStatus(set) == PGRES_COMMAND_OK;
        if (!ok)
            *error = statementError(connection, set);
        PQclear(set);
        if (!ok)
            return false;
    }

    std::vector<QByteArray> texts(size_t(values.size()));
    std::vector<const char *> pointers(size_t(values.size()), nullptr);
    std::vector<int> lengths(size_t(values.size()), 0);
    std::vector<int> formats(size_t(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (isNull(value))
            continue;
        const size_t at = size_t(i);
        if (value.metaType() == QMetaType::fromType<QByteArray>()) {
            texts[at] = value.toByteArray();
            formats[at] = 1;
        } else if (value.metaType() == QMetaType::fromType<bool>()) {
            texts[at] = value.toBool() ? "true" : "false";
        } else {
            texts[at] = value.toString().toUtf8();
        }
        // An empty value is not NULL.
        pointers[at] = texts[at].isNull() ? "" : texts[at].constData();
        lengths[at] = int(texts[at].size());
    }
    result->rows = PQexecPrepared(connection, name, int(values.size()), pointers.data(),
                                  lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result->rows);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return true;
    *error = statementError(connection, result->rows);
    PQclear(result->rows);
    result->rows = nullptr;
    return false;
}

int PreparedStatement::rows() const
{
    return result->rows ? PQntuples(result->rows) : 0;
}

QString PreparedStatement::text(int row, const char *column) const
{
    if (!result->rows || row < 0 || row >= rows())
        return {};
    const int field = PQfnumber(result->rows, column);
    if (field < 0 || PQgetisnull(result->rows, row, field))
        return {};
    return QString::fromUtf8(PQgetvalue(result->rows, row, field),
                             PQgetlength(result->rows, row, field));
}
