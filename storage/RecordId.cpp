#include "storage/RecordId.h"

#include <QRegularExpression>

namespace {

const QString prefix = QStringLiteral("#TX-");
constexpr qint64 modulus = 1000000;

QString format(qint64 number)
{
    return prefix + QString::number(number);
}

} // namespace

namespace RecordId {

QString draw(qint64 msecsSinceEpoch)
{
    return format(((msecsSinceEpoch % modulus) + modulus) % modulus);
}

bool isDrawn(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^#TX-(0|[1-9][0-9]{0,5})$"));
    return form.match(id).hasMatch();
}

QString next(const QString &id)
{
    const qint64 number = id.mid(prefix.size()).toLongLong();
    return format((number + 1) % modulus);
}

} // namespace RecordId
