#pragma once

#include <QString>

// The desk set up against the building's server: the settings the operator gives, tried as libpq
// tries them, then written down, the password in libpq's password file only.
namespace ServerSetup {

struct Server {
    // One host or several separated by commas, tried in turn; one port or one per host.
    QString hosts;
    QString ports = QStringLiteral("5432");
    QString database = QStringLiteral("ProjetoDb");
    // The desk's gate login and its password.
    QString login;
    QString password;
    // On: the server's certificate must be signed by the authority (its file, or the system's
    // authorities when empty) and name the host. Off: the connection is encrypted when the server
    // offers it, unchecked.
    bool verifyCertificate = true;
    QString authorityFile;
};

// libpq's options for the certificate choice.
QString tlsOptions(const Server &server);

// Empty when a desk can work with these settings; otherwise what went wrong, in Portuguese:
// host not found, refused, no answer, wrong login or password, certificate not trusted, no such
// database, a database not prepared for Zandrel, or libpq's own text.
QString test(const Server &server);

// Writes the settings file, readable by the user alone and without the password, and puts the
// password into libpq's password file (PGPASSFILE, or ~/.pgpass) for each host. False, with the
// reason, when a file cannot be written; nothing is half written then.
bool save(const Server &server, QString *error);

} // namespace ServerSetup
