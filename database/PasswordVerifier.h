#pragma once

#include <QString>

class QSqlDatabase;

// The SCRAM-SHA-256 verifier of a password, computed by libpq on the desk (a random salt each
// time), so that the server stores it without ever seeing the password.
namespace PasswordVerifier {

// Empty when the connection is not libpq's or libpq failed.
QString scram(const QSqlDatabase &db, const QString &role, const QString &password);

} // namespace PasswordVerifier
