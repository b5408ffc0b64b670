#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Connection settings and the initial passwords of the seeded accounts. They come from an INI
// file (ZANDREL_CONFIG, or zandrel.ini in the user's configuration folder) and each key can be
// overridden by an environment variable. No password has a built-in value. The desk's own
// settings are read apart, by the window that uses them.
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

    static constexpr int defaultOverstayHours = 8;

    static Settings load();
    // After how many whole hours inside a visit is shown as overstaying (desk/overstay_hours,
    // ZANDREL_OVERSTAY_HOURS): 1 to 8760; any other value is warned about in the log and replaced
    // by the default.
    static int overstayHours();
    // The file load() reads: ZANDREL_CONFIG when set, otherwise the per-user default.
    static QString filePath();
    // The files that hold the desk's secrets and that other accounts of this computer can read,
    // as libpq and ssh warn of them: the settings file and libpq's password file (PGPASSFILE, or
    // ~/.pgpass). libpq itself ignores a password file that others can read.
    static QStringList readableByOthers();
};
