#include "storage/RecordLoader.h"

#include "database/SqlStatement.h"

#include "database/Connection.h"

#include <QFuture>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QThread>
#include <QVariant>
#include <QtConcurrent>

#include <array>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The number of rows as the server last counted them: the list's size without reading the
// table twice. A list that turns out longer grows, moving its records as bytes.
const char *const estimateRowCount =
    "SELECT reltuples::bigint FROM pg_class WHERE oid = CAST('controleacesso' AS regclass)";
// The date-times as the server's text under DateStyle ISO: exact, and the cheapest form to
// read. The order is total (the id decides between equal times) and served by the index of
// RecordIndexes.cpp; the table's columns are named, so the rows are sorted by the timestamp.
// Each statement's rows are taken one at a time as they come (libpq's single-row mode): the
// client library never holds the whole table, and the server sends without waiting, which a
// cursor's batches make it do between every two.
const char *const recordColumns =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, documento, unidade, autorizado_por, autorizacao "
    "FROM ControleAcesso";
// The units as shown, read apart: a million visits name a few thousand units, each shown by one
// shared string.
const char *const unitTexts = "SELECT id, zandrel_unidade_nome(bloco, numero) FROM Unidades";
const char *const recordOrder =
    " ORDER BY ControleAcesso.data_entrada DESC, ControleAcesso.id COLLATE \"C\" DESC";

// A large table is read in parts by several sessions at once, each part a range of entry times
// in the same order, the parts one after the other in the list. The sessions read one snapshot
// (exported by the default connection's transaction), so the parts together are exactly one
// read of the table. The ranges split the planner's histogram of the entry times; a range
// holds every row of its times, so no two parts share a time and no row falls between them.
const char *const beginReadOnly = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
const char *const exportSnapshot = "SELECT pg_export_snapshot()";
const char *const commitRead = "COMMIT";
const char *const rollbackRead = "ROLLBACK";
const char *const entryBounds =
    "SELECT CAST(d.b AS text) FROM (SELECT DISTINCT "
    "unnest(CAST(CAST(histogram_bounds AS text) AS TIMESTAMP[])) AS b FROM pg_stats "
    "WHERE attname = 'data_entrada' AND to_regclass(quote_ident(schemaname) || '.' || "
    "quote_ident(tablename)) = CAST('controleacesso' AS regclass)) d ORDER BY d.b DESC";
// NULL entries come first in the order; read apart, so that every range is one scan of the index.
const char *const nullEntries = "data_entrada IS NULL";
const char *const fromBound = "data_entrada >= CAST($1 AS TIMESTAMP)";
const char *const betweenBounds =
    "data_entrada < CAST($1 AS TIMESTAMP) AND data_entrada >= CAST($2 AS TIMESTAMP)";
const char *const beforeBound = "data_entrada < CAST($1 AS TIMESTAMP)";

// Rows a part is worth a session for, and the most parts.
constexpr qsizetype rowsPerPart = 50000;
constexpr int maxParts = 4;

// Rows handed to the conversion at a time.
constexpr size_t rowsPerBatch = 4096;

// Records for which the list keeps room before its first one.
constexpr qsizetype roomBefore = 4096;

const char *const columnNames[] = {"id",      "nome",           "telefone",   "email",  "placa",
                                   "modelo",  "data_entrada",   "data_saida", "status", "documento",
                                   "unidade", "autorizado_por", "autorizacao"};
constexpr int columnCount = 13;

using UnitTexts = QHash<int, QString>;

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

// What a read tells as it goes: the rows taken, and the newest screen once the list holds it.
class Report {
public:
    explicit Report(RecordLoader::Progress *progress)
        : progress(progress)
    {
    }
    // The units as shown, read before the rows; a unit made after that read is missing, and
    // marked so to be read again at the end.
    UnitTexts units;
    std::atomic<bool> unitMissing{false};
    // From the threads that convert.
    void rows(qsizetype count)
    {
        if (progress)
            progress->reached.fetch_add(count);
    }
    // A read of the whole list again starts the count again.
    void restart()
    {
        if (progress)
            progress->reached.store(0);
    }
    bool stopped() const { return progress && progress->stop.load(); }
    void expect(qsizetype rows)
    {
        if (progress)
            progress->expected.store(rows);
    }
    // The list holds the read's records from `from` on: the first screen goes out once it holds
    // that many, or when the read ended with fewer. On the thread that reads the newest part.
    void screen(const QList<AccessRecord> &list, qsizetype from, bool ended)
    {
        if (sent || !progress || !progress->first || from < 0)
            return;
        const qsizetype held = list.size() - from;
        if (held < progress->firstCount && !ended)
            return;
        sent = true;
        progress->first(list.mid(from, qMin(held, progress->firstCount)));
    }

private:
    RecordLoader::Progress *const progress;
    bool sent = false;
};

