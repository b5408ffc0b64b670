#pragma once

#include "database/StoreResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The condominium's units and residents from a spreadsheet, in the layout of the program's own
// exports (UTF-8, ";" between fields, RFC 4180 quoting), a line per resident:
//
//   Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza
//   A;101;Cobertura;Maria Exemplo;(11) 90000-0000;maria@exemplo.com;Sim
//   ;7;;;;;
//
// A unit without residents has a line with no "Morador". The whole file is stored in one
// transaction with its audit event, or nothing is: a bad line names its number and what is
// wrong with it. A unit or resident already stored as the file has it is left alone, so that
// importing the same file again changes nothing (and records no event).
namespace UnitImport {

struct Outcome : StoreResult {
    int unitsAdded = 0;
    int unitsChanged = 0;
    int residentsAdded = 0;
    int residentsChanged = 0;
};

inline const QStringList header = {QStringLiteral("Bloco"),     QStringLiteral("Número"),
                                   QStringLiteral("Descrição"), QStringLiteral("Morador"),
                                   QStringLiteral("Telefone"),  QStringLiteral("E-mail"),
                                   QStringLiteral("Autoriza")};

Outcome importFile(const QByteArray &bytes, const QString &login);

} // namespace UnitImport
