#pragma once

#include <QDate>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <functional>

struct AccessRecord;

// The records shown, as a spreadsheet file: UTF-8 with a byte-order mark, ";" between fields,
// CRLF line ends, RFC 4180 quoting, no photos. A text that a spreadsheet would run as a formula
// gets a leading apostrophe.
namespace CsvExport {

// "acessos-yyyy-MM-dd.csv" of that day.
QString proposedFileName(const QDate &day);
// The proposed path of today's file, in the operator's documents folder.
QString proposedPath();

// Writes the records, in their order, under a temporary name renamed to `path` only once
// complete. On failure nothing is left at `path` but what was there before, and `error` holds
// the reason.
// Called with the number of rows once the file is written and before it replaces the path; a
// false answer, with its reason, leaves the path as it was. The audit trail records an export
// through it, so that no file is exported without its trace.
using BeforeCommit = std::function<bool(int rows, QString *error)>;

bool writeFile(const QList<AccessRecord> &records, const QString &path, QString *error,
               const BeforeCommit &beforeCommit = {});

// The same in three steps, for a write on a thread of its own: open and commit where the export
// runs, write wherever, one step at a time.
class CsvFile {
public:
    // Told how many rows are written, every few thousand; false stops the write.
    using Progress = std::function<bool(int written)>;

    explicit CsvFile(const QString &path);
    bool open(QString *error);
    // False when writing failed (error says why) or the progress stopped it (stopped() then); the
    // path keeps what it held either way.
    bool write(const QList<AccessRecord> &records, const Progress &progress, QString *error);
    bool stopped() const { return wasStopped; }
    bool commit(int rows, const BeforeCommit &beforeCommit, QString *error);

private:
    QSaveFile file;
    bool wasStopped = false;
};

} // namespace CsvExport
