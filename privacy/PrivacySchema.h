#pragma once

class QSqlDatabase;

// What data protection adds to the database: the settings shared by every desk (Configuracoes)
// and, on ControleAcesso, the mark of a photo that retention removed. Both only add: a desk of
// an earlier version goes on working on the same tables.
namespace PrivacySchema {

// Run at every start; failures are silent here and caught by the start-up's table check.
void create(QSqlDatabase &db);

} // namespace PrivacySchema
