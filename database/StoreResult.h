#pragma once

#include <QSqlError>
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

// A refusal that the schema's own checks raise (SQLSTATE "ZE…"): the server's message, its first
// line, as the operator reads it. Empty for any other error.
inline QString serverRefusal(const QSqlError &error)
{
    if (!error.nativeErrorCode().startsWith(QLatin1String("ZE")))
        return {};
    return error.databaseText().section(u'\n', 0, 0).remove(QStringLiteral("ERROR:")).trimmed();
}
