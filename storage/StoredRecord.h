#pragma once

#include "storage/AccessRecord.h"

class PreparedStatement;
class QSqlQuery;

// The record as a write returned it (RETURNING ZANDREL_RECORD_COLUMNS, RecordColumns.h), in the
// same texts as a load reads, without its photo. The query stands on the returned row.
AccessRecord storedRecord(const QSqlQuery &query);
// The same from the first row a kept statement returned.
AccessRecord storedRecord(const PreparedStatement &statement);
