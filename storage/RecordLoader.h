#pragma once

#include "storage/AccessRecord.h"

// Reads every record of ControleAcesso, without photos, in the order of the records table
// (RecordOrder). The rows are read with libpq on the default connection itself: the toolkit's
// per-value conversions would cost more than the fetch. A large table is read in parts by
// several sessions at once, in one snapshot; when another session cannot be opened, the default
// connection reads it whole.
namespace RecordLoader {

// False when the read failed, with the server's or the client library's text in error;
// records is then empty. `parts`: how many sessions read at most, 0 for as many as the table's
// size and the machine are worth; `partsRead` tells how many did.
bool fetchAll(QList<AccessRecord> *records, QString *error, int parts = 0,
              int *partsRead = nullptr);

} // namespace RecordLoader
