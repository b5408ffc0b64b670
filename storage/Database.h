#pragma once

class QSqlDatabase;
class QString;

// The two tables of the records and the accounts, as the first version created them. The first
// failure's text goes to firstError when it is still empty; a failure matters only when a table
// is missing afterwards, which the schema step checks.
void createRecordTables(QSqlDatabase &db, QString *firstError);
// The lookups of the records: the returning-visitor indexes, the list's indexes and the change
// notifications. Without them the program still works, only slower or without live changes;
// their failures are only logged.
void createRecordLookups(QSqlDatabase &db);
// The set-up's part for the data-subject lookup: the search key of a name or an e-mail and its
// indexes. False, with the server's error, when the key cannot be made; an index that cannot is
// only logged.
bool createSubjectKeys(QSqlDatabase &db, QString *error);
// An index without which the program still works, only slower: its failure is only logged, and
// inside a transaction it aborts nothing after it.
void createOptionalIndex(QSqlDatabase &db, const char *sql);