// The texts of a batch in one block of the heap, each record's text a string that shares it: a
// million records' texts are a few hundred blocks instead of seven million allocations, each with
// a header and a chunk of the heap of its own. A string changed later detaches as any shared
// string does; one kept after its list went keeps its block.
class TextBlock {
public:
    // Room for texts of `bytes` bytes of UTF-8 in all, `count` of them.
    TextBlock(qsizetype bytes, qsizetype count)
        : block(bytes + count, Qt::Uninitialized)
        , next(block.data())
    {
    }

    QString add(const char *utf8, int length)
    {
        if (length == 0)
            return QString();
        decoder.resetState();
        QChar *const start = next;
        QChar *const end = decoder.appendToBuffer(start, QByteArrayView(utf8, length));
        // Ended by a zero, as every string of the toolkit's own.
        *end = QChar(0);
        next = end + 1;
        QString::DataPointer &shared = block.data_ptr();
        shared.d_ptr()->ref();
        return QString(
            QString::DataPointer(shared.d_ptr(), reinterpret_cast<char16_t *>(start), end - start));
    }

private:
    QString block;
    QChar *next;
    QStringDecoder decoder{QStringDecoder::Utf8};
};

// The columns whose texts each record holds of its own.
constexpr int ownTexts[] = {0, 1, 2, 3, 4, 6, 7, 9, 11};

// A batch's values are not ended by a zero; NULL and empty are 0.
int idOf(const std::pair<const char *, int> &value)
{
    return QByteArrayView(value.first, value.second).toInt();
}

// The rows of a batch appended to the list.
void convertRows(const RowBatch &batch, QList<AccessRecord> *records, SharedTexts &statuses,
                 SharedTexts &models, Report *report)
{
    const size_t count = batch.rows();
    qsizetype bytes = 0;
    for (size_t row = 0; row < count; ++row) {
        for (const int column : ownTexts)
            bytes += batch.value(row, column).second;
    }
    TextBlock texts(bytes, qsizetype(count) * qsizetype(std::size(ownTexts)));
    const auto text = [&batch, &texts](size_t row, int column) {
        const auto [value, length] = batch.value(row, column);
        return texts.add(value, length);
    };
    const auto shared = [&batch](size_t row, int column, SharedTexts &pool) {
        const auto [value, length] = batch.value(row, column);
        return length == 0 ? QString() : pool.get(value, length);
    };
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
        rec.documento = text(row, 9);
        rec.autorizado_por = text(row, 11);
        rec.autorizacao = idOf(batch.value(row, 12));
        rec.unidade = idOf(batch.value(row, 10));
        if (rec.unidade != 0 && report) {
            const auto unit = report->units.constFind(rec.unidade);
            if (unit != report->units.cend())
                rec.destino = *unit;
            else
                report->unitMissing.store(true);
        }
    }
    if (report)
        report->rows(qsizetype(count));
}

