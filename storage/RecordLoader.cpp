#include "storage/RecordLoader.h"

#include "storage/Connection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <array>
#include <cstring>
#include <future>
#include <libpq-fe.h>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The number of rows as the server last counted them: the list's size without reading the
// table twice. A list that turns out longer grows, moving its records as bytes.
const char *const estimateRows =
    "SELECT reltuples::bigint FROM pg_class WHERE oid = CAST('controleacesso' AS regclass)";
// The date-times as the server's text under DateStyle ISO: exact, and the cheapest form to
// read. The order is total (the id decides between equal times) and served by the index of
// RecordIndexes.cpp; the table's columns are named, so the rows are sorted by the timestamp.
// One statement, its rows taken one at a time as they come (libpq's single-row mode): the
// client library never holds the whole table, and the server sends without waiting, which a
// cursor's batches make it do between every two.
const char *const selectRows =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status FROM ControleAcesso "
    "ORDER BY ControleAcesso.data_entrada DESC, ControleAcesso.id COLLATE \"C\" DESC";

// Rows handed to the converting thread at a time.
constexpr size_t rowsPerBatch = 4096;

// Records for which the list keeps room before its first one.
constexpr qsizetype roomBefore = 4096;

const char *const columnNames[] = {"id",     "nome",         "telefone",   "email", "placa",
                                   "modelo", "data_entrada", "data_saida", "status"};
constexpr int columnCount = 9;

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

// Values of rows copied out of libpq's one-row results, so that each result is freed at once
// and its memory serves the next: results held until a batch is converted cost more to take in.
class RowBatch {
public:
    // False when a column is missing from the result.
    bool add(const PGresult *result)
    {
        if (!located) {
            for (int c = 0; c < columnCount; ++c) {
                col[size_t(c)] = PQfnumber(result, columnNames[c]);
                if (col[size_t(c)] < 0)
                    return false;
            }
            located = true;
        }
        const int count = PQntuples(result);
        for (int row = 0; row < count; ++row) {
            for (const int column : col) {
                const char *value = PQgetvalue(result, row, column);
                bytes.insert(bytes.end(), value, value + PQgetlength(result, row, column));
                ends.push_back(bytes.size());
            }
        }
        return true;
    }
    size_t rows() const { return ends.size() / columnCount; }
    void clear()
    {
        bytes.clear();
        ends.clear();
    }
    // The value of a column (in the order of columnNames) of a row of the batch.
    std::pair<const char *, int> value(size_t row, int column) const
    {
        const size_t index = row * columnCount + size_t(column);
        const size_t start = index == 0 ? 0 : ends[index - 1];
        return {bytes.data() + start, int(ends[index] - start)};
    }

private:
    // The columns' numbers in the results, the same in all of them.
    std::array<int, columnCount> col{};
    bool located = false;
    std::vector<char> bytes;
    std::vector<size_t> ends;
};

// The rows of a batch appended to the list.
void convertRows(const RowBatch &batch, QList<AccessRecord> *records, SharedTexts &statuses,
                 SharedTexts &models)
{
    const auto text = [&batch](size_t row, int column) {
        const auto [value, length] = batch.value(row, column);
        return length == 0 ? QString() : QString::fromUtf8(value, length);
    };
    const auto shared = [&batch](size_t row, int column, SharedTexts &pool) {
        const auto [value, length] = batch.value(row, column);
        return length == 0 ? QString() : pool.get(value, length);
    };
    const size_t count = batch.rows();
    for (size_t row = 0; row < count; ++row) {
        AccessRecord &rec = records->emplace_back();
        rec.id = text(row, 0);
        rec.nome = text(row, 1);
        rec.telefone = text(row, 2);
        rec.email = text(row, 3);
        rec.placa = text(row, 4);
        rec.modelo = shared(row, 5, models);
        rec.data_entrada = text(row, 6);
        rec.data_saida = text(row, 7);
        rec.status = shared(row, 8, statuses);
    }
}

QString errorOf(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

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
    if (!PQsendQuery(conn, selectRows)) {
        *error = errorOf(conn);
        return false;
    }
    PQsetSingleRowMode(conn);

    // Two things at once: the client library takes in the next rows while a second thread turns
    // the last batch into records and frees its results. Allocating the texts (and, the first
    // time, the memory under them) costs as much as the fetch itself.
    SharedTexts statuses;
    SharedTexts models;
    std::future<void> conversion;
    RowBatch batch;
    RowBatch converting;
    const auto handOver = [&] {
        // The list is the second thread's alone until its conversion ends.
        if (conversion.valid())
            conversion.get();
        converting.clear();
        if (batch.rows() == 0)
            return;
        std::swap(converting, batch);
        try {
            conversion = std::async(std::launch::async, convertRows, std::cref(converting), records,
                                    std::ref(statuses), std::ref(models));
        } catch (const std::system_error &) {
            // No thread to spare: the batch is converted here, before the next rows are taken.
            convertRows(converting, records, statuses, models);
        }
    };

    QString failure;
    bool columnsFound = true;
    // Every result up to the last, also after an error, so that the connection is free again.
    while (PGresult *next = PQgetResult(conn)) {
        const Result result(next);
        const ExecStatusType status = PQresultStatus(next);
        // The rows' end comes as an empty result of all rows.
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            if (columnsFound && PQntuples(next) > 0)
                columnsFound = batch.add(next);
        } else if (failure.isEmpty()) {
            failure = QString::fromUtf8(PQresultErrorMessage(next)).trimmed();
            if (failure.isEmpty())
                failure = errorOf(conn);
        }
        if (batch.rows() >= rowsPerBatch)
            handOver();
    }
    handOver();
    handOver();
    records->remove(0, roomBefore);
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    if (!columnsFound) {
        *error = QStringLiteral("coluna ausente no resultado");
        return false;
    }
    return true;
}

} // namespace

namespace RecordLoader {

bool fetchAll(QList<AccessRecord> *records, QString *error)
{
    records->clear();
    PGconn *conn = Connection::libpqHandle(QSqlDatabase::database());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        *error = conn ? errorOf(conn) : QStringLiteral("sem conexão com o PostgreSQL");
        return false;
    }
    // One statement, also inside a transaction of the caller's; the connection must not be
    // busy with another statement.
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS) {
        *error = QStringLiteral("conexão ocupada com outro comando");
        return false;
    }
    const bool read = readRows(conn, records, error);
    if (!read)
        records->clear();
    return read;
}

} // namespace RecordLoader
