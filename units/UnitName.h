#pragma once

#include <QString>
#include <optional>

// A condominium's unit as people say and write it: a block or tower (none in a condominium
// without blocks) and a number. "Bloco A · 101" is shown; "a101", "101a", "A-101",
// "bl a ap 101" and "101 bloco a" all name it, and "101" names the unit 101 without a block.
struct UnitName {
    // Upper case; empty for none.
    QString block;
    QString number;

    // "Bloco A · 101", or "101".
    QString display() const;
    // The same unit, however it was written, has the same key.
    QString key() const;

    // The unit a text names; none for a text that names no unit (no number, more than one
    // block, words that are neither).
    static std::optional<UnitName> parse(const QString &typed);
    // The unit of a block (empty for none) and a number given apart, as a form or a spreadsheet
    // gives them; none unless both are a block and a number.
    static std::optional<UnitName> fromParts(const QString &block, const QString &number);
};
