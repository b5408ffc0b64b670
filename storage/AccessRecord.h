#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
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
    // As the server writes the TIMESTAMP: "yyyy-MM-dd HH:mm:ss" in the desk's wall-clock time
    // from the form, and whatever the column holds otherwise ("... BC", a fraction,
    // "infinity"); a null text when NULL.
    QString data_entrada;
    QString data_saida;
    QString status;
    QImage imagem;
    // The visitor's document as the form took it (a CPF in its usual form); null for none.
    QString documento;
    // The unit visited: its id, 0 for none, and as shown ("Bloco A · 101").
    QString destino;
    // Who authorised, the name as it was at the registration.
    QString autorizado_por;
    int unidade = 0;
    // The resident's authorisation used, 0 for none.
    int autorizacao = 0;
};
// Its members are, so the list moves records as bytes when it grows, inserts or removes.
Q_DECLARE_TYPEINFO(AccessRecord, Q_RELOCATABLE_TYPE);

// The records of the latest load, newest data_entrada first (RecordOrder), kept so by the writes
// in place (RecordListEditor); row i of the table is element i. The photos are not in it: they
// are read by id when a record needs one.
extern QList<AccessRecord> accessRecords;

namespace RecordFormat {

inline const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Whether the text is a date-time in one of the forms the server writes for a TIMESTAMP column
// under DateStyle ISO: "yyyy-MM-dd HH:mm:ss" with an optional fraction of up to six digits
// (no trailing zero) and " BC", years of four or more digits, or "infinity" / "-infinity". The
// date and the time of day must exist; the column's range is the server's to check.
bool isColumnDateTime(const QString &text);

// A date text as bound to a "CAST(:x AS TIMESTAMP)" placeholder: the text itself, so that the
// server stores that wall-clock time whatever its zone and the desk's; NULL for a text in any
// other form.
QVariant toColumn(const QString &dateTime);

// Whether two records hold the same texts, the photo aside.
bool sameTexts(const AccessRecord &a, const AccessRecord &b);

// JPEG bytes of the photo; empty for a null image or when the encoder fails.
QByteArray encodePhoto(const QImage &photo);
// Empty bytes give the grey placeholder; bytes that do not decode give a null image. With a
// size, a photo larger than it is decoded at the largest size that fits inside, aspect kept:
// the decoder then never holds the whole picture, so a photo beyond Qt's image allocation limit
// is still shown.
QImage decodePhoto(const QByteArray &bytes, QSize fitInto = {});
QImage placeholderPhoto();

} // namespace RecordFormat
