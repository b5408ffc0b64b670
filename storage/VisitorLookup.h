#pragma once

#include "storage/AccessRecord.h"

#include <QString>
#include <optional>

// Finds a visitor's latest visit from the phone, the plate or the document typed into the
// registration form, so that a returning visitor's data can be offered again.
namespace VisitorLookup {

// The phone's digits when it holds all 11 (area code and number); empty otherwise.
QString phoneKey(const QString &telefone);
// The plate in upper case without blanks and hyphens when at least 7 characters remain; empty
// otherwise.
QString plateKey(const QString &placa);
// The document's ASCII letters and digits in upper case (a CPF's digits) when at least 7
// remain; empty otherwise.
QString documentKey(const QString &documento);

// The record with the newest data_entrada whose phone has the same digits or whose plate is the
// same, or whose document is the same, by the keys above; a record without an entry date comes
// after every dated one. Its photo is decoded, and a null image when it has none. Nothing when
// neither key is long enough, when no record matches, or when the statement fails (which is only
// logged).
std::optional<AccessRecord> findLatest(const QString &telefone, const QString &placa,
                                       const QString &documento = QString());

// The statement findLatest runs, with the placeholders ":telefone", ":placa" and ":documento".
QString statement();

} // namespace VisitorLookup
