#pragma once

#include <QString>

// What a store tells the window to report, as the themed box shows it: a notice's kind, title
// and text. The stores show nothing themselves.
enum class Notice { None, Information, Warning, Critical };

struct StoreResult {
    bool ok = false;
    QString title;
    QString message;
    Notice notice = Notice::None;
};

// A failure the window tells with the critical box.
inline StoreResult criticalResult(const QString &title, const QString &message)
{
    StoreResult result;
    result.title = title;
    result.message = message;
    result.notice = Notice::Critical;
    return result;
}
