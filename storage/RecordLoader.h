#pragma once

#include "database/Settings.h"
#include "storage/AccessRecord.h"

#include <atomic>
#include <functional>

class QSqlDatabase;

// Reads every record of ControleAcesso, without photos, in the order of the records table
// (RecordOrder). The rows are read with libpq on the connection itself: the toolkit's per-value
// conversions would cost more than the fetch. A large table is read in parts by several sessions
// at once, in one snapshot; when another session cannot be opened, the connection reads it whole.
namespace RecordLoader {

// What a read tells while it runs, from the threads that read.
struct Progress {
    // The rows the server last counted (0 when it never did), and the rows read so far.
    std::atomic<qint64> expected{0};
    std::atomic<qint64> reached{0};
    // Set from any thread: the read is cancelled and fails soon after.
    std::atomic<bool> stop{false};
    // Called once, on a reading thread, with the newest `firstCount` records of the read's
    // snapshot (all of them when there are fewer) as soon as they are read.
    qsizetype firstCount = 0;
    std::function<void(const QList<AccessRecord> &newest)> first;
};

// "Carregando registros… N de M", for the operator; without M while the server never counted the
// rows.
QString progressText(qint64 reached, qint64 total);

// False when the read failed, with the server's or the client library's text in error;
// records is then empty. `parts`: how many sessions read at most, 0 for as many as the table's
// size and the machine are worth; `partsRead` tells how many did. On the default connection.
bool fetchAll(QList<AccessRecord> *records, QString *error, int parts = 0,
              int *partsRead = nullptr);
// The same on a connection of the calling thread, telling how far it got.
bool fetchAllOn(QSqlDatabase &db, QList<AccessRecord> *records, QString *error, Progress *progress,
                int parts = 0);
// The same on a session of the calling thread's own, opened from the settings (the default
// connection's, taken on its thread), for a read on another thread than the window's. A session
// that cannot be opened or breaks fails with the text every statement of the desk gives then.
bool fetchApart(const Settings &settings, QList<AccessRecord> *records, QString *error,
                Progress *progress);

} // namespace RecordLoader
