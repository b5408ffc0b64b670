#include "storage/RecordPhoto.h"

#include "storage/AccessRecord.h"
#include "storage/SqlStatement.h"

#include <QVariant>

namespace {

// A photo written after retention removed one (an edit, a desk of an earlier version) is shown.
const char *const selectPhoto =
    "SELECT imagem, foto_expirada AND imagem IS NULL AS expirada, xmin::text AS versao "
    "FROM ControleAcesso WHERE id = :id";

} // namespace

bool readStoredPhoto(const QString &id, StoredPhoto *photo, QString *error, QSize fitInto)
{
    *photo = {};
    SqlStatement select(selectPhoto,
                        [&](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec()) {
        if (error)
            *error = select.errorText();
        return false;
    }
    // A record removed meanwhile has no photo to show.
    if (select.query().next()) {
        photo->image = RecordFormat::decodePhoto(select.query().value(0).toByteArray(), fitInto);
        photo->expired = select.query().value(1).toBool();
        photo->version = select.query().value(2).toString();
    }
    return true;
}

StoredPhoto loadStoredPhoto(const QString &id, QSize fitInto)
{
    StoredPhoto photo;
    readStoredPhoto(id, &photo, nullptr, fitInto);
    return photo;
}

bool readRecordPhoto(const QString &id, QImage *photo, QString *error, QSize fitInto,
                     QString *version)
{
    StoredPhoto stored;
    const bool read = readStoredPhoto(id, &stored, error, fitInto);
    *photo = stored.image;
    if (version)
        *version = stored.version;
    return read;
}

QImage loadRecordPhoto(const QString &id, QSize fitInto)
{
    QImage photo;
    readRecordPhoto(id, &photo, nullptr, fitInto);
    return photo;
}
