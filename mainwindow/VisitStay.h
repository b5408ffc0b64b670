#pragma once

#include <QDateTime>
#include <QString>

// How long a visitor has been inside, as the details panel shows it.
namespace VisitStay {

// A date text as the server writes it, "yyyy-MM-dd HH:mm:ss" with or without a fraction of a
// second, as a local time; invalid for anything else (NULL, "infinity", a year BC or past 9999).
QDateTime entryTime(const QString &text);
// The whole minutes of a stay this many seconds long: "35 min", "2 h 15 min", "2 h"; days are
// counted in hours ("27 h 5 min"). A negative stay (an entry after the desk's time) is "0 min".
QString elapsedText(qint64 seconds);

} // namespace VisitStay
