#include "search/RecordFilter.h"

#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"

#include <algorithm>

void RecordFilter::setRecords(const QList<AccessRecord> &records)
{
    keys.clear();
    keys.reserve(size_t(records.size()));
    for (const AccessRecord &record : records)
        keys.emplace_back(record);
}

void RecordFilter::insert(int row, const AccessRecord &record)
{
    keys.emplace(keys.begin() + row, record);
}

void RecordFilter::replace(int row, const AccessRecord &record)
{
    keys[size_t(row)] = RecordSearchKey(record);
}

void RecordFilter::remove(int row)
{
    keys.erase(keys.begin() + row);
}

void RecordFilter::move(int from, int to)
{
    if (from < to)
        std::rotate(keys.begin() + from, keys.begin() + from + 1, keys.begin() + to + 1);
    else if (to < from)
        std::rotate(keys.begin() + to, keys.begin() + from, keys.begin() + from + 1);
}

bool RecordFilter::accepts(int row, const SearchQuery &query) const
{
    return row >= 0 && row < size() && query.matches(keys[size_t(row)]);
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
        if (query.matches(keys[size_t(row)]))
            rows << row;
    }
    return rows;
}
