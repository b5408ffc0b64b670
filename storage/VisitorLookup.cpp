#include "storage/VisitorLookup.h"

#include "database/SqlStatement.h"
#include "storage/StoredRecord.h"

#include <QSqlQuery>

namespace {

// Each branch walks one of the expression indexes that the start-up creates (storage/Database.cpp),
// whose expressions these must repeat exactly; the index's order gives the newest at once. The
// date-times come as the server's text, as the records list reads them (AccessRecordStore.cpp).
const char *const selectLatest =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, imagem FROM ("
    "(SELECT id, nome, telefone, email, placa, modelo, data_entrada, data_saida, status, imagem "
    "FROM ControleAcesso WHERE regexp_replace(telefone, '[^0-9]', '', 'g') = :telefone "
    "ORDER BY data_entrada DESC NULLS LAST LIMIT 1) UNION ALL "
    "(SELECT id, nome, telefone, email, placa, modelo, data_entrada, data_saida, status, imagem "
    "FROM ControleAcesso WHERE upper(regexp_replace(placa, '[[:space:]-]', '', 'g')) = :placa "
    "ORDER BY data_entrada DESC NULLS LAST LIMIT 1)) AS found "
    "ORDER BY found.data_entrada DESC NULLS LAST LIMIT 1";

constexpr int phoneDigits = 11;
constexpr int minPlateLength = 7;

// A key too short to look up is bound as NULL, which equals nothing.
QVariant keyValue(const QString &key)
{
    return key.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(key);
}

void warn(const QString &error)
{
    qWarning("returning visitor lookup failed: %s", qPrintable(error));
}

} // namespace

namespace VisitorLookup {

QString phoneKey(const QString &telefone)
{
    QString digits;
    for (const QChar ch : telefone) {
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    }
    return digits.size() == phoneDigits ? digits : QString();
}

QString plateKey(const QString &placa)
{
    QString plate = placa;
    plate.removeIf([](QChar ch) { return ch.isSpace() || ch == u'-'; });
    plate = plate.toUpper();
    return plate.size() >= minPlateLength ? plate : QString();
}

QString statement()
{
    return QString::fromLatin1(selectLatest);
}

std::optional<AccessRecord> findLatest(const QString &telefone, const QString &placa)
{
    const QString phone = phoneKey(telefone);
    const QString plate = plateKey(placa);
    if (phone.isEmpty() && plate.isEmpty())
        return std::nullopt;

    SqlStatement select(statement(), [&](QSqlQuery &bound) {
        bound.bindValue(QStringLiteral(":telefone"), keyValue(phone));
        bound.bindValue(QStringLiteral(":placa"), keyValue(plate));
    });
    select.setForwardOnly(true);
    // A failure only costs the offer; the typed phone and plate are not logged.
    if (!select.exec()) {
        warn(select.errorText());
        return std::nullopt;
    }
    QSqlQuery &query = select.query();
    if (!query.next())
        return std::nullopt;

    AccessRecord found = storedRecord(query);
    const QByteArray photo = query.value(QStringLiteral("imagem")).toByteArray();
    // No placeholder here: a visit without a photo offers none.
    if (!photo.isEmpty())
        found.imagem = QImage::fromData(photo);
    return found;
}

} // namespace VisitorLookup
