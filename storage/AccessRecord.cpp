/*
 * Checks, converts and compares the values of a visitor record on their way between memory and the
 * database. Date texts pass one strict check before they are bound, and a text that fails it
 * becomes NULL. Photos go out as JPEG bytes and come back as images, shrunk while decoding if a
 * size is given.
 */
#include "storage/AccessRecord.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImageReader>
#include <QRegularExpression>

QList<AccessRecord> accessRecords;

namespace RecordFormat {

bool isColumnDateTime(const QString &text)
{
    if (text == QLatin1String("infinity") || text == QLatin1String("-infinity"))
        return true;
    // Years are zero-padded to four digits, longer ones have no leading zero.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4}|[1-9][0-9]{4,5})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):"
                       "([0-9]{2})(\\.[0-9]{0,5}[1-9])?( BC)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const int year = match.captured(1).toInt();
    // QDate counts 1 BC as year -1, as the server's proleptic calendar does; there is no year 0.
    const int calendarYear = match.capturedLength(8) > 0 ? -year : year;
    // Year 0000 matches the pattern but is refused here. "0001-02-29 00:00:00 BC" passes, as year
    // -1 is a leap year; without " BC" it fails.
    return year > 0 &&
           QDate::isValid(calendarYear, match.captured(2).toInt(), match.captured(3).toInt()) &&
           match.captured(4).toInt() < 24 && match.captured(5).toInt() < 60 &&
           match.captured(6).toInt() < 60;
}

QVariant toColumn(const QString &dateTime)
{
    // A typed null, since PostgreSQL refuses to cast an empty string to TIMESTAMP.
    if (!isColumnDateTime(dateTime))
        return QVariant(QMetaType::fromType<QString>());
    return dateTime;
}

bool sameTexts(const AccessRecord &a, const AccessRecord &b)
{
    // QString's == treats null and empty as equal, so a NULL date matches an empty one.
    return a.id == b.id && a.nome == b.nome && a.telefone == b.telefone && a.email == b.email &&
           a.placa == b.placa && a.modelo == b.modelo && a.data_entrada == b.data_entrada &&
           a.data_saida == b.data_saida && a.status == b.status && a.documento == b.documento &&
           a.unidade == b.unidade && a.destino == b.destino &&
           a.autorizado_por == b.autorizado_por && a.autorizacao == b.autorizacao;
}

QByteArray encodePhoto(const QImage &photo)
{
    QByteArray byteArray;
    QBuffer buffer(&byteArray);
    buffer.open(QIODevice::WriteOnly);
    // Quality -1 selects Qt's default.
    photo.save(&buffer, "JPG", -1);
    return byteArray;
}

QImage placeholderPhoto()
{
    QImage emptyImg(280, 210, QImage::Format_RGB888);
    emptyImg.fill(QColor(QStringLiteral("#30363d")));
    return emptyImg;
}

QImage decodePhoto(const QByteArray &bytes, QSize fitInto)
{
    if (bytes.isEmpty())
        return placeholderPhoto();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Must precede read(), which applies the scaled size. If the size can't be told, the photo is
    // decoded whole.
    const QSize full = reader.size();
    // One side too large is enough: 1600x900 into 280x210 gives 280x157. Smaller photos are never
    // enlarged.
    if (fitInto.isValid() && full.isValid() &&
        (full.width() > fitInto.width() || full.height() > fitInto.height()))
        reader.setScaledSize(full.scaled(fitInto, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace RecordFormat
