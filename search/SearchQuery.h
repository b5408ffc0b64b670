#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct AccessRecord;
class RecordSearchKey;

// The operator's search text, prepared once per keystroke. A record matches when every word of
// the text is found in it; a word may be found in any field. Case and accents do not count, a
// plate is found without its blanks and hyphens, a phone by its digits. Words without a letter
// or a digit are left out, so an empty or punctuation-only text matches every record.
class SearchQuery {
public:
    // unit: when the whole text names a unit ("a101", "bl a ap 101"), its search form
    // (SearchText::unitForm); a record visiting that unit matches too.
    explicit SearchQuery(const QString &text = QString(), const QString &unit = QString());

    bool isEmpty() const { return words.empty(); }
    bool matches(const RecordSearchKey &key) const;
    // For a single record; filtering many records should build their keys once instead.
    bool matches(const AccessRecord &record) const;

private:
    // The forms of one word, in UTF-8 as the keys hold them.
    struct Word {
        QByteArray plain;  // the folded word, in any field
        QByteArray plate;  // without hyphens, in the plate
        QByteArray digits; // its digits, in the phone; empty unless it looks like a phone
        bool foundIn(const RecordSearchKey &key) const;
    };

    std::vector<Word> words;
    // The unit's field whole, between its separators.
    QByteArray unitField;
};
