#pragma once

#include "audit/AuditEvent.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct AccessRecord;

// Audit events of visitor records (ControleAcesso), for the record writers to append inside
// their own transaction (see Audit.h). A photo appears only as "sha256:" and the hex digest of
// its stored JPEG bytes.
namespace RecordAudit {

// Hex SHA-256 of photo bytes as stored; empty for no photo.
QString photoDigest(const QByteArray &jpeg);

// Every column of the record as JSON; the photo as its digest (the stored bytes are given
// separately, since AccessRecord holds the decoded image). Empty texts stay empty texts.
QJsonObject values(const AccessRecord &record, const QByteArray &jpeg);
// The same with the photo's hex digest as given, e.g. computed by the server; empty for none.
QJsonObject valuesWithDigest(const AccessRecord &record, const QString &photoDigest);

AuditEvent inserted(const QString &login, const AccessRecord &record, const QByteArray &jpeg);
// Only the fields that differ between the two value sets.
AuditEvent updated(const QString &login, const QJsonObject &before, const QJsonObject &after);
// The whole row as it was.
AuditEvent deleted(const QString &login, const QJsonObject &row);
AuditEvent departed(const QString &login, const QJsonObject &before, const QJsonObject &after);
// How many rows left the program and the search that chose them, as the operator gave it.
AuditEvent exported(const QString &login, int rowCount, const QJsonObject &search);
// Appends that event on the default connection; false with the reason.
bool appendExported(const QString &login, int rowCount, const QJsonObject &search, QString *error);

} // namespace RecordAudit
