/*
 * Makes and checks the text of visitor passes: prefix, visit id and an HMAC-SHA256 signature,
 * joined by semicolons. install stores the signing secret in Configuracoes and loadSecret reads it
 * back; the caller then hands it to content and verify, which use no database. Both sign through
 * signatureOf, so a pass verifies only under the secret it was made with.
 */
#include "pass/PassCode.h"

#include "database/SqlStatement.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sodium.h>

namespace {

const QString prefix = QStringLiteral("ZANDREL1");

// gen_random_uuid() is the server's strong random source (122 random bits each).
const char *const createSecret =
    "INSERT INTO Configuracoes (chave, valor) SELECT 'cracha_segredo', "
    "replace(CAST(gen_random_uuid() AS TEXT) || CAST(gen_random_uuid() AS TEXT), '-', '') "
    "WHERE NOT EXISTS (SELECT 1 FROM Configuracoes WHERE chave = 'cracha_segredo')";
const char *const readSecret = "SELECT valor FROM Configuracoes WHERE chave = :chave";

// The 32-byte digest becomes 43 characters once the padding is dropped, none of them a semicolon,
// so verify can split on it.
QByteArray signatureOf(const QString &visitId, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash((prefix + u';' + visitId).toUtf8(), secret,
                                            QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

namespace PassCode {

// Running it again inserts nothing and still succeeds: the secret stays, and with it the passes
// already issued.
bool install(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(QString::fromLatin1(createSecret)))
        return true;
    *error = query.lastError().text();
    return false;
}

bool loadSecret(QByteArray *secret, QString *error)
{
    SqlStatement select(
        readSecret, [](QSqlQuery &query) { query.bindValue(QStringLiteral(":chave"), secretKey); });
    if (!select.exec()) {
        *error = select.errorText();
        return false;
    }
    // createSecret writes 64 hex digits; a missing row, a NULL or a value under 32 characters
    // counts as not created.
    if (!select.query().next() || select.query().value(0).toString().size() < 32) {
        *error = QStringLiteral("o segredo dos crachás não foi criado: execute ") +
                 QStringLiteral("Zandrel --upgrade-schema");
        return false;
    }
    *secret = select.query().value(0).toString().toLatin1();
    return true;
}

QString content(const QString &visitId, const QByteArray &secret)
{
    return prefix + u';' + visitId + u';' + QString::fromLatin1(signatureOf(visitId, secret));
}

std::optional<QString> verify(const QString &text, const QByteArray &secret)
{
    const QStringList parts = text.trimmed().split(u';');
    // An id holding a semicolon would give four parts and be refused.
    if (parts.size() != 3 || parts.at(0) != prefix || parts.at(1).isEmpty() || secret.isEmpty())
        return std::nullopt;
    const QByteArray expected = signatureOf(parts.at(1), secret);
    const QByteArray given = parts.at(2).toLatin1();
    // In constant time, so that no timing tells how much of a forged signature was right.
    if (given.size() != expected.size() ||
        sodium_memcmp(given.constData(), expected.constData(), size_t(given.size())) != 0)
        return std::nullopt;
    return parts.at(1);
}

} // namespace PassCode
