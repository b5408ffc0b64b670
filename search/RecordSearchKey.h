#pragma once

#include <QString>

struct AccessRecord;

// What the search compares of one record, folded once when the records are loaded so that each
// keystroke only looks for the query's words in it.
class RecordSearchKey {
public:
    RecordSearchKey() = default;
    explicit RecordSearchKey(const AccessRecord &record);

    // Every text of the record, folded, each field apart from the next by a separator that no
    // folded text holds, so that no word matches across two fields.
    const QString &text() const { return allText; }
    // The plate without blanks and hyphens, folded.
    const QString &plate() const { return plateText; }
    // The phone's digits.
    const QString &phoneDigits() const { return phoneText; }

    // Between two fields of text(): a control character, which folding turns into a blank.
    static constexpr QChar fieldSeparator = QChar(0x1f);

private:
    QString allText;
    QString plateText;
    QString phoneText;
};
