/*
 * Remembers two points of the audit trail per database in a local INI file and compares such
 * points with the rows of Auditoria. One reader and one writer serve both points, told apart by a
 * key prefix inside the group of the database. Moving the newest-seen point on takes a lookup of
 * the stored one first, then a read of the trail's last row, and only then a write. The JSON pair
 * at the end carries a point through a separate file and touches neither the INI file nor the
 * database.
 */
#include "audit/AuditAnchor.h"

#include "database/SqlStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {

const char *const eventHash = "SELECT hash FROM Auditoria WHERE id = :id";
const char *const newestEvent = "SELECT id, hash FROM Auditoria ORDER BY id DESC LIMIT 1";

// One anchor per database that the desk works on, as the desk names it.
QString groupOf(const QSqlDatabase &db)
{
    const QString name = db.hostName() + QLatin1Char(':') + QString::number(db.port()) +
                         QLatin1Char('/') + db.databaseName();
    // QSettings takes a slash in a key as a group separator, and the name holds at least one; the
    // URL alphabet of Base64 has none, so each database gets one flat group.
    return QString::fromLatin1(name.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

namespace AuditAnchor {

QString statePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/ancora-auditoria.ini");
}

namespace {

// The desk's anchors of one database, under a prefix of their keys: "" for the newest event
// seen, "verificado_" for the last check that passed.
Anchor read(const QSqlDatabase &db, const QString &prefix)
{
    QSettings state(statePath(), QSettings::IniFormat);
    state.beginGroup(groupOf(db));
    Anchor anchor;
    // A key not yet written reads as 0 here, which makes the anchor null.
    anchor.id = state.value(prefix + QStringLiteral("evento")).toLongLong();
    anchor.hash = state.value(prefix + QStringLiteral("hash")).toString();
    anchor.seen = state.value(prefix + QStringLiteral("visto")).toDateTime();
    return anchor;
}

bool write(const QSqlDatabase &db, const QString &prefix, const Anchor &anchor)
{
    QDir().mkpath(QFileInfo(statePath()).absolutePath());
    QSettings state(statePath(), QSettings::IniFormat);
    state.beginGroup(groupOf(db));
    state.setValue(prefix + QStringLiteral("evento"), anchor.id);
    state.setValue(prefix + QStringLiteral("hash"), anchor.hash);
    state.setValue(prefix + QStringLiteral("visto"), anchor.seen);
    state.endGroup();
    // Writes the values out now, so that the status read next covers the disk write and not just
    // the calls above.
    state.sync();
    return state.status() == QSettings::NoError;
}

const QString verifiedPrefix = QStringLiteral("verificado_");

} // namespace

Anchor stored(const QSqlDatabase &db)
{
    return read(db, QString());
}

bool store(const QSqlDatabase &db, const Anchor &anchor)
{
    return write(db, QString(), anchor);
}

void forget(const QSqlDatabase &db)
{
    QSettings state(statePath(), QSettings::IniFormat);
    // Removing a group's name drops the keys beneath it, with and without the prefix.
    state.remove(groupOf(db));
    state.sync();
}

Anchor verified(const QSqlDatabase &db)
{
    return read(db, verifiedPrefix);
}

bool storeVerified(const QSqlDatabase &db, const Anchor &anchor)
{
    return write(db, verifiedPrefix, anchor);
}

Hold holds(QSqlDatabase &db, const Anchor &anchor, QString *error)
{
    if (anchor.isNull())
        return Hold::Holds;
    QSqlQuery query(db);
    const bool prepared = query.prepare(QString::fromLatin1(eventHash));
    query.bindValue(QStringLiteral(":id"), anchor.id);
    if (!prepared || !query.exec()) {
        if (error)
            *error = SqlStatement::textOf(query.lastError());
        return Hold::Unreadable;
    }
    // No row and a row with another hash both give Missing.
    return query.next() && query.value(0).toString() == anchor.hash ? Hold::Holds : Hold::Missing;
}

bool newest(QSqlDatabase &db, Anchor *anchor, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(newestEvent))) {
        if (error)
            *error = SqlStatement::textOf(query.lastError());
        return false;
    }
    *anchor = {};
    // An empty trail leaves the anchor null and still counts as success.
    if (query.next()) {
        anchor->id = query.value(0).toLongLong();
        anchor->hash = query.value(1).toString();
        anchor->seen = QDateTime::currentDateTime();
    }
    return true;
}

void advance(QSqlDatabase &db)
{
    const Anchor current = stored(db);
    Anchor latest;
    // Say the desk holds event 120, and the trail is cut to 100 and grows to 130: event 120 now
    // has another hash, so the anchor stays at 120. A null anchor holds, so the first call stores
    // the newest event.
    if (holds(db, current) != Hold::Holds || !newest(db, &latest) || latest.isNull() ||
        latest.id <= current.id)
        return;
    store(db, latest);
}

bool writeFile(const QString &path, const Anchor &anchor, QString *error)
{
    const QJsonObject object{
        {QStringLiteral("evento"), anchor.id},
        {QStringLiteral("hash"), anchor.hash},
        {QStringLiteral("data"), anchor.seen.toUTC().toString(Qt::ISODate)},
    };
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file at
    // that path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0 ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool readFile(const QString &path, Anchor *anchor, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // An anchor is a few dozen bytes; anything much larger is not one.
    const QJsonObject object = QJsonDocument::fromJson(file.read(4096)).object();
    // Text that does not parse, or was cut at the limit, gives an empty object: number 0, refused
    // below.
    anchor->id = object.value(QStringLiteral("evento")).toVariant().toLongLong();
    anchor->hash = object.value(QStringLiteral("hash")).toString();
    anchor->seen =
        QDateTime::fromString(object.value(QStringLiteral("data")).toString(), Qt::ISODate)
            .toLocalTime();
    // A SHA-256 digest in hex has 64 characters. The fields are filled before this test, so the
    // anchor counts only when the result is true.
    if (anchor->isNull() || anchor->hash.size() != 64 || !anchor->seen.isValid()) {
        *error = QStringLiteral("O arquivo não é uma âncora da auditoria.");
        return false;
    }
    return true;
}

} // namespace AuditAnchor
