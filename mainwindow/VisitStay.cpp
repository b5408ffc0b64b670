/*
 * Reads an entry's text into a time and writes a number of seconds as the length of a stay; the
 * two functions share no state.
 */
#include "mainwindow/VisitStay.h"

#include "storage/AccessRecord.h"

namespace VisitStay {

QDateTime entryTime(const QString &text)
{
    constexpr qsizetype secondsLength = 19; // "yyyy-MM-dd HH:mm:ss"
    if (text.size() < secondsLength)
        return {};
    if (text.size() > secondsLength) {
        // Only a fraction may follow; it does not change the whole minutes of a stay.
        if (text.at(secondsLength) != u'.' || text.size() == secondsLength + 1)
            return {};
        // "12:30:45.999" passes and is read as 12:30:45; "12:30:45.9Z" does not.
        for (qsizetype i = secondsLength + 1; i < text.size(); ++i)
            if (!text.at(i).isDigit())
                return {};
    }
    return QDateTime::fromString(text.left(secondsLength), RecordFormat::dateTimeFormat);
}

QString elapsedText(qint64 seconds)
{
    // Both divisions drop the remainder: 8130 seconds are 135 minutes, shown as "2 h 15 min".
    const qint64 minutes = seconds > 0 ? seconds / 60 : 0;
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return QStringLiteral("%1 min").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

} // namespace VisitStay