QString errorOf(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// The number of rows as the server last counted them; 0 when it never did.
bool estimateRows(PGconn *conn, qsizetype *rows, QString *error)
{
    const Result estimate(conn, estimateRowCount);
    if (!estimate.ok(PGRES_TUPLES_OK)) {
        *error = errorOf(conn);
        return false;
    }
    *rows = PQntuples(estimate.get()) == 1
                ? qMax<qsizetype>(std::strtoll(PQgetvalue(estimate.get(), 0, 0), nullptr, 10), 0)
                : 0;
    return true;
}

bool readUnits(PGconn *conn, UnitTexts *units, QString *error)
{
    const Result result(conn, unitTexts);
    if (!result.ok(PGRES_TUPLES_OK)) {
        *error = errorOf(conn);
        return false;
    }
    units->clear();
    for (int row = 0; row < PQntuples(result.get()); ++row)
        units->insert(QByteArrayView(PQgetvalue(result.get(), row, 0)).toInt(),
                      QString::fromUtf8(PQgetvalue(result.get(), row, 1)));
    return true;
}

// The units made while the rows were read, after them: units are never deleted, so each one a
// row names is there.
bool showNewUnits(PGconn *conn, QList<AccessRecord> *records, Report *report, QString *error)
{
    if (!report->unitMissing.load())
        return true;
    if (!readUnits(conn, &report->units, error))
        return false;
    for (AccessRecord &record : *records) {
        if (record.unidade != 0 && record.destino.isNull())
            record.destino = report->units.value(record.unidade);
    }
    return true;
}

// The rows of one statement, with its text parameters, appended to the list. A read that holds
// the newest records, from `screenFrom` of the list on, hands their first screen to the report.
bool streamRows(PGconn *conn, const QByteArray &sql, const std::vector<QByteArray> &params,
                QList<AccessRecord> *records, QString *error, Report *report = nullptr,
                qsizetype screenFrom = -1)
{
    std::vector<const char *> values;
    for (const QByteArray &param : params)
        values.push_back(param.constData());
    const bool sent = params.empty()
                          ? PQsendQuery(conn, sql.constData())
                          : PQsendQueryParams(conn, sql.constData(), int(values.size()), nullptr,
                                              values.data(), nullptr, nullptr, 0);
    if (!sent) {
        *error = errorOf(conn);
        return false;
    }
    PQsetSingleRowMode(conn);

    // Two things at once: the client library takes in the next rows while the background turns
    // the last batch into records and frees its results. Allocating the texts (and, the first
    // time, the memory under them) costs as much as the fetch itself.
    SharedTexts statuses;
    SharedTexts models;
    RowBatch batch;
    RowBatch converting;
    QFuture<void> conversion;
    const auto handOver = [&] {
        // The list is the conversion's alone until it ends; one that no thread of the pool took
        // yet runs here.
        conversion.waitForFinished();
        converting.clear();
        if (report)
            report->screen(*records, screenFrom, false);
        if (batch.rows() == 0)
            return;
        std::swap(converting, batch);
        conversion = QtConcurrent::run([&converting, records, &statuses, &models, report] {
            convertRows(converting, records, statuses, models, report);
        });
    };

    QString failure;
    bool columnsFound = true;
    bool cancelled = false;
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
            // As every statement of the desk tells a lock that did not come.
            const char *state = PQresultErrorField(next, PG_DIAG_SQLSTATE);
            if (state && qstrcmp(state, "55P03") == 0)
                failure = SqlStatement::busyText;
        }
        if (batch.rows() >= rowsPerBatch) {
            handOver();
            // A read no longer wanted is cancelled on the server; its results are still taken,
            // to the error that ends them.
            if (report && report->stopped() && !cancelled) {
                cancelled = true;
                if (PGcancel *cancel = PQgetCancel(conn)) {
                    char why[256];
                    PQcancel(cancel, why, int(sizeof why));
                    PQfreeCancel(cancel);
                }
            }
        }
    }
    handOver();
    handOver();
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

QByteArray recordsWhere(const char *condition)
{
    return QByteArray(recordColumns) + " WHERE " + condition + recordOrder;
}

// Room before the first record for the visits registered next (RecordListEditor): the first
// records are removed at the end, which leaves their room free.
void makeRoom(QList<AccessRecord> *records, qsizetype rows)
{
    records->reserve(roomBefore + rows);
    records->resize(roomBefore);
}

bool readRows(PGconn *conn, qsizetype expected, QList<AccessRecord> *records, QString *error,
              Report *report)
{
    makeRoom(records, expected);
    const bool read = streamRows(conn, QByteArray(recordColumns) + recordOrder, {}, records, error,
                                 report, roomBefore);
    if (read && report)
        report->screen(*records, roomBefore, true);
    records->remove(0, roomBefore);
    return read;
}

// A simple statement whose result only tells whether it ran.
bool run(PGconn *conn, const char *sql, QString *error)
{
    const Result result(conn, sql);
    if (result.ok(PGRES_COMMAND_OK) || result.ok(PGRES_TUPLES_OK))
        return true;
    *error = errorOf(conn);
    return false;
}

