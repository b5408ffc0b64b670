#include "storage/RecordLoader.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <array>
#include <cstring>
#include <future>
#include <libpq-fe.h>
#include <utility>

namespace {

// A cursor lives in a transaction.
const char *const beginRead = "BEGIN READ ONLY";
// The number of rows as the server last counted them: the list's size without reading the
// table twice. A list that turns out longer grows, moving its records as bytes.
const char *const estimateRows =
    "SELECT reltuples::bigint FROM pg_class WHERE oid = CAST('controleacesso' AS regclass)";
// The date-times as the server's text under DateStyle ISO: exact, and the cheapest form to
// read. The order is total (the id decides between equal times) and served by the index of
// RecordIndexes.cpp; the table's columns are named, so the rows are sorted by the timestamp.
const char *const declareRows =
    "DECLARE zandrel_load NO SCROLL CURSOR FOR SELECT id, nome, telefone, email, placa, modelo, "
    "data_entrada::text AS data_entrada, data_saida::text AS data_saida, status "
    "FROM ControleAcesso "
    "ORDER BY ControleAcesso.data_entrada DESC, ControleAcesso.id COLLATE \"C\" DESC";
// In batches, so that the client library never holds the whole table at once.
const char *const fetchBatch = "FETCH FORWARD 5000 FROM zandrel_load";
const char *const closeRows = "CLOSE zandrel_load";
const char *const endRead = "COMMIT";
const char *const abandonRead = "ROLLBACK";

// Records for which the list keeps room before its first one.
constexpr qsizetype roomBefore = 4096;

const char *const columnNames[] = {"id",     "nome",         "telefone",   "email", "placa",
                                   "modelo", "data_entrada", "data_saida", "status"};
constexpr int columnCount = 9;

PGconn *connectionHandle()
{
    const QVariant handle = QSqlDatabase::database().driver()->handle();
    // The driver's type name is that of the struct behind the PGconn typedef.
    if (!handle.isValid() || (std::strcmp(handle.typeName(), "pg_conn*") != 0 &&
                              std::strcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A result that clears itself.
class Result {
public:
    explicit Result(PGresult *result = nullptr)
        : result(result)
    {
    }
    Result(PGconn *conn, const char *sql)
        : result(PQexec(conn, sql))
    {
    }
    ~Result() { PQclear(result); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    Result(Result &&other) noexcept
        : result(std::exchange(other.result, nullptr))
    {
    }
    Result &operator=(Result &&other) noexcept
    {
        std::swap(result, other.result);
        return *this;
    }

    // The result of the statement sent last, once the connection is free again.
    static PGresult *take(PGconn *conn)
    {
        PGresult *first = PQgetResult(conn);
        while (PGresult *more = PQgetResult(conn))
            PQclear(more);
        return first;
    }
    void reset(PGresult *next)
    {
        PQclear(result);
        result = next;
    }

    bool ok(ExecStatusType expected) const { return PQresultStatus(result) == expected; }
    PGresult *get() const { return result; }

private:
    PGresult *result;
};

// Values that repeat from row to row (a status, a car model) share one string.
class SharedTexts {
public:
    QString get(const char *value, int length)
    {
        for (Entry &entry : entries) {
            if (entry.bytes.size() == length &&
                std::memcmp(entry.bytes.constData(), value, size_t(length)) == 0)
                return entry.text;
        }
        Entry &entry = entries[next];
        next = (next + 1) % entries.size();
        entry.bytes = QByteArray(value, length);
        entry.text = QString::fromUtf8(value, length);
        return entry.text;
    }

private:
    struct Entry {
        QByteArray bytes;
        QString text;
    };
    std::array<Entry, 8> entries;
    size_t next = 0;
};

// The records of one batch appended to the list; false when a column is missing.
bool convertRows(PGresult *rows, QList<AccessRecord> *records, SharedTexts &statuses,
                 SharedTexts &models)
{
    std::array<int, columnCount> col{};
    for (int c = 0; c < columnCount; ++c) {
        col[size_t(c)] = PQfnumber(rows, columnNames[c]);
        if (col[size_t(c)] < 0)
            return false;
    }
    const auto text = [rows](int row, int column) {
        const int length = PQgetlength(rows, row, column);
        return length == 0 ? QString() : QString::fromUtf8(PQgetvalue(rows, row, column), length);
    };
    const auto shared = [rows](int row, int column, SharedTexts &pool) {
        const int length = PQgetlength(rows, row, column);
        return length == 0 ? QString() : pool.get(PQgetvalue(rows, row, column), length);
    };
    const int count = PQntuples(rows);
    for (int row = 0; row < count; ++row) {
        AccessRecord &rec = records->emplace_back();
        rec.id = text(row, col[0]);
        rec.nome = text(row, col[1]);
        rec.telefone = text(row, col[2]);
        rec.email = text(row, col[3]);
        rec.placa = text(row, col[4]);
        rec.modelo = shared(row, col[5], models);
        rec.data_entrada = text(row, col[6]);
        rec.data_saida = text(row, col[7]);
        rec.status = shared(row, col[8], statuses);
    }
    return true;
}

QString errorOf(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// The rows, inside a transaction that the caller opened and ends.
bool readRows(PGconn *conn, QList<AccessRecord> *records, QString *error)
{
    {
        const Result estimate(conn, estimateRows);
        if (!estimate.ok(PGRES_TUPLES_OK)) {
            *error = errorOf(conn);
            return false;
        }
        const qsizetype rows =
            PQntuples(estimate.get()) == 1
                ? qsizetype(std::strtoll(PQgetvalue(estimate.get(), 0, 0), nullptr, 10))
                : 0;
        // Room before the first record for the visits registered next (RecordListEditor): the
        // first records are removed at the end, which leaves their room free.
        records->reserve(roomBefore + qMax<qsizetype>(rows, 0));
        records->resize(roomBefore);
    }
    const Result declared(conn, declareRows);
    if (!declared.ok(PGRES_COMMAND_OK)) {
        *error = errorOf(conn);
        return false;
    }
    SharedTexts statuses;
    SharedTexts models;
    // Three things at once: the server reads the next batch and the client library takes it in
    // while a second thread turns the last one into records. Allocating the texts (and, the
    // first time, the memory under them) costs as much as the fetch itself.
    if (!PQsendQuery(conn, fetchBatch)) {
        *error = errorOf(conn);
        return false;
    }
    Result batch(Result::take(conn));
    while (batch.ok(PGRES_TUPLES_OK) && PQntuples(batch.get()) > 0) {
        const bool sent = PQsendQuery(conn, fetchBatch);
        const Result converting(std::move(batch));
        // The list is the second thread's alone until the conversion ends.
        std::future<bool> conversion = std::async(std::launch::async, convertRows, converting.get(),
                                                  records, std::ref(statuses), std::ref(models));
        if (sent)
            batch = Result(Result::take(conn));
        if (!conversion.get()) {
            *error = QStringLiteral("coluna ausente no resultado");
            return false;
        }
        if (!sent) {
            *error = errorOf(conn);
            return false;
        }
    }
    records->remove(0, roomBefore);
    if (!batch.ok(PGRES_TUPLES_OK)) {
        *error = errorOf(conn);
        return false;
    }
    const Result closed(conn, closeRows);
    if (!closed.ok(PGRES_COMMAND_OK)) {
        *error = errorOf(conn);
        return false;
    }
    return true;
}

} // namespace

namespace RecordLoader {

bool fetchAll(QList<AccessRecord> *records, QString *error)
{
    records->clear();
    PGconn *conn = connectionHandle();
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        *error = conn ? errorOf(conn) : QStringLiteral("sem conexão com o PostgreSQL");
        return false;
    }
    // Inside a transaction of the caller's the rows are read in it; the connection must not be
    // busy with another statement.
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS) {
        *error = QStringLiteral("conexão ocupada com outro comando");
        return false;
    }
    const bool ownTransaction = state == PQTRANS_IDLE;
    if (ownTransaction) {
        const Result begun(conn, beginRead);
        if (!begun.ok(PGRES_COMMAND_OK)) {
            *error = errorOf(conn);
            return false;
        }
    }
    bool read = readRows(conn, records, error);
    if (ownTransaction) {
        const Result ended(conn, read ? endRead : abandonRead);
        if (read && !ended.ok(PGRES_COMMAND_OK)) {
            *error = errorOf(conn);
            read = false;
        }
    }
    if (!read)
        records->clear();
    return read;
}

} // namespace RecordLoader
