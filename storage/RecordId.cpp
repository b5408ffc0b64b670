#include "storage/RecordId.h"

#include <QRegularExpression>

namespace {

const QString prefix = QStringLiteral("#TX-");
constexpr qint64 modulus = 1000000;

} // namespace

namespace RecordId {

QString draw(qint64 msecsSinceEpoch)
{
    return prefix + QString::number(((msecsSinceEpoch % modulus) + modulus) % modulus);
}

bool isDrawn(const QString &id)
{
    // The same form as the predicate of the index on the drawn numbers (RecordIndexes.cpp).
    static const QRegularExpression form(QStringLiteral("^#TX-(0|[1-9][0-9]{0,17})$"));
    return form.match(id).hasMatch();
}

qint64 number(const QString &id)
{
    return isDrawn(id) ? QStringView(id).mid(prefix.size()).toLongLong() : -1;
}

} // namespace RecordId
