#include "search/RecordSearchKey.h"

#include "search/SearchText.h"
#include "storage/AccessRecord.h"

namespace {

// Nearly every text is ASCII, whose folded form is written here straight into the key's bytes:
// a list is keyed at every load, and the QString copies of the Unicode path cost more than the
// fetch. For a plate, blanks and hyphens are left out, and so are control characters, which
// folding turns into blanks. Returns false, having written nothing, for a text with any other
// character.
bool appendAsciiFolded(char *&out, QStringView text, bool plate)
{
    char *const start = out;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) {
            out = start;
            return false;
        }
        if (c >= u'A' && c <= u'Z') {
            *out++ = char(c + (u'a' - u'A'));
        } else if (c < 0x20 || c == 0x7f) {
            if (!plate)
                *out++ = ' ';
        } else if (!plate || (c != u' ' && c != u'-')) {
            *out++ = char(c);
        }
    }
    return true;
}

} // namespace

RecordSearchKey::RecordSearchKey(const AccessRecord &record)
{
    const QString *const fields[] = {&record.id,           &record.nome,       &record.telefone,
                                     &record.email,        &record.placa,      &record.modelo,
                                     &record.data_entrada, &record.data_saida, &record.status};
    // Room for every field in ASCII, its separator, the plate and the digits; a text of other
    // characters is appended instead, taking what room its UTF-8 needs.
    qsizetype room = record.placa.size() + record.telefone.size();
    for (const QString *field : fields)
        room += field->size() + 1;
    // Reserved exactly: resize alone would round the block up to a power of two, on every
    // record of the list.
    bytes.reserve(room);
    bytes.resize(room);
    char *out = bytes.data();
    const auto appendOther = [&](const QString &utf8Text) {
        const qsizetype at = out - bytes.data();
        const QByteArray encoded = utf8Text.toUtf8();
        bytes.reserve(bytes.size() + encoded.size());
        bytes.resize(bytes.size() + encoded.size());
        out = bytes.data() + at;
        for (const char byte : encoded)
            *out++ = byte;
    };

    for (const QString *field : fields) {
        if (!appendAsciiFolded(out, *field, false))
            appendOther(SearchText::fold(*field));
        *out++ = fieldSeparator;
    }
    plateStart = int(out - bytes.data());
    if (!appendAsciiFolded(out, record.placa, true))
        appendOther(SearchText::plate(record.placa));
    digitsStart = int(out - bytes.data());
    for (const QChar ch : record.telefone) {
        if (ch >= u'0' && ch <= u'9')
            *out++ = char(ch.unicode());
    }
    bytes.truncate(out - bytes.data());
}
