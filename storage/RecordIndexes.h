#pragma once

class QSqlDatabase;

// Creates the indexes of ControleAcesso that the load and the insert rely on, when they are not
// there yet. Failures are silent, like the rest of the schema step: the statements still work,
// only slower.
void createRecordIndexes(const QSqlDatabase &db);
