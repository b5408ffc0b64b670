#pragma once

#include "storage/AccessRecord.h"

#include <QString>
#include <QVariant>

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
    // What the visit does not name is NULL, as a desk of an earlier version leaves it.
    const auto textOrNull = [](const QString &text) {
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    };
    const auto idOrNull = [](int id) {
        return id == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(id);
    };
    statement.bindValue(QStringLiteral(":documento"), textOrNull(record.documento));
    statement.bindValue(QStringLiteral(":unidade"), idOrNull(record.unidade));
    statement.bindValue(QStringLiteral(":autorizado_por"), textOrNull(record.autorizado_por));
    statement.bindValue(QStringLiteral(":autorizacao"), idOrNull(record.autorizacao));
    if (photo == PhotoUpdate::Replace)
        statement.bindValue(QStringLiteral(":imagem"), RecordFormat::encodePhoto(record.imagem));
}