// One part read by a session of its own in the background, in the snapshot given.
class PartReader {
public:
    PartReader(Settings settings, Connection *keeper, QByteArray snapshot, QByteArray sql,
               std::vector<QByteArray> params, qsizetype expected, int number, Report *report)
        : settings(std::move(settings))
        , keeper(keeper)
        , snapshot(std::move(snapshot))
        , sql(std::move(sql))
        , params(std::move(params))
        , name(QStringLiteral("zandrel-load-%1-%2").arg(number).arg(++reads))
        , report(report)
    {
        records.reserve(expected);
    }

    void read()
    {
        Connection::runOnOther(
            settings, name,
            [this](QSqlDatabase &db) {
                PGconn *conn = Connection::libpqHandle(db);
                if (!conn)
                    return;
                // A server that stops answering ends this read as it ends the default one's.
                const int ticket = keeper ? keeper->guardStatementOn(PQsocket(conn)) : -1;
                ok = readInSnapshot(conn);
                if (keeper && keeper->releaseStatement(ticket))
                    ok = false;
            },
            &error);
    }

    QList<AccessRecord> records;
    bool ok = false;
    QString error;

private:
    bool readInSnapshot(PGconn *conn)
    {
        if (!run(conn, beginReadOnly, &error))
            return false;
        char *literal = PQescapeLiteral(conn, snapshot.constData(), size_t(snapshot.size()));
        if (!literal) {
            error = errorOf(conn);
            return false;
        }
        const QByteArray setSnapshot = QByteArray("SET TRANSACTION SNAPSHOT ") + literal;
        PQfreemem(literal);
        return run(conn, setSnapshot.constData(), &error) &&
               streamRows(conn, sql, params, &records, &error, report) &&
               run(conn, commitRead, &error);
    }

    // A name of its own for each read: a load in the background may run beside one of the
    // window's.
    static inline std::atomic<int> reads{0};

    const Settings settings;
    Connection *const keeper;
    const QByteArray snapshot;
    const QByteArray sql;
    const std::vector<QByteArray> params;
    const QString name;
    Report *const report;
};

// The block of the list that the parts are joined into, made while they are read: its pages are
// written once in the background meanwhile, so that the kernel's zeroing of 300 MB of new pages
// is not left for the join, on the way to the window.
class JoinedBlock {
public:
    using Data = QTypedArrayData<AccessRecord>;

    // Room for `capacity` records, of which the first `expected` are written ahead; the rest is
    // the margin for a table that grew since the server counted it, taken only if it is needed.
    JoinedBlock(qsizetype capacity, qsizetype expected)
        : capacity(capacity)
    {
        std::tie(header, start) = Data::allocate(capacity);
        if (!header)
            return;
        touching =
            QtConcurrent::run([bytes = reinterpret_cast<char *>(start),
                               size = size_t(qMin(expected, capacity)) * sizeof(AccessRecord)] {
                for (size_t at = 0; at < size; at += 4096)
                    bytes[at] = 0;
            });
    }
    ~JoinedBlock()
    {
        touching.waitForFinished();
        if (header)
            Data::deallocate(header);
    }
    JoinedBlock(const JoinedBlock &) = delete;
    JoinedBlock &operator=(const JoinedBlock &) = delete;

    // The parts' lists, the first from `skip` on, joined into one list with `room` before its
    // first record, each part relocated as bytes on a thread of its own: a record is
    // relocatable (its members are), and constructing and moving a million records one by one
    // took a third of the load. A part's places are then given the bytes of an empty record,
    // which owns nothing, so that its list goes as usual. The parts' lists are left empty. In this
    // block when they fit, in a new one otherwise.
    QList<AccessRecord> join(const std::vector<QList<AccessRecord> *> &parts, qsizetype skip,
                             qsizetype room)
    {
        touching.waitForFinished();
        qsizetype total = -skip;
        for (const QList<AccessRecord> *part : parts)
            total += part->size();
        if (!header || room + total > capacity) {
            if (header)
                Data::deallocate(header);
            std::tie(header, start) = Data::allocate(room + total);
        }
        AccessRecord *const out = start + room;
        const AccessRecord empty;
        std::vector<QFuture<void>> moving;
        qsizetype at = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            QList<AccessRecord> *const part = parts[k];
            const qsizetype from = k == 0 ? skip : 0;
            const qsizetype count = part->size() - from;
            moving.push_back(QtConcurrent::run([part, from, count, target = out + at, &empty] {
                AccessRecord *const source = part->data() + from;
                std::memcpy(static_cast<void *>(target), static_cast<const void *>(source),
                            size_t(count) * sizeof(AccessRecord));
                for (qsizetype i = 0; i < count; ++i)
                    std::memcpy(static_cast<void *>(source + i), static_cast<const void *>(&empty),
                                sizeof(AccessRecord));
                *part = QList<AccessRecord>();
            }));
            at += count;
        }
        // A part that no thread of the pool took yet is moved here.
        for (QFuture<void> &part : moving)
            part.waitForFinished();
        // The list owns the block from here.
        return QList<AccessRecord>(
            QArrayDataPointer<AccessRecord>(std::exchange(header, nullptr), out, total));
    }

