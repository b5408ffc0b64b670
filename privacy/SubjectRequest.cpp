/*
 * Exports or anonymises a person's visits and ties each act to its audit event through one
 * AuditedTransaction. For an export the event is appended first, the file is written next, and the
 * commit is made from the callback that runs once the file is complete. For an anonymisation the
 * changes, the event and the commit form one chain that ends at the first failure.
 */
#include "privacy/SubjectRequest.h"

#include "audit/AuditedTransaction.h"
#include "export/CsvWriter.h"
#include "privacy/Anonymisation.h"
#include "privacy/PrivacyAudit.h"
#include "privacy/SubjectElsewhere.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace SubjectRequest {

QString proposedPath()
{
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Only the folder of the records export's proposed path is used; the file name is replaced.
    return QFileInfo(CsvExport::proposedPath())
        .dir()
        .filePath(QStringLiteral("titular-") + date + QStringLiteral(".csv"));
}

ExportResult exportTo(const QString &path, const QString &login, DataSubjectSearch::Key key,
                      const QList<AccessRecord> &records, QString *error, const FileWriter &writer)
{
    QStringList ids;
    for (const AccessRecord &record : records)
        ids << record.id;
    // The event first, committed once the file is complete and before it replaces the path: no
    // export goes unrecorded, and a failed record leaves the path as it was.
    AuditedTransaction tx;
    if (!tx.append(PrivacyAudit::subjectExported(login, DataSubjectSearch::kindName(key), ids))) {
        *error = tx.errorText();
        return ExportResult::AuditFailed;
    }
    // Turns false only when the commit itself fails, which tells an event that could not be stored
    // from a file that could not be written.
    bool recorded = true;
    const auto record = [&tx, &recorded](int, QString *why) {
        recorded = tx.commit();
        if (!recorded)
            *why = tx.errorText();
        return recorded;
    };
    bool stopped = false;
    const bool written = writer ? writer(records, path, record, &stopped, error)
                                : CsvExport::writeFile(records, path, error, record);
    // stopped is asked first: a stopped write also returns false, and with recorded still true it
    // would pass for a failed file.
    if (!written)
        return stopped    ? ExportResult::Stopped
               : recorded ? ExportResult::FileFailed
                          : ExportResult::AuditFailed;
    return ExportResult::Exported;
}

bool anonymise(const QString &login, DataSubjectSearch::Key key, const QStringList &ids,
               const QString &reason, QStringList *anonymised, QString *error,
               const SubjectElsewhere::Named &named)
{
    anonymised->clear();
    AuditedTransaction tx;
    QStringList found;
    // The first call fills found, which then goes into the event, so the trail lists the visits
    // found and not those asked for.
    if (!Anonymisation::anonymiseIds(tx, ids, &found) || !SubjectElsewhere::anonymise(tx, named) ||
        !tx.append(PrivacyAudit::subjectAnonymised(login, DataSubjectSearch::kindName(key), found,
                                                   reason, int(named.authorisations.size()),
                                                   int(named.parcels.size()))) ||
        !tx.commit()) {
        *error = tx.errorText();
        return false;
    }
    *anonymised = found;
    return true;
}

} // namespace SubjectRequest
