#include "accounts/PasswordPolicy.h"

#include <zxcvbn.h>

#include <QByteArrayList>

#include <algorithm>
#include <vector>

namespace {

QString folded(const QString &text)
{
    return text.toCaseFolded();
}

// Blanks, controls and the invisible format characters (zero-width spaces and joiners).
bool invisible(QChar ch)
{
    return ch.isSpace() || ch.category() == QChar::Other_Format ||
           ch.category() == QChar::Other_Control;
}

// The estimator's kind of the longest guessable part, in Portuguese.
QString reasonFor(const ZxcMatch_t *matches)
{
    const ZxcMatch_t *longest = nullptr;
    for (const ZxcMatch_t *m = matches; m; m = m->Next) {
        const int type = m->Type & ~MULTIPLE_MATCH;
        if (type == BRUTE_MATCH || type == NON_MATCH || type == LONG_PWD_MATCH)
            continue;
        if (!longest || m->Length > longest->Length)
            longest = m;
    }
    // A part found again and again: "aaa" repeated is a repeat before it is a word.
    const int type = !longest                         ? int(BRUTE_MATCH)
                     : longest->Type & MULTIPLE_MATCH ? int(REPEATS_MATCH)
                                                      : int(longest->Type);
    switch (type) {
    case DICTIONARY_MATCH:
    case DICT_LEET_MATCH:
        return QStringLiteral("Palavras e senhas comuns são fáceis de adivinhar");
    case USER_MATCH:
    case USER_LEET_MATCH:
        return QStringLiteral("A senha contém o login, o nome do operador ou o nome do programa");
    case REPEATS_MATCH:
        return QStringLiteral("Repetições como \"aaa\" ou \"abcabc\" são fáceis de adivinhar");
    case SEQUENCE_MATCH:
        return QStringLiteral("Sequências como \"abcd\" ou \"1234\" são fáceis de adivinhar");
    case SPATIAL_MATCH:
        return QStringLiteral("Sequências do teclado como \"qwerty\" são fáceis de adivinhar");
    case DATE_MATCH:
    case YEAR_MATCH:
        return QStringLiteral("Datas e anos são fáceis de adivinhar");
    default:
        break;
    }
    return QStringLiteral("A senha é simples demais");
}

} // namespace

namespace PasswordPolicy {

QString problem(const QString &login, const QString &current, const QString &candidate)
{
    if (std::all_of(candidate.cbegin(), candidate.cend(), invisible) && !candidate.isEmpty())
        return QStringLiteral("A nova senha não pode ter só espaços ou caracteres invisíveis.");
    if (candidate.toUcs4().size() < minimumLength)
        return QStringLiteral("A nova senha deve ter pelo menos %1 caracteres.").arg(minimumLength);
    if (folded(candidate) == folded(login))
        return QStringLiteral("A nova senha não pode ser igual ao login.");
    if (!current.isEmpty() && folded(candidate) == folded(current))
        return QStringLiteral("A nova senha deve ser diferente da senha atual.");
    return {};
}

QString weakness(const QString &candidate, const QStringList &userWords)
{
    QByteArrayList words;
    // A name counts whole and word by word.
    for (const QString &given : userWords) {
        QStringList parts = given.split(u' ', Qt::SkipEmptyParts);
        parts << given.trimmed();
        for (const QString &word : std::as_const(parts)) {
            if (word.size() >= 3)
                words << word.toCaseFolded().toUtf8();
        }
    }
    words << QByteArrayLiteral("zandrel");
    std::vector<const char *> dictionary;
    for (const QByteArray &word : std::as_const(words))
        dictionary.push_back(word.constData());
    dictionary.push_back(nullptr);

    const QByteArray bytes = candidate.toUtf8();
    ZxcMatch_t *matches = nullptr;
    const double bits = ZxcvbnMatch(bytes.constData(), dictionary.data(), &matches);
    const QString reason = bits >= strongBits ? QString() : reasonFor(matches);
    ZxcvbnFreeInfo(matches);
    return reason;
}

QString weakText(const QString &reason)
{
    return reason + QStringLiteral(". Escolha uma senha mais longa ou menos previsível.");
}

} // namespace PasswordPolicy
