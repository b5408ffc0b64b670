#pragma once

#include <QString>
#include <QStringView>

// The forms in which the records search compares texts, so that what the operator types finds a
// record however either was written.
namespace SearchText {

// Compatibility decomposition without combining marks, case-folded; control characters become
// blanks: "José", "JOSE" and "jose" all give "jose".
QString fold(QStringView text);
// What the search compares of a unit shown as "Bloco A · 101" (units/UnitName, zandrel_destino):
// "a 101"; "101" for one without a block; empty for none. Its inverse, so that the list's keys
// need not parse what the server wrote.
QString unitForm(QStringView shown);
// A folded text without blanks and hyphens: "ABC-1D23" and "abc 1d23" give "abc1d23".
QString plate(QStringView text);
// The eleven digits of a text written as a CPF is (digits with dots, a hyphen, a slash or blanks);
// empty for any other text.
QString cpfDigits(QStringView text);
// The ASCII digits of a text: "(11) 98765-4321" gives "11987654321".
QString digits(QStringView text);
// Whether the text holds a letter or a digit, i.e. something worth looking for.
bool hasLetterOrDigit(QStringView text);

} // namespace SearchText
