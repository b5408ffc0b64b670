#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// What the visitor's pass carries in its QR code: the visit's id and an HMAC-SHA-256 of it under
// the condominium's secret, which the set-up makes once and keeps in Configuracoes for the desks
// alone. A pass that anyone could make cannot let someone out as someone else.
namespace PassCode {

inline const QString secretKey = QStringLiteral("cracha_segredo");

// The set-up's part: a secret of 244 random bits, when there is none yet.
bool install(QSqlDatabase &db, QString *error);
// The secret as stored; false, with the server's text, when it cannot be read or is missing.
bool loadSecret(QByteArray *secret, QString *error);

// "ZANDREL1;#TX-123;<signature>", the signature in base64url without padding.
QString content(const QString &visitId, const QByteArray &secret);
// The visit's id of a content whose signature holds; none for any other text.
std::optional<QString> verify(const QString &content, const QByteArray &secret);

} // namespace PassCode
