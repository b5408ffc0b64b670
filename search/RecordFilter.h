#pragma once

#include "search/RecordSearchKey.h"

#include <QList>

struct AccessRecord;
class SearchQuery;

// The search keys of a list of records, in list order, built once per load and changed with the
// list's single writes, so that each keystroke only runs the prepared query over them.
class RecordFilter {
public:
    RecordFilter() = default;
    explicit RecordFilter(const QList<AccessRecord> &records) { setRecords(records); }

    void setRecords(const QList<AccessRecord> &records);
    // The list's single changes, by the rows the list has them at.
    void insert(int row, const AccessRecord &record);
    void replace(int row, const AccessRecord &record);
    void remove(int row);
    // The key at `from` goes to `to`, counted in rows after it was taken out.
    void move(int from, int to);
    int size() const { return int(keys.size()); }
    // Trades keys with another filter: keys built on another thread become this list's at once.
    void swap(RecordFilter &other) noexcept { keys.swap(other.keys); }

    // Whether the record at this index of the list matches; false for an index out of range.
    bool accepts(int row, const SearchQuery &query) const;
    // The indexes of the matching records, in list order.
    QList<int> matchingRows(const SearchQuery &query) const;

private:
    // Changed through ListShift, which moves the keys on the shorter side of a change as bytes:
    // a change near the top of a long list does not move every key after it.
    QList<RecordSearchKey> keys;
};
