#pragma once

#include "privacy/DeskSettings.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class AuditedTransaction;

// Applies the retention periods of DeskSettings: visits that entered longer ago than the data
// period are anonymised (see Anonymisation), and visits that entered longer ago than the photo
// period lose their photo, which is then marked as removed. A period of 0 days keeps for ever;
// a visit without an entry date-time is never caught. Each run that changed something appends
// one audit event with the counts, in the same transaction as the changes.
//
// One desk at a time: the run holds a transaction-level advisory lock, and a desk that finds
// the lock taken, or a run of any desk less than minimumGapSeconds ago, skips its own.
class RetentionJob {
public:
    struct Counts {
        int photosRemoved = 0;
        int recordsAnonymised = 0;
        bool any() const { return photosRemoved > 0 || recordsAnonymised > 0; }
    };

    enum class Result {
        Applied,     // ran; counts says what changed (possibly nothing)
        NothingToDo, // both periods keep for ever
        Busy,        // another desk is applying the periods right now
        RecentlyRun, // a desk applied them less than minimumGapSeconds ago
        Failed,      // nothing changed; error holds the server's text
    };

    struct Outcome {
        Result result = Result::Failed;
        Counts counts;
        QString error;
    };

    // The key of the advisory lock, for pg_advisory_xact_lock(bigint) and its relatives.
    static constexpr qint64 lockKey = 7305961442350817347;
    static constexpr int minimumGapSeconds = 50 * 60;
    // Where the server time of the latest run is kept, in seconds since 1970.
    inline static const QString lastRunKey = QStringLiteral("retencao_ultima_execucao");

    // The job on this connection, on behalf of the operator logged in at the desk.
    RetentionJob(QSqlDatabase db, const QString &login);
    // The same on the default connection.
    explicit RetentionJob(const QString &login);

    // The periodic run, its periods counted back from the server's clock (serverNow): a desk
    // whose own clock is wrong anonymises nothing before its time.
    Outcome runScheduled();
    // The same with `now` given, on the desk's wall clock.
    Outcome runScheduled(const QDateTime &now);

    // The server's clock on the desk's wall: its current time in the desk's zone, which is how
    // the visits' times are stored. False with the server's text when it cannot be read.
    static bool serverNow(QSqlDatabase db, QDateTime *now, QString *error);
    // The same on the default connection, through the guard and reconnect of a statement.
    static bool serverNow(QDateTime *now, QString *error);

    // What the periods would change now, without changing anything, on the default connection.
    static bool preview(const DeskSettings::Values &periods, const QDateTime &now, Counts *counts,
                        QString *error);

    // Inside the caller's transaction: waits for the lock, which is held until the transaction
    // ends.
    static bool waitForLock(AuditedTransaction &tx);
    // Inside the caller's transaction, which holds the lock: applies the periods, notes the run
    // and, when something changed, appends its audit event. trigger is what started it, as the
    // event stores it.
    static bool apply(AuditedTransaction &tx, const QString &login,
                      const DeskSettings::Values &periods, const QDateTime &now,
                      const QString &trigger, Counts *counts);

private:
    QSqlDatabase db;
    QString login;
};
