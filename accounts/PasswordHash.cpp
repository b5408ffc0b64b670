#include "accounts/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <array>

namespace {

const QString tag = QStringLiteral("$a2$");
constexpr size_t saltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t keyBytes = 16;
constexpr int base64Variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
constexpr int encodedLength = 22; // unpadded base64 of 16 bytes
static_assert(saltBytes == 16, "the stored layout assumes a 16-byte salt");

bool ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString toBase64(const unsigned char *data, size_t size)
{
    std::array<char, 64> out{};
    sodium_bin2base64(out.data(), out.size(), data, size, base64Variant);
    return QString::fromLatin1(out.data());
}

bool fromBase64(const QString &text, unsigned char *out, size_t size)
{
    const QByteArray latin = text.toLatin1();
    size_t written = 0;
    const char *end = nullptr;
    if (sodium_base642bin(out, size, latin.constData(), size_t(latin.size()), nullptr, &written,
                          &end, base64Variant) != 0)
        return false;
    return written == size && end == latin.constData() + latin.size();
}

quint64 derivations = 0;

bool derive(const QByteArray &password, const unsigned char *salt, unsigned char *key)
{
    ++derivations;
    return crypto_pwhash(key, keyBytes, password.constData(), size_t(password.size()), salt,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// Equal-length digests let unequal plain texts be compared without leaking where they differ.
bool equalPlainText(const QByteArray &a, const QByteArray &b)
{
    std::array<unsigned char, crypto_generichash_BYTES> da{}, db{};
    crypto_generichash(da.data(), da.size(), reinterpret_cast<const unsigned char *>(a.constData()),
                       size_t(a.size()), nullptr, 0);
    crypto_generichash(db.data(), db.size(), reinterpret_cast<const unsigned char *>(b.constData()),
                       size_t(b.size()), nullptr, 0);
    return sodium_memcmp(da.data(), db.data(), da.size()) == 0;
}

// In the stored layout, made of random bytes: no password is known to match it.
const QString dummyHash = QStringLiteral("$a2$RgHR+tWxBmKoua2airYM5w$hhhmKu4CkNyX2MpM28ytSA");

} // namespace

namespace PasswordHash {

bool isHash(const QString &stored)
{
    return stored.startsWith(tag);
}

QString hash(const QString &password)
{
    if (!ensureSodium())
        return {};
    std::array<unsigned char, saltBytes> salt{};
    std::array<unsigned char, keyBytes> key{};
    randombytes_buf(salt.data(), salt.size());
    if (!derive(password.toUtf8(), salt.data(), key.data()))
        return {};
    const QString result =
        tag + toBase64(salt.data(), salt.size()) + u'$' + toBase64(key.data(), key.size());
    sodium_memzero(key.data(), key.size());
    return result;
}

QString rehash(const QString &password, const QString &saltPrefix)
{
    if (!ensureSodium() || !isHash(saltPrefix) || saltPrefix.size() != tag.size() + encodedLength)
        return {};
    std::array<unsigned char, saltBytes> salt{};
    std::array<unsigned char, keyBytes> key{};
    if (!fromBase64(saltPrefix.mid(tag.size()), salt.data(), salt.size()) ||
        !derive(password.toUtf8(), salt.data(), key.data()))
        return {};
    const QString result = saltPrefix + u'$' + toBase64(key.data(), key.size());
    sodium_memzero(key.data(), key.size());
    return result;
}

Match verify(const QString &password, const QString &stored)
{
    if (!ensureSodium())
        return Match::Refused;
    if (!isHash(stored))
        return equalPlainText(password.toUtf8(), stored.toUtf8()) ? Match::PlainText
                                                                  : Match::Refused;

    const QStringView body = QStringView(stored).mid(tag.size());
    if (body.size() != 2 * encodedLength + 1 || body.at(encodedLength) != u'$')
        return Match::Refused;
    std::array<unsigned char, saltBytes> salt{};
    std::array<unsigned char, keyBytes> expected{}, actual{};
    if (!fromBase64(body.left(encodedLength).toString(), salt.data(), salt.size()) ||
        !fromBase64(body.mid(encodedLength + 1).toString(), expected.data(), expected.size()))
        return Match::Refused;
    if (!derive(password.toUtf8(), salt.data(), actual.data()))
        return Match::Refused;
    const bool same = sodium_memcmp(actual.data(), expected.data(), keyBytes) == 0;
    sodium_memzero(actual.data(), actual.size());
    return same ? Match::Hashed : Match::Refused;
}

Match verifyLogin(const QString &password, const std::optional<QString> &stored)
{
    const quint64 before = derivations;
    const Match match = stored ? verify(password, *stored) : Match::Refused;
    // Plain text, a malformed hash or no account at all: pay for a derivation all the same.
    if (derivations == before)
        verify(password, dummyHash);
    return match;
}

quint64 derivationCount()
{
    return derivations;
}

} // namespace PasswordHash
