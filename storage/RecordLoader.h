#pragma once

#include "storage/AccessRecord.h"

// Reads every record of ControleAcesso, without photos, in the order of the records table
// (RecordOrder). The rows are read with libpq on the default connection itself: the toolkit's
// per-value conversions would cost more than the fetch.
namespace RecordLoader {

// False when the read failed, with the server's or the client library's text in error;
// records is then empty.
bool fetchAll(QList<AccessRecord> *records, QString *error);

} // namespace RecordLoader
