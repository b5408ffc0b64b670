#include "storage/RecordPhoto.h"

#include "storage/AccessRecord.h"
#include "storage/SqlStatement.h"

#include <QVariant>

namespace {

const char *const selectPhoto =
    "SELECT imagem, xmin::text AS versao FROM ControleAcesso WHERE id = :id";

} // namespace

bool readRecordPhoto(const QString &id, QImage *photo, QString *error, QSize fitInto,
                     QString *version)
{
    SqlStatement select(selectPhoto,
                        [&](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec()) {
        if (error)
            *error = select.errorText();
        *photo = QImage();
        return false;
    }
    // A record removed meanwhile has no photo to show.
    const bool found = select.query().next();
    *photo = found ? RecordFormat::decodePhoto(select.query().value(0).toByteArray(), fitInto)
                   : QImage();
    if (version)
        *version = found ? select.query().value(1).toString() : QString();
    return true;
}

QImage loadRecordPhoto(const QString &id, QSize fitInto)
{
    QImage photo;
    readRecordPhoto(id, &photo, nullptr, fitInto);
    return photo;
}
