#include "storage/RecordPhoto.h"

#include "storage/AccessRecord.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const selectPhoto = "SELECT imagem FROM ControleAcesso WHERE id = :id";

} // namespace

QImage loadRecordPhoto(const QString &id, QSize fitInto)
{
    QSqlQuery query;
    query.prepare(QString::fromLatin1(selectPhoto));
    query.bindValue(QStringLiteral(":id"), id);
    // A record removed meanwhile, or a failed read, has no photo to show.
    if (!query.exec() || !query.next())
        return {};
    return RecordFormat::decodePhoto(query.value(0).toByteArray(), fitInto);
}
