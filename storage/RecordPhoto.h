#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

// The photo of one record, read and decoded on demand: the loaded list holds no photos. A record
// that is gone, or a failed read, gives a null image. With a size, a larger photo is decoded
// straight down to fit inside it, aspect kept; see RecordFormat::decodePhoto.
QImage loadRecordPhoto(const QString &id, QSize fitInto = {});
// The same, telling a failed read apart: false, with the error text, when the photo could not be
// read; a record that is gone is no failure.
// With a version, it also gets the version of the row read (its xmin), which an edit that
// must not overwrite another desk's change hands to the update; empty when the record is gone.
bool readRecordPhoto(const QString &id, QImage *photo, QString *error, QSize fitInto = {},
                     QString *version = nullptr);

// The same, and whether the record has no photo because retention removed it. Its image is then
// the placeholder, as for a record that never had one, so that an edit keeps working.
struct StoredPhoto {
    QImage image;
    bool expired = false;
    QString version;
};
// A photo this desk has just stored (JustStoredPhoto) is decoded from its bytes, with no version.
StoredPhoto loadStoredPhoto(const QString &id, QSize fitInto = {});
bool readStoredPhoto(const QString &id, StoredPhoto *photo, QString *error, QSize fitInto = {});

// The bytes of a photo this desk has just stored, which the details panel, filled right after the
// write, decodes instead of reading them back from the server. They serve from serve() to the
// end of this object only: before, the success box's event loop may show the panel for another
// desk's change, and afterwards another desk may have changed the photo.
class JustStoredPhoto {
public:
    // With a size, the panel's, the bytes are decoded for it at once in the background,
    // while the success box stands open.
    JustStoredPhoto(const QString &id, const QByteArray &jpeg, QSize decodeFor = {});
    ~JustStoredPhoto();
    JustStoredPhoto(const JustStoredPhoto &) = delete;
    JustStoredPhoto &operator=(const JustStoredPhoto &) = delete;

    void serve();

private:
    friend StoredPhoto loadStoredPhoto(const QString &id, QSize fitInto);
    QImage decoded(QSize fitInto) const;

    const JustStoredPhoto *outer = nullptr;
    bool serving = false;
    QString id;
    QByteArray jpeg;
    QSize decodeFor;
    QFuture<QImage> decoding;
};