private:
    qsizetype capacity;
    Data *header = nullptr;
    AccessRecord *start = nullptr;
    QFuture<void> touching;
};

enum class PartsRead { Read, Failed, NotSplit };

// The list read in parts, and how many; NotSplit when the table gives no ranges, and the list
// is then to be read whole. A part's session that cannot read leaves the list read whole in the
// same snapshot. On the default connection, idle.
PartsRead readInParts(PGconn *conn, int parts, qsizetype expected, QList<AccessRecord> *records,
                      int *used, QString *error, Report *report)
{
    QString ignored;
    if (!run(conn, beginReadOnly, &ignored))
        return PartsRead::NotSplit;
    const auto endRead = [conn](const char *how) {
        QString unused;
        run(conn, how, &unused);
    };
    QByteArray snapshot;
    std::vector<QByteArray> bounds;
    {
        const Result exported(conn, exportSnapshot);
        const Result histogram(conn, entryBounds);
        if (!exported.ok(PGRES_TUPLES_OK) || PQntuples(exported.get()) != 1 ||
            !histogram.ok(PGRES_TUPLES_OK)) {
            endRead(rollbackRead);
            return PartsRead::NotSplit;
        }
        snapshot = PQgetvalue(exported.get(), 0, 0);
        const int known = PQntuples(histogram.get());
        // Bounds at even steps through the histogram, newest first: as many rows between two.
        parts = qMin(parts, known);
        for (int k = 1; k < parts; ++k)
            bounds.emplace_back(PQgetvalue(histogram.get(), k * known / parts, 0));
    }
    if (bounds.empty()) {
        endRead(rollbackRead);
        return PartsRead::NotSplit;
    }

    // Part 0, the newest times, is read here on the default connection; the others each in the
    // background, on a session of its own.
    // The parts' sessions go to the server the default connection is on: the snapshot is that
    // server's, and a list of hosts is not tried again from its first, each with its timeout.
    Settings settings = Connection::currentSettings();
    settings.host = QString::fromUtf8(PQhost(conn));
    bool portKnown = false;
    const int port = QByteArray(PQport(conn)).toInt(&portKnown);
    if (portKnown)
        settings.ports = {port};
    const qsizetype perPart = expected / qsizetype(bounds.size() + 1) + 1;
    std::vector<std::unique_ptr<PartReader>> readers;
    for (size_t k = 1; k <= bounds.size(); ++k) {
        const bool last = k == bounds.size();
        std::vector<QByteArray> params{bounds[k - 1]};
        if (!last)
            params.push_back(bounds[k]);
        readers.push_back(
            std::make_unique<PartReader>(settings, Connection::instance(), snapshot,
                                         recordsWhere(last ? beforeBound : betweenBounds),
                                         std::move(params), perPart, int(k), report));
    }
    std::vector<QFuture<void>> reading;
    for (const auto &reader : readers)
        reading.push_back(QtConcurrent::run([part = reader.get()] { part->read(); }));

    JoinedBlock joined(roomBefore + expected + expected / 8, roomBefore + expected);
    QList<AccessRecord> first;
    makeRoom(&first, perPart);
    bool read =
        streamRows(conn, recordsWhere(nullEntries), {}, &first, error, report, roomBefore) &&
        streamRows(conn, recordsWhere(fromBound), {bounds.front()}, &first, error, report,
                   roomBefore);
    if (read && report)
        report->screen(first, roomBefore, true);
    // A part that no thread of the pool took yet is read here, on its own session still.
    for (QFuture<void> &part : reading)
        part.waitForFinished();
    if (!read) {
        endRead(rollbackRead);
        return PartsRead::Failed;
    }
    bool partsRead = true;
    for (const auto &reader : readers)
        partsRead = partsRead && reader->ok;
    if (!partsRead) {
        // Still in the same snapshot: the whole list read here is the one the parts would give.
        readers.clear();
        first = QList<AccessRecord>();
        records->clear();
        if (report)
            report->restart();
        read = readRows(conn, expected, records, error, report);
        endRead(read ? commitRead : rollbackRead);
        *used = 1;
        return read ? PartsRead::Read : PartsRead::Failed;
    }
    endRead(commitRead);
    *used = int(readers.size()) + 1;

    std::vector<QList<AccessRecord> *> all{&first};
    for (const auto &reader : readers)
        all.push_back(&reader->records);
    *records = joined.join(all, roomBefore, roomBefore);
    return PartsRead::Read;
}

