#include "storage/VisitorLookup.h"

#include "database/SqlStatement.h"
#include "storage/RecordColumns.h"
#include "storage/StoredRecord.h"

#include <QSqlQuery>

namespace {

// Each branch walks one of the expression indexes that the start-up creates (storage/Database.cpp),
// whose expressions these must repeat exactly; the index's order gives the newest at once. The
// date-times come as the server's text, as the records list reads them (AccessRecordStore.cpp).
#define ZANDREL_LOOKUP_COLUMNS                                                                     \
    "id, nome, telefone, email, placa, modelo, data_entrada, data_saida, status, imagem, "         \
    "documento, unidade, autorizado_por, autorizacao "
const char *const selectLatest =
    "SELECT " ZANDREL_RECORD_COLUMNS ", imagem FROM ("
    "(SELECT " ZANDREL_LOOKUP_COLUMNS
    "FROM ControleAcesso WHERE regexp_replace(telefone, '[^0-9]', '', 'g') = :telefone "
    "ORDER BY data_entrada DESC NULLS LAST LIMIT 1) UNION ALL "
    "(SELECT " ZANDREL_LOOKUP_COLUMNS
    "FROM ControleAcesso WHERE upper(regexp_replace(placa, '[[:space:]-]', '', 'g')) = :placa "
    "ORDER BY data_entrada DESC NULLS LAST LIMIT 1) UNION ALL "
    "(SELECT " ZANDREL_LOOKUP_COLUMNS "FROM ControleAcesso WHERE documento IS NOT NULL "
    "AND upper(regexp_replace(documento, '[^0-9A-Za-z]', '', 'g')) = :documento "
    "ORDER BY data_entrada DESC NULLS LAST LIMIT 1)) AS found "
    "ORDER BY found.data_entrada DESC NULLS LAST LIMIT 1";
#undef ZANDREL_LOOKUP_COLUMNS

constexpr int phoneDigits = 11;
constexpr int minPlateLength = 7;
// An RG has at least seven characters, a CPF eleven: fewer are a document still being typed.
constexpr int minDocumentLength = 7;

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

QString documentKey(const QString &documento)
{
    QString key;
    for (const QChar ch : documento) {
        if ((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
            key += ch.toUpper();
    }
    return key.size() >= minDocumentLength ? key : QString();
}

QString statement()
{
    return QString::fromLatin1(selectLatest);
}

std::optional<AccessRecord> findLatest(const QString &telefone, const QString &placa,
                                       const QString &documento)
{
    const QString phone = phoneKey(telefone);
    const QString plate = plateKey(placa);
    const QString document = documentKey(documento);
    if (phone.isEmpty() && plate.isEmpty() && document.isEmpty())
        return std::nullopt;

    SqlStatement select(statement(), [&](QSqlQuery &bound) {
        bound.bindValue(QStringLiteral(":telefone"), keyValue(phone));
        bound.bindValue(QStringLiteral(":placa"), keyValue(plate));
        bound.bindValue(QStringLiteral(":documento"), keyValue(document));
    });
    select.setForwardOnly(true);
    // A failure only costs the offer; the typed keys are not logged.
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
