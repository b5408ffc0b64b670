#include "storage/RecordOrder.h"

#include "storage/AccessRecord.h"

#include <array>

namespace {

// An entry time reduced to numbers that compare in time order.
struct EntryKey {
    int rank = 0;                   // -infinity, a time, infinity, NULL
    std::array<qint64, 7> fields{}; // astronomical year, month, day, hour, minute, second, µs
};

// Reads digits from pos on; pos ends on the first character that is not one.
qint64 digits(QStringView text, qsizetype &pos, int *count = nullptr)
{
    qint64 value = 0;
    int n = 0;
    while (pos < text.size() && text[pos].isDigit()) {
        value = value * 10 + text[pos].digitValue();
        ++pos;
        ++n;
    }
    if (count)
        *count = n;
    return value;
}

EntryKey keyOf(QStringView text)
{
    EntryKey key;
    if (text.isEmpty()) {
        key.rank = 3;
        return key;
    }
    if (text == u"infinity") {
        key.rank = 2;
        return key;
    }
    if (text == u"-infinity")
        return key;
    key.rank = 1;
    qsizetype pos = 0;
    const qint64 year = digits(text, pos);
    for (int field = 1; field <= 5; ++field) {
        ++pos; // '-', ' ' or ':'
        key.fields[size_t(field)] = digits(text, pos);
    }
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        int count = 0;
        qint64 fraction = digits(text, pos, &count);
        for (; count < 6; ++count)
            fraction *= 10;
        key.fields[6] = fraction;
    }
    // 1 BC is year 0 of the proleptic calendar, 2 BC year -1.
    key.fields[0] = text.endsWith(u" BC") ? 1 - year : year;
    return key;
}

} // namespace

namespace RecordOrder {

int compareEntries(QStringView a, QStringView b)
{
    const EntryKey ka = keyOf(a);
    const EntryKey kb = keyOf(b);
    if (ka.rank != kb.rank)
        return ka.rank < kb.rank ? -1 : 1;
    for (size_t i = 0; i < ka.fields.size(); ++i) {
        if (ka.fields[i] != kb.fields[i])
            return ka.fields[i] < kb.fields[i] ? -1 : 1;
    }
    return 0;
}

int compareIds(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb)
            continue;
        // UTF-16 units order code points, except that a surrogate (a code point above U+FFFF)
        // is below the units U+E000 to U+FFFF.
        const bool sa = QChar::isSurrogate(ca);
        const bool sb = QChar::isSurrogate(cb);
        if (sa != sb && (sa ? cb : ca) >= 0xE000)
            return sa ? 1 : -1;
        return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool before(const AccessRecord &a, const AccessRecord &b)
{
    const int entries = compareEntries(a.data_entrada, b.data_entrada);
    if (entries != 0)
        return entries > 0;
    return compareIds(a.id, b.id) > 0;
}

} // namespace RecordOrder