// The whole read on an idle connection of the calling thread.
bool fetchOn(PGconn *conn, QList<AccessRecord> *records, QString *error, int parts, int *partsRead,
             Report *report)
{
    records->clear();
    if (partsRead)
        *partsRead = 0;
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
    qsizetype expected = 0;
    if (!estimateRows(conn, &expected, error) || !readUnits(conn, &report->units, error))
        return false;
    report->expect(expected);
    if (parts <= 0) {
        const qsizetype worth = qBound(1, QThread::idealThreadCount() / 2, maxParts);
        parts = int(qBound<qsizetype>(1, expected / rowsPerPart, worth));
    }
    // Only a transaction of its own can share its snapshot with other sessions.
    if (parts > 1 && state == PQTRANS_IDLE) {
        int used = 0;
        switch (readInParts(conn, parts, expected, records, &used, error, report)) {
        case PartsRead::Read:
            if (!showNewUnits(conn, records, report, error)) {
                records->clear();
                return false;
            }
            if (partsRead)
                *partsRead = used;
            return true;
        case PartsRead::Failed:
            records->clear();
            return false;
        case PartsRead::NotSplit:
            break;
        }
    }
    const bool read = readRows(conn, expected, records, error, report) &&
                      showNewUnits(conn, records, report, error);
    if (!read)
        records->clear();
    else if (partsRead)
        *partsRead = 1;
    return read;
}

} // namespace

namespace RecordLoader {

QString progressText(qint64 reached, qint64 total)
{
    if (total <= 0)
        return QStringLiteral("Carregando registros… %L1").arg(reached);
    return QStringLiteral("Carregando registros… %L1 de %L2").arg(reached).arg(total);
}

bool fetchAll(QList<AccessRecord> *records, QString *error, int parts, int *partsRead)
{
    Report report(nullptr);
    return fetchOn(Connection::libpqHandle(QSqlDatabase::database()), records, error, parts,
                   partsRead, &report);
}

bool fetchAllOn(QSqlDatabase &db, QList<AccessRecord> *records, QString *error, Progress *progress,
                int parts)
{
    Report report(progress);
    PGconn *conn = Connection::libpqHandle(db);
    // A server that stops answering ends this read as it ends one of the default connection.
    Connection *keeper = Connection::instance();
    const int ticket = keeper && conn ? keeper->guardStatementOn(PQsocket(conn)) : -1;
    bool read = fetchOn(conn, records, error, parts, nullptr, &report);
    if (keeper && conn && keeper->releaseStatement(ticket)) {
        read = false;
        records->clear();
        *error = SqlStatement::noConnectionText;
    }
    return read;
}

bool fetchApart(const Settings &settings, QList<AccessRecord> *records, QString *error,
                Progress *progress)
{
    // A name of its own: a read whose window went may still be ending while the next one starts.
    static std::atomic<int> runs{0};
    const QString name = QStringLiteral("zandrel-records-%1").arg(++runs);
    bool read = false;
    QString openError;
    const bool opened = Connection::runOnOther(
        settings, name,
        [&](QSqlDatabase &db) {
            read = fetchAllOn(db, records, error, progress);
            if (!read && Connection::isBroken(db))
                *error = SqlStatement::noConnectionText;
        },
        &openError);
    if (!opened)
        *error = SqlStatement::noConnectionText;
    return opened && read;
}

} // namespace RecordLoader
