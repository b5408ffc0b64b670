#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

// One visitor access, the in-memory form of a row of ControleAcesso.
struct AccessRecord {
    QString id;
    QString nome;
    QString telefone;
    QString email;
    QString placa;
    QString modelo;
    QString data_entrada; // "yyyy-MM-dd HH:mm:ss", local time; empty when NULL
    QString data_saida;
    QString status;
    QImage imagem;
};
// Its members are, so the list moves records as bytes when it grows, inserts or removes.
Q_DECLARE_TYPEINFO(AccessRecord, Q_RELOCATABLE_TYPE);

// The records of the latest load, newest data_entrada first (RecordOrder), kept so by the writes
// in place (RecordListEditor); row i of the table is element i. The photos are not in it: they
// are read by id when a record needs one.
extern QList<AccessRecord> accessRecords;

namespace RecordFormat {

inline const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date text as bound to its TIMESTAMP column: an invalid (NULL) value when it does not parse.
QDateTime toColumn(const QString &dateTime);

// JPEG bytes of the photo; empty for a null image or when the encoder fails.
QByteArray encodePhoto(const QImage &photo);
// Empty bytes give the grey placeholder; bytes that do not decode give a null image.
QImage decodePhoto(const QByteArray &bytes);
QImage placeholderPhoto();

} // namespace RecordFormat
