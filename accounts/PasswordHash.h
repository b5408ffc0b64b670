#pragma once

#include <QString>
#include <optional>

// Salted Argon2id hashes of account passwords, as earlier versions stored them; the server's roles
// hold the passwords now, and these are only read to move one there. A stored value reads "$a2$"
// followed by the 16-byte salt and the 16-byte key in unpadded base64, joined by "$": 49
// characters, so it fits the VARCHAR(50) column that older databases already have.
namespace PasswordHash {

enum class Match {
    Refused,   // wrong password, or a stored value that cannot be checked
    Hashed,    // right password against a stored hash
    PlainText, // right password against a legacy plain-text value: store its hash now
};

// A fresh hash of the password with a random salt; empty only if hashing failed (out of memory).
QString hash(const QString &password);

bool isHash(const QString &stored);

// The stored value that the password gives with the salt of saltPrefix ("$a2$" and the salt, as
// the server hands it out when it moves an earlier version's password); empty when saltPrefix is
// not in that form.
QString rehash(const QString &password, const QString &saltPrefix);

// Compares in constant time; values that are not in hash form are legacy plain text.
Match verify(const QString &password, const QString &stored);

// A login attempt against what its account stores, or nullopt when there is no such account
// (or it stores NULL), which is refused. Every call derives exactly one key, whatever the
// stored value: where the stored one gives none, a fixed hash of no known password stands in,
// so the time a refusal takes does not tell which logins exist.
Match verifyLogin(const QString &password, const std::optional<QString> &stored);

// Keys derived so far in this process, by hash and by the verifications.
quint64 derivationCount();

} // namespace PasswordHash
