/*
 * Turns a typed document into the text to store: eleven digits are checked as a CPF and
 * punctuated, anything else only has its blanks tidied.
 */
#include "visitors/VisitorDocument.h"

#include "search/SearchText.h"

namespace VisitorDocument {

bool looksLikeCpf(const QString &typed)
{
    return !SearchText::cpfDigits(typed).isEmpty();
}

bool validCpf(const QString &digits)
{
    if (digits.size() != 11)
        return false;
    // Eleven equal digits satisfy the arithmetic below (eleven ones give 1 and 1), so they are
    // refused separately.
    bool same = true;
    for (const QChar ch : digits) {
        if (!ch.isDigit())
            return false;
        same = same && ch == digits.at(0);
    }
    if (same)
        return false;
    // Each check digit: the digits before it weighted from their count + 1 down to 2, the sum
    // times 10 modulo 11, 10 counting as 0.
    for (int checked = 9; checked <= 10; ++checked) {
        // For 12345678909 the sums are 210 and 255: 2100 % 11 is 10, counted as 0, and 2550 % 11
        // is 9.
        int sum = 0;
        for (int i = 0; i < checked; ++i)
            sum += digits.at(i).digitValue() * (checked + 1 - i);
        const int expected = (sum * 10) % 11 % 10;
        if (digits.at(checked).digitValue() != expected)
            return false;
    }
    return true;
}

QString formatCpf(const QString &digits)
{
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 2));
}

Stored fromTyped(const QString &typed)
{
    const QString simple = typed.simplified();
    if (!looksLikeCpf(simple))
        return {simple, {}};
    const QString digits = SearchText::cpfDigits(simple);
    if (!validCpf(digits))
        return {simple, QStringLiteral("CPF inválido")};
    return {formatCpf(digits), {}};
}

} // namespace VisitorDocument
