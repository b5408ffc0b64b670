#pragma once

#include <QString>

class QSqlDatabase;

// Every change of a row of ControleAcesso, by any client, is told on this channel with a payload
// "INSERT:<id>", "UPDATE:<id>" or "DELETE:<id>"; an update that changes the id tells both ids.
namespace RecordNotifications {

inline const QString channel = QStringLiteral("controleacesso");

// Creates the trigger that sends them, if missing; a role without the right only logs it.
void create(const QSqlDatabase &db);

// The record id of a payload; empty for a payload of another form.
QString idOf(const QString &payload);

} // namespace RecordNotifications
