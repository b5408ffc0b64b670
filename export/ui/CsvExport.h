#pragma once

#include "export/CsvWriter.h"

#include <QList>
#include <QString>
#include <functional>

struct AccessRecord;
class QWidget;

// The export of the records shown as the operator runs it: the save dialog and the boxes.
namespace CsvExport {

// Asks where to save, proposing a path; an empty result means the operator gave up.
using PathChooser = std::function<QString(QWidget *parent, const QString &proposedPath)>;

// The save dialog of the program's look, in Portuguese.
QString askSavePath(QWidget *parent, const QString &proposedPath);

// Writes the records to the path on a thread of its own, so that the window answers; past a
// moment it shows "Exportando… N de M" with "Cancelar". beforeCommit runs here, once the file is
// complete. False when writing failed (error says why) or the operator stopped it (`stopped`):
// the path keeps what it held then.
bool writeInBackground(QWidget *parent, const QList<AccessRecord> &records, const QString &path,
                       const BeforeCommit &beforeCommit, bool *stopped, QString *error);

// The whole export: asks for the path, writes, and tells the operator the outcome. True when the
// file was written; false when the operator gave up or writing failed.
bool exportRecords(QWidget *parent, const QList<AccessRecord> &records,
                   const PathChooser &choosePath = askSavePath,
                   const BeforeCommit &beforeCommit = {});

} // namespace CsvExport
