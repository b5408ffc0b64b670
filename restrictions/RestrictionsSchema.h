#pragma once

#include <QSqlDatabase>
#include <QString>

// Who may not come in: table Restricoes, the owner's. Every operator's role reads it, as every
// desk checks it; only administrators' roles enter and lift restrictions (the server names who
// and when, and a lift needs its reason); no desk role deletes one. A visit's insert is checked
// against it on the server (zandrel_visita_restricao), so that a desk whose list is stale, or a
// second desk, cannot let in someone restricted a moment ago: only a denied attempt, or an
// administrator's release in the same transaction, is stored.
namespace RestrictionsSchema {

// After the visits' columns.
bool install(QSqlDatabase &db, QString *error);

// The SQLSTATE of an insert refused for a restriction; its message is the band's text.
inline const QString restrictedState = QStringLiteral("ZE010");
// The transaction's setting that carries an administrator's release: the restriction's id.
inline const QString releaseSetting = QStringLiteral("zandrel.liberacao");

} // namespace RestrictionsSchema
