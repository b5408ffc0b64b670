#include "privacy/PrivacySchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const char *const createSettings =
    "CREATE TABLE IF NOT EXISTS Configuracoes (chave TEXT PRIMARY KEY, valor TEXT)";

// A NULL photo alone cannot tell a photo that retention removed from one never taken.
const char *const addExpiredPhoto = "ALTER TABLE ControleAcesso ADD COLUMN IF NOT EXISTS "
                                    "foto_expirada BOOLEAN NOT NULL DEFAULT FALSE";

} // namespace

namespace PrivacySchema {

void create(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(createSettings));
    query.exec(QString::fromLatin1(addExpiredPhoto));
}

} // namespace PrivacySchema
