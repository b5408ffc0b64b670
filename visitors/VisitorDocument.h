#pragma once

#include <QString>

// The visitor's document as typed at the desk: an RG, a passport, foreign papers, or a CPF,
// which alone has check digits to be checked.
namespace VisitorDocument {

// Eleven digits, however punctuated (dots, a hyphen, blanks), are a CPF.
bool looksLikeCpf(const QString &typed);
// Whether eleven digits are a CPF: both check digits right, and not all the same digit.
bool validCpf(const QString &digits);
// "12345678909" as "123.456.789-09".
QString formatCpf(const QString &digits);

struct Stored {
    // As the visit keeps it: a CPF in its usual form, anything else trimmed, its blanks simple.
    QString text;
    // "CPF inválido" for eleven digits that are no CPF; empty otherwise.
    QString problem;
};
Stored fromTyped(const QString &typed);

} // namespace VisitorDocument
