#pragma once

#include "storage/AccessRecord.h"

#include <QString>

// Whether an update writes the record's photo or leaves the stored bytes as they are.
enum class PhotoUpdate { Replace, Keep };

// The record's values under their placeholders, for a QSqlQuery or a PreparedStatement alike.
// The date-times are bound as text and cast by the server: bound as a QDateTime, the driver
// sends an instant in the desk's zone, which the server turns into its own zone's wall clock.
template <typename Statement>
void bindRecordFields(Statement &statement, const AccessRecord &record,
                      PhotoUpdate photo = PhotoUpdate::Replace)
{
    statement.bindValue(QStringLiteral(":id"), record.id);
    statement.bindValue(QStringLiteral(":nome"), record.nome);
    statement.bindValue(QStringLiteral(":telefone"), record.telefone);
    statement.bindValue(QStringLiteral(":email"), record.email);
    statement.bindValue(QStringLiteral(":placa"), record.placa);
    statement.bindValue(QStringLiteral(":modelo"), record.modelo);
    statement.bindValue(QStringLiteral(":data_entrada"),
                        RecordFormat::toColumn(record.data_entrada));
    statement.bindValue(QStringLiteral(":data_saida"), RecordFormat::toColumn(record.data_saida));
    statement.bindValue(QStringLiteral(":status"), record.status);
    if (photo == PhotoUpdate::Replace)
        statement.bindValue(QStringLiteral(":imagem"), RecordFormat::encodePhoto(record.imagem));
}
