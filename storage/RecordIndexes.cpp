#include "storage/RecordIndexes.h"

#include <QSqlQuery>
#include <QString>

namespace {

// Serves the load's order (RecordLoader.cpp): rows come sorted, without a sort of the table.
const char *const createOrderIndex = "CREATE INDEX IF NOT EXISTS controleacesso_ordem_entrada "
                                     "ON ControleAcesso (data_entrada DESC, id COLLATE \"C\" DESC)";

// The numbers of the drawn ids (RecordId::isDrawn), so that the insert finds a free one without
// reading the table (RecordInsertion.cpp). The predicate keeps the cast to BIGINT safe.
const char *const createNumberIndex = "CREATE INDEX IF NOT EXISTS controleacesso_numero_id "
                                      "ON ControleAcesso ((CAST(substr(id, 5) AS BIGINT))) "
                                      "WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$'";

// The insert's statement names the drawn-id pattern six times, and the planner matches each
// against the id column's histogram at every save (a third of a save's time at a million
// records). No estimate of this program needs a fine histogram of ids: every lookup by id goes
// through the key. Set once, with the statistics it asks for.
const char *const coarseIdStatistics =
    "DO $$ BEGIN "
    "IF (SELECT attstattarget FROM pg_attribute WHERE attrelid = "
    "CAST('controleacesso' AS regclass) AND attname = 'id') IS DISTINCT FROM 10 THEN "
    "ALTER TABLE ControleAcesso ALTER COLUMN id SET STATISTICS 10; "
    "ANALYZE ControleAcesso (id); "
    "END IF; "
    "END $$";

} // namespace

void createRecordIndexes(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(createOrderIndex));
    query.exec(QString::fromLatin1(createNumberIndex));
    // Without the right to alter the table saves are only slower.
    query.exec(QString::fromLatin1(coarseIdStatistics));
}
