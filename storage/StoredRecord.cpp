/*
 * Turns a database row into an AccessRecord. Both overloads hand recordFrom() a small reader from
 * column name to text, so a query and a kept statement fill the same fields from the same column
 * names.
 */
#include "storage/StoredRecord.h"

#include "database/PreparedStatement.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// column reads a column of the row by name, as text.
template <typename Column>
AccessRecord recordFrom(const Column &column)
{
    AccessRecord rec;
    rec.id = column("id");
    rec.nome = column("nome");
    rec.telefone = column("telefone");
    rec.email = column("email");
    rec.placa = column("placa");
    rec.modelo = column("modelo");
    rec.data_entrada = column("data_entrada");
    rec.data_saida = column("data_saida");
    rec.status = column("status");
    rec.documento = column("documento");
    // Text that is no number gives 0, so a NULL read as empty text becomes 0.
    rec.unidade = column("unidade").toInt();
    rec.destino = column("destino");
    rec.autorizado_por = column("autorizado_por");
    rec.autorizacao = column("autorizacao").toInt();
    return rec;
}

} // namespace

AccessRecord storedRecord(const QSqlQuery &query)
{
    // Taken once for the whole row; it holds values only while the query stands on one.
    const QSqlRecord row = query.record();
    return recordFrom(
        [&row](const char *name) { return row.value(QLatin1String(name)).toString(); });
}

AccessRecord storedRecord(const PreparedStatement &statement)
{
    return recordFrom([&statement](const char *name) { return statement.text(0, name); });
}
