#pragma once

#include <QString>
#include <QStringList>

// What a new password must be: at least 10 characters, not only blanks or invisible characters,
// neither the login nor the current password (letter case ignored), and hard enough to guess by
// the zxcvbn estimator, which sees dictionary words, common passwords, repeats, sequences,
// keyboard rows and dates, and the user's own words. A password is taken exactly as typed.
namespace PasswordPolicy {

constexpr int minimumLength = 10;
// zxcvbn's score 3: 10^8 guesses, as bits of entropy.
constexpr double strongBits = 26.575424759098897;

// Empty when the candidate is acceptable by the rules, otherwise the Portuguese reason. An empty
// current password is not compared (an administrator setting someone's password does not know
// it).
QString problem(const QString &login, const QString &current, const QString &candidate);

// Empty when the estimator finds the candidate hard enough, otherwise its reason in Portuguese,
// as "Senha Fraca" tells it. userWords (the login, the operator's name) count as guessed; the
// program's name always does.
QString weakness(const QString &candidate, const QStringList &userWords);

// The box of a weak password.
inline const QString weakTitle = QStringLiteral("Senha Fraca");
QString weakText(const QString &reason);

} // namespace PasswordPolicy
