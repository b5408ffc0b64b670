#include "search/SearchQuery.h"

#include "search/RecordSearchKey.h"
#include "search/SearchText.h"

#include <QStringList>

#include <algorithm>

namespace {

// Digits with the marks a phone is written with; only such a word is looked for by its digits,
// so "a1" does not find every phone with a 1.
bool looksLikePhone(QStringView word)
{
    bool digit = false;
    for (const QChar ch : word) {
        if (ch >= u'0' && ch <= u'9')
            digit = true;
        else if (!QStringView(u"()+-./").contains(ch))
            return false;
    }
    return digit;
}

bool found(const QByteArray &word, std::string_view text)
{
    return !word.isEmpty() &&
           text.find(std::string_view(word.constData(), size_t(word.size()))) != text.npos;
}

} // namespace

SearchQuery::SearchQuery(const QString &text, const QString &unit)
{
    if (!unit.isEmpty())
        unitField =
            RecordSearchKey::fieldSeparator + unit.toUtf8() + RecordSearchKey::fieldSeparator;
    QStringList folded;
    // Words are separated by any blank, not only the space.
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (!blank && start < 0) {
            start = i;
        } else if (blank && start >= 0) {
            const QString word = SearchText::fold(QStringView(text).sliced(start, i - start));
            if (SearchText::hasLetterOrDigit(word) && !folded.contains(word))
                folded << word;
            start = -1;
        }
    }
    // The longest word usually rules out most records, so it is tried first.
    std::stable_sort(folded.begin(), folded.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });

    words.reserve(size_t(folded.size()));
    for (const QString &word : folded) {
        QString plate = word;
        plate.remove(QLatin1Char('-'));
        words.push_back(
            {word.toUtf8(), plate.toUtf8(),
             looksLikePhone(word) ? SearchText::digits(word).toLatin1() : QByteArray()});
    }
}

bool SearchQuery::Word::foundIn(const RecordSearchKey &key) const
{
    return found(plain, key.text()) || found(plate, key.plate()) ||
           found(digits, key.phoneDigits());
}

bool SearchQuery::matches(const RecordSearchKey &key) const
{
    if (found(unitField, key.text()))
        return true;
    return std::all_of(words.cbegin(), words.cend(),
                       [&key](const Word &word) { return word.foundIn(key); });
}

bool SearchQuery::matches(const AccessRecord &record) const
{
    return matches(RecordSearchKey(record));
}
