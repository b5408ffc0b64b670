#include "storage/VisitorLookup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

void warn(const QSqlError &error)
{
    qWarning("returning visitor lookup failed: %s", qPrintable(error.text()));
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

    QSqlQuery query;
    query.setForwardOnly(true);
    // A failure only costs the offer; the typed phone and plate are not logged.
    if (!query.prepare(statement())) {
        warn(query.lastError());
        return std::nullopt;
    }
    query.bindValue(QStringLiteral(":telefone"), keyValue(phone));
    query.bindValue(QStringLiteral(":placa"), keyValue(plate));
    if (!query.exec()) {
        warn(query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;

    const QSqlRecord columns = query.record();
    const auto text = [&](const char *name) {
        return query.value(columns.indexOf(QLatin1String(name))).toString();
    };
    AccessRecord found;
    found.id = text("id");
    found.nome = text("nome");
    found.telefone = text("telefone");
    found.email = text("email");
    found.placa = text("placa");
    found.modelo = text("modelo");
    found.data_entrada = text("data_entrada");
    found.data_saida = text("data_saida");
    found.status = text("status");
    const QByteArray photo = query.value(columns.indexOf(QLatin1String("imagem"))).toByteArray();
    // No placeholder here: a visit without a photo offers none.
    if (!photo.isEmpty())
        found.imagem = QImage::fromData(photo);
    return found;
}

} // namespace VisitorLookup
