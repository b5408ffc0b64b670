#include "search/RecordFilter.h"

#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"
#include "storage/ListShift.h"

#include <QFuture>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace {

// Below this many records a part is not worth a thread of its own.
constexpr qsizetype recordsPerPart = 8192;
// Keys for which the list keeps room before its first one, as the records' list does.
constexpr qsizetype roomBefore = 4096;

} // namespace

void RecordFilter::setRecords(const QList<AccessRecord> &records)
{
    // The old keys go first: at a million records they and the new ones together would add a
    // fifth to the desk's memory.
    keys.clear();
    keys.squeeze();
    // Every load keys the whole list, which on one core takes as long as the fetch: the parts
    // are keyed at once, each in the background but the first.
    // Built behind room for keys before the first one, which a record saved at the top takes
    // without moving every key: the room stays when the list's front is removed.
    QList<RecordSearchKey> built(roomBefore + records.size());
    const qsizetype parts = std::clamp<qsizetype>(records.size() / recordsPerPart, 1,
                                                  qMax(1, QThread::idealThreadCount()));
    const qsizetype partSize = (records.size() + parts - 1) / parts;
    RecordSearchKey *const out = built.data() + roomBefore;
    const auto keyPart = [&records, out](qsizetype from, qsizetype to) {
        KeyBlocks blocks;
        for (qsizetype i = from; i < to; ++i)
            out[i] = blocks.keyOf(records.at(i));
    };
    std::vector<QFuture<void>> others;
    for (qsizetype part = 1; part < parts; ++part) {
        const qsizetype from = part * partSize;
        const qsizetype to = qMin(records.size(), from + partSize);
        others.push_back(QtConcurrent::run(keyPart, from, to));
    }
    keyPart(0, qMin(records.size(), partSize));
    // A part that no thread of the pool took yet is keyed here.
    for (QFuture<void> &other : others)
        other.waitForFinished();
    built.remove(0, roomBefore);
    keys.swap(built);
}

void RecordFilter::insert(int row, const AccessRecord &record)
{
    ListShift::insert(keys, row, RecordSearchKey(record));
}

void RecordFilter::replace(int row, const AccessRecord &record)
{
    keys[row] = RecordSearchKey(record);
}

void RecordFilter::remove(int row)
{
    ListShift::remove(keys, row);
}

void RecordFilter::move(int from, int to)
{
    ListShift::relocate(keys, from, to);
}

bool RecordFilter::accepts(int row, const SearchQuery &query) const
{
    return row >= 0 && row < size() && query.matches(keys.at(row));
}

QList<int> RecordFilter::matchingRows(const SearchQuery &query) const
{
    QList<int> rows;
    if (query.isEmpty()) {
        rows.reserve(size());
        for (int row = 0; row < size(); ++row)
            rows << row;
        return rows;
    }
    for (int row = 0; row < size(); ++row) {
        if (query.matches(keys.at(row)))
            rows << row;
    }
    return rows;
}
