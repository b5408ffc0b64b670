#pragma once

#include <QByteArray>
#include <string_view>

struct AccessRecord;

// What the search compares of one record, folded once when the records are loaded so that each
// keystroke only looks for the query's words in it. The forms are UTF-8 in one buffer: folded
// texts are nearly all ASCII, so they are half the size of UTF-16 and scanned with the C
// library's byte search; a UTF-8 word found in UTF-8 text always starts on a character.
class RecordSearchKey {
public:
    RecordSearchKey() = default;
    explicit RecordSearchKey(const AccessRecord &record);

    // Every text of the record, folded, each field apart from the next by a separator that no
    // folded text holds, so that no word matches across two fields.
    std::string_view text() const { return view(0, plateStart); }
    // The plate without blanks and hyphens, folded.
    std::string_view plate() const { return view(plateStart, digitsStart); }
    // The phone's digits, then a separator and a CPF's digits.
    std::string_view phoneDigits() const { return view(digitsStart, int(bytes.size())); }

    // Between two fields of text(): a control character, which folding turns into a blank.
    static constexpr char fieldSeparator = '\x1f';

private:
    friend class KeyBlocks;
    struct Layout {
        int plateStart = 0;
        int digitsStart = 0;
        qsizetype length = 0;
    };
    // The key written at `out`, which has room for every text in ASCII with the separators, the
    // plate and the digits; false when a text holds another character.
    static bool writeAscii(const AccessRecord &record, const QString &unit, char *out,
                           Layout *layout);

    std::string_view view(int from, int to) const
    {
        return std::string_view(bytes.constData() + from, size_t(to - from));
    }

    QByteArray bytes;
    int plateStart = 0;
    int digitsStart = 0;
};
// Its members are, so a list of keys moves them as bytes.
Q_DECLARE_TYPEINFO(RecordSearchKey, Q_RELOCATABLE_TYPE);

// Keys built in bulk (a load's) hold their bytes in shared blocks of the heap rather than one
// allocation each: at a million records the allocations' headers and rounding are a fifth of
// the keys' memory. A block lives while a key in it does.
class KeyBlocks {
public:
    // The record's key, its bytes written into the current block, which it then shares.
    RecordSearchKey keyOf(const AccessRecord &record);

private:
    QByteArray block;
    char *next = nullptr;
    qsizetype left = 0;
};
