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

} // namespace

void createRecordIndexes()
{
    QSqlQuery query;
    query.exec(QString::fromLatin1(createOrderIndex));
    query.exec(QString::fromLatin1(createNumberIndex));
}
