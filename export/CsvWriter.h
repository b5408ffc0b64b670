#pragma once

#include <QDate>
#include <QList>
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

} // namespace CsvExport
