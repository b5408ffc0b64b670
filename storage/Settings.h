#pragma once

#include <QList>
#include <QString>
#include <optional>

// Connection settings and the initial passwords of the seeded accounts. They come from an INI
// file (ZANDREL_CONFIG, or zandrel.ini in the user's configuration folder) and each key can be
// overridden by an environment variable. No password has a built-in value.
struct Settings {
    QString driver = QStringLiteral("QPSQL");
    // One host, or several separated by commas, tried in turn (see options).
    QString host = QStringLiteral("localhost");
    // One port for every host, or one per host in the same order.
    QList<int> ports{5432};
    QString databaseName = QStringLiteral("ProjetoDb");
    QString userName = QStringLiteral("postgres");
    std::optional<QString> password;
    std::optional<QString> adminPassword;
    std::optional<QString> operatorPassword;
    // Further libpq connection options, "name=value" separated by blanks, passed on as they are:
    // target_session_attrs, sslmode, sslrootcert, connect_timeout...
    QString options;

    static Settings load();
    // The file load() reads: ZANDREL_CONFIG when set, otherwise the per-user default.
    static QString filePath();
};
