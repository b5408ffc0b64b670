#include "storage/StoredRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

AccessRecord storedRecord(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    return storedRecord(
        [&row](const char *name) { return row.value(QLatin1String(name)).toString(); });
}

AccessRecord storedRecord(const std::function<QString(const char *name)> &column)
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
    return rec;
}
