#pragma once

#include "search/RecordSearchKey.h"

#include <QList>
#include <vector>

struct AccessRecord;
class SearchQuery;

// The search keys of a list of records, in list order, built once per load, so that each
// keystroke only runs the prepared query over them.
class RecordFilter {
public:
    RecordFilter() = default;
    explicit RecordFilter(const QList<AccessRecord> &records) { setRecords(records); }

    void setRecords(const QList<AccessRecord> &records);
    int size() const { return int(keys.size()); }

    // Whether the record at this index of the list matches; false for an index out of range.
    bool accepts(int row, const SearchQuery &query) const;
    // The indexes of the matching records, in list order.
    QList<int> matchingRows(const SearchQuery &query) const;

private:
    std::vector<RecordSearchKey> keys;
};
