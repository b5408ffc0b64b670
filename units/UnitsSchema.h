#pragma once

#include <QSqlDatabase>
#include <QString>

// The condominium's units and their residents: tables Unidades and Moradores, the owner's, read
// by every operator and written by administrators. A unit that visits name is deactivated, never
// deleted: no desk role may delete either.
namespace UnitsSchema {

// After the rights' own step, whose revocations would take these grants back.
bool install(QSqlDatabase &db, QString *error);

} // namespace UnitsSchema
