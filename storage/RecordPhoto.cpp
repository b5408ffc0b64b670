#include "storage/RecordPhoto.h"

#include "storage/AccessRecord.h"

#include <QSqlQuery>
#include <QVariant>

QImage loadRecordPhoto(const QString &id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT imagem FROM ControleAcesso WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    // A record removed meanwhile, or a failed read, has no photo to show.
    if (!query.exec() || !query.next())
        return {};
    return RecordFormat::decodePhoto(query.value(0).toByteArray());
}
