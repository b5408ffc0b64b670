#include "units/UnitName.h"

#include "search/SearchText.h"

#include <QStringList>

namespace {

// The words that say what the next part is, folded.
const QStringList blockWords = {QStringLiteral("bloco"), QStringLiteral("bl"),
                                QStringLiteral("blc"),   QStringLiteral("torre"),
                                QStringLiteral("tr"),    QStringLiteral("edificio"),
                                QStringLiteral("ed")};
const QStringList numberWords = {
    QStringLiteral("apartamento"), QStringLiteral("apto"),   QStringLiteral("ap"),
    QStringLiteral("apt"),         QStringLiteral("casa"),   QStringLiteral("unidade"),
    QStringLiteral("un"),          QStringLiteral("sala"),   QStringLiteral("lote"),
    QStringLiteral("n"),           QStringLiteral("numero"), QStringLiteral("no")};

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (!ch.isDigit())
            return false;
    }
    return true;
}

bool allLetters(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (!ch.isLetter())
            return false;
    }
    return true;
}

// "a101" is ["a", "101"], "101a" ["101", "a"]: letters and digits written together are parts of
// their own.
QStringList parts(const QString &folded)
{
    QStringList found;
    QString current;
    int kind = 0; // 1 letters, 2 digits
    const auto flush = [&] {
        if (!current.isEmpty())
            found << current;
        current.clear();
        kind = 0;
    };
    for (const QChar ch : folded) {
        const int now = ch.isDigit() ? 2 : ch.isLetter() ? 1 : 0;
        if (now == 0) {
            flush();
            continue;
        }
        if (kind != 0 && now != kind)
            flush();
        current += ch;
        kind = now;
    }
    flush();
    return found;
}

} // namespace

QString UnitName::display() const
{
    return block.isEmpty() ? number : QStringLiteral("Bloco %1 · %2").arg(block, number);
}

QString UnitName::key() const
{
    return block.toLower() + u'|' + number;
}

std::optional<UnitName> UnitName::parse(const QString &typed)
{
    const QStringList words = parts(SearchText::fold(typed));
    QString block;
    QString number;
    // What the word before said the next part is: 1 a block, 2 a number.
    int said = 0;
    for (const QString &word : words) {
        if (blockWords.contains(word)) {
            said = 1;
            continue;
        }
        if (numberWords.contains(word) && said != 1) {
            said = 2;
            continue;
        }
        const bool digits = allDigits(word);
        if (!digits && !allLetters(word))
            return std::nullopt;
        // A block may be a number ("bloco 2") or letters; a unit's number is digits.
        const bool asBlock = said == 1 || (!digits && said != 2);
        // Two numbers without a word between them are the block, then the unit: "2 101".
        if (!asBlock && said == 0 && !number.isEmpty() && block.isEmpty()) {
            block = number;
            number.clear();
        }
        QString &part = asBlock ? block : number;
        if (!part.isEmpty() || (!asBlock && !digits))
            return std::nullopt;
        // Leading zeros say nothing: "0101" is 101.
        part = digits ? QString::number(word.toLongLong()) : word.toUpper();
        said = 0;
    }
    if (number.isEmpty())
        return std::nullopt;
    return UnitName{block, number};
}

std::optional<UnitName> UnitName::fromParts(const QString &block, const QString &number)
{
    if (number.trimmed().isEmpty())
        return std::nullopt;
    // The words say which is which, whatever either holds.
    return parse(block.trimmed().isEmpty() ? number
                                           : QStringLiteral("bloco %1 ap %2").arg(block, number));
}
