#include "storage/RecordPhoto.h"

#include "storage/AccessRecord.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// A photo written after retention removed one (an edit, a desk of an earlier version) is shown.
const char *const selectPhoto =
    "SELECT imagem, foto_expirada AND imagem IS NULL FROM ControleAcesso WHERE id = :id";

} // namespace

QImage loadRecordPhoto(const QString &id, QSize fitInto)
{
    return loadStoredPhoto(id, fitInto).image;
}

StoredPhoto loadStoredPhoto(const QString &id, QSize fitInto)
{
    QSqlQuery query;
    query.prepare(QString::fromLatin1(selectPhoto));
    query.bindValue(QStringLiteral(":id"), id);
    // A record removed meanwhile, or a failed read, has no photo to show.
    if (!query.exec() || !query.next())
        return {};
    return {RecordFormat::decodePhoto(query.value(0).toByteArray(), fitInto),
            query.value(1).toBool()};
}
