#pragma once

#include "export/CsvWriter.h"
#include "privacy/DataSubjectSearch.h"
#include "privacy/SubjectElsewhere.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What an administrator does for a data subject with the visits found: export them for the
// person, or anonymise them. Each is stored together with its audit event, or not at all.
namespace SubjectRequest {

// Stopped: the operator stopped the write; nothing was written or recorded.
enum class ExportResult { Exported, FileFailed, AuditFailed, Stopped };

// Writes the records to the path as CsvExport::writeFile does, calling beforeCommit once the file
// is complete; `stopped` tells a write that the operator stopped.
using FileWriter =
    std::function<bool(const QList<AccessRecord> &records, const QString &path,
                       const CsvExport::BeforeCommit &beforeCommit, bool *stopped, QString *error)>;

// The proposed path of today's file, in the operator's documents folder: "titular-yyyy-MM-dd.csv".
QString proposedPath();

// Writes the visits to path in the format of the records export and records the export, by the
// key's kind and the ids, in the audit trail. A file that cannot be written is not recorded, and
// one that cannot be recorded does not replace the path. error holds the reason of a failure.
// The file is written by the writer given (the window's writes on a thread of its own), or here.
ExportResult exportTo(const QString &path, const QString &login, DataSubjectSearch::Key key,
                      const QList<AccessRecord> &records, QString *error,
                      const FileWriter &writer = {});

// Anonymises the visits with these ids and the authorisations and parcels naming the person, with
// the administrator's reason, in one transaction with its audit event; anonymised gets the ids that
// were found. False, with the server's text in error, when nothing was changed.
bool anonymise(const QString &login, DataSubjectSearch::Key key, const QStringList &ids,
               const QString &reason, QStringList *anonymised, QString *error,
               const SubjectElsewhere::Named &named = {});

} // namespace SubjectRequest
