#include "search/RecordFilter.h"

#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"

void RecordFilter::setRecords(const QList<AccessRecord> &records)
{
    keys.clear();
    keys.reserve(size_t(records.size()));
    for (const AccessRecord &record : records)
        keys.emplace_back(record);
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
