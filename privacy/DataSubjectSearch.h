#pragma once

#include "storage/AccessRecord.h"

#include <QList>
#include <QString>

// Finds every visit of one person, for a request of that person (the data subject), by one key:
//   Phone  the same digits, whatever the punctuation: "(11) 98765-4321" is "11987654321";
//   Email  the same address, case and accents aside, blanks around it ignored;
//   Name   the same whole name, case, accents and repeated blanks aside: "jose  teste" finds
//          "José Teste", but neither "José" nor "José Teste Filho", so that nobody who only
//          shares a first name is found.
// Anonymised visits hold nothing of anybody and are never found.
namespace DataSubjectSearch {

enum class Key { Phone, Email, Name };

// The kind of key as the audit trail stores it: "telefone", "email" or "nome".
QString kindName(Key key);

// Whether the typed text can find a person by this key: a phone of at least minimumPhoneDigits
// digits, an e-mail with an "@", a name with a letter. A shorter phone could be anybody's.
bool isUsable(Key key, const QString &typed);
constexpr int minimumPhoneDigits = 8;

// Whether the visit belongs to the person of this key.
bool matches(Key key, const QString &typed, const AccessRecord &record);
// Whether a text of another table (a resident's phone, an authorisation's name) is the key's.
bool sameKey(Key key, const QString &typed, const QString &text);

// The visits, newest first, without photos. ok is false, with the server's text in error, when
// the read failed.
QList<AccessRecord> find(Key key, const QString &typed, bool *ok, QString *error);

} // namespace DataSubjectSearch
