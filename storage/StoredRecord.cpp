#include "storage/StoredRecord.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

AccessRecord storedRecord(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    const auto text = [&row](const char *name) {
        return row.value(QLatin1String(name)).toString();
    };
    AccessRecord rec;
    rec.id = text("id");
    rec.nome = text("nome");
    rec.telefone = text("telefone");
    rec.email = text("email");
    rec.placa = text("placa");
    rec.modelo = text("modelo");
    rec.data_entrada = text("data_entrada");
    rec.data_saida = text("data_saida");
    rec.status = text("status");
    return rec;
}
