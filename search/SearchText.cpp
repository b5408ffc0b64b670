#include "search/SearchText.h"

namespace SearchText {

namespace {

bool isAscii(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Most texts are plain ASCII: lower-casing them is all that folding does, without the cost of
// the Unicode decomposition.
QString foldAscii(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            *out++ = QChar(char16_t(c + (u'a' - u'A')));
        else if (c < 0x20 || c == 0x7f)
            *out++ = QLatin1Char(' ');
        else
            *out++ = ch;
    }
    return folded;
}

} // namespace

QString fold(QStringView text)
{
    if (isAscii(text))
        return foldAscii(text);

    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        switch (ch.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        case QChar::Other_Control:
            kept += QLatin1Char(' ');
            break;
        default:
            kept += ch;
        }
    }
    return kept.toCaseFolded();
}

QString plate(QStringView text)
{
    QString folded = fold(text);
    folded.removeIf([](QChar ch) { return ch.isSpace() || ch == u'-'; });
    return folded;
}

QString unitForm(QStringView shown)
{
    static constexpr QStringView prefix = u"Bloco ";
    static constexpr QStringView middle = u" \u00b7 ";
    if (!shown.startsWith(prefix))
        return shown.toString();
    const qsizetype at = shown.indexOf(middle, prefix.size());
    if (at < 0)
        return shown.toString();
    return shown.sliced(prefix.size(), at - prefix.size()).toString().toLower() + u' ' +
           shown.sliced(at + middle.size()).toString();
}

QString cpfDigits(QStringView text)
{
    QString found;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9')
            found += ch;
        else if (ch != u'.' && ch != u'-' && ch != u' ' && ch != u'/')
            return {};
    }
    return found.size() == 11 ? found : QString();
}

QString digits(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9')
            result += ch;
    }
    return result;
}

bool hasLetterOrDigit(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace SearchText
