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

// The whole export: asks for the path, writes, and tells the operator the outcome. True when the
// file was written; false when the operator gave up or writing failed.
bool exportRecords(QWidget *parent, const QList<AccessRecord> &records,
                   const PathChooser &choosePath = askSavePath,
                   const BeforeCommit &beforeCommit = {});

} // namespace CsvExport
