/*
 * Has libpq turn a password into a SCRAM verifier through the handle that the Qt connection owns,
 * which is therefore not closed here.
 */
#include "database/PasswordVerifier.h"

#include "database/Connection.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <libpq-fe.h>

namespace PasswordVerifier {

QString scram(const QSqlDatabase &db, const QString &role, const QString &password)
{
    PGconn *connection = Connection::libpqHandle(db);
    if (!connection)
        return {};
    // The algorithm named, libpq asks the server nothing.
    char *encrypted = PQencryptPasswordConn(connection, password.toUtf8().constData(),
                                            role.toUtf8().constData(), "scram-sha-256");
    if (!encrypted)
        return {};
    const QString verifier = QString::fromLatin1(encrypted);
    // Freed only after the copy above, and with PQfreemem because libpq allocated the text.
    PQfreemem(encrypted);
    return verifier;
}

} // namespace PasswordVerifier
