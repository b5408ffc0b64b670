#include "storage/RecordPhoto.h"

#include "database/SqlStatement.h"
#include "storage/AccessRecord.h"

#include <QVariant>
#include <QtConcurrent>

namespace {

// A photo written after retention removed one (an edit, a desk of an earlier version) is shown.
const char *const selectPhoto =
    "SELECT imagem, foto_expirada AND imagem IS NULL AS expirada, xmin::text AS versao "
    "FROM ControleAcesso WHERE id = :id";

// The innermost JustStoredPhoto alive; the main thread's only, as every read of a photo.
const JustStoredPhoto *justStored = nullptr;

} // namespace

JustStoredPhoto::JustStoredPhoto(const QString &id, const QByteArray &jpeg, QSize decodeFor)
    : id(id)
    , jpeg(jpeg)
    , decodeFor(decodeFor)
{
    if (!decodeFor.isValid() || jpeg.isEmpty())
        return;
    decoding = QtConcurrent::run(RecordFormat::decodePhoto, jpeg, decodeFor);
}

JustStoredPhoto::~JustStoredPhoto()
{
    decoding.waitForFinished();
    if (serving)
        justStored = outer;
}

void JustStoredPhoto::serve()
{
    if (serving)
        return;
    serving = true;
    outer = justStored;
    justStored = this;
}

QImage JustStoredPhoto::decoded(QSize fitInto) const
{
    if (fitInto == decodeFor && decoding.isValid())
        return decoding.result();
    return RecordFormat::decodePhoto(jpeg, fitInto);
}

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
    // Stored with bytes, the row holds them and is not expired. With none, the server tells
    // whether retention had removed the one before.
    if (justStored && justStored->id == id && !justStored->jpeg.isEmpty()) {
        photo.image = justStored->decoded(fitInto);
        return photo;
    }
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
