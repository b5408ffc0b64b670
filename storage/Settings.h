#pragma once

#include <QString>
#include <optional>

// Connection settings and the initial passwords of the seeded accounts. They come from an INI
// file (ZANDREL_CONFIG, or zandrel.ini in the user's configuration folder) and each key can be
// overridden by an environment variable. No password has a built-in value.
struct Settings {
    QString driver = QStringLiteral("QPSQL");
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString databaseName = QStringLiteral("ProjetoDb");
    QString userName = QStringLiteral("postgres");
    std::optional<QString> password;
    std::optional<QString> adminPassword;
    std::optional<QString> operatorPassword;

    static Settings load();
    // The file load() reads: ZANDREL_CONFIG when set, otherwise the per-user default.
    static QString filePath();
};
