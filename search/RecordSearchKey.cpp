#include "search/RecordSearchKey.h"

#include "search/SearchText.h"
#include "storage/AccessRecord.h"

#include <array>

namespace {

// The characters up to the end of Latin Extended-B, each as the one ASCII character folding
// makes of it ("É" and "é" to "e", "ç" to "c", a no-break space to a blank), or 0 where folding
// makes anything else of it (a Greek letter's, "ß" to "ss", "æ"). Made once from the folding
// itself, so the two cannot differ: the characters of this range decompose alone, so a text of
// them folds as its characters one by one.
constexpr char16_t foldedRange = 0x250;

const std::array<char, foldedRange> &foldedChars()
{
    static const std::array<char, foldedRange> table = [] {
        std::array<char, foldedRange> made{};
        for (char16_t c = 0; c < foldedRange; ++c) {
            const QString folded = SearchText::fold(QStringView(&c, 1));
            if (folded.size() == 1 && folded.at(0).unicode() > 0 && folded.at(0).unicode() < 0x80)
                made[c] = char(folded.at(0).unicode());
        }
        return made;
    }();
    return table;
}

// Nearly every text is ASCII or Latin, whose folded form is written here straight into the
// key's bytes: a list is keyed at every load, and the QString copies of the Unicode path cost
// more than the fetch. For a plate, blanks and hyphens are left out, and so are control
// characters, which folding turns into blanks. Returns false, having written nothing, for a text
// with any other character.
bool appendAsciiFolded(char *&out, QStringView text, bool plate)
{
    const std::array<char, foldedRange> &folded = foldedChars();
    char *const start = out;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const char f = c < foldedRange ? folded[c] : 0;
        if (f == 0) {
            out = start;
            return false;
        }
        if (!plate || (f != ' ' && f != '-'))
            *out++ = f;
    }
    return true;
}

} // namespace

namespace {

// The texts of a key, in its order; the unit visited is its search form (SearchText::unitForm),
// which the whole query's unit is compared with.
std::array<QStringView, 12> keyFields(const AccessRecord &record, const QString &unit)
{
    return {record.id,     record.nome,          record.telefone,   record.email,  record.placa,
            record.modelo, record.data_entrada,  record.data_saida, record.status, record.documento,
            unit,          record.autorizado_por};
}

// Room for every field in ASCII, its separator, the plate, the digits and a CPF's digits.
qsizetype asciiRoom(const AccessRecord &record, const QString &unit)
{
    qsizetype room = record.placa.size() + record.telefone.size() + record.documento.size() + 1;
    for (const QStringView field : keyFields(record, unit))
        room += field.size() + 1;
    return room;
}

// The phone's digits; then, apart, a CPF's: either is found by its digits alone.
void appendDigits(char *&out, const AccessRecord &record)
{
    for (const QChar ch : record.telefone) {
        if (ch >= u'0' && ch <= u'9')
            *out++ = char(ch.unicode());
    }
    const QString cpf = SearchText::cpfDigits(record.documento);
    if (cpf.isEmpty())
        return;
    *out++ = RecordSearchKey::fieldSeparator;
    for (const QChar ch : cpf)
        *out++ = char(ch.unicode());
}

} // namespace

bool RecordSearchKey::writeAscii(const AccessRecord &record, const QString &unit, char *start,
                                 Layout *layout)
{
    char *out = start;
    for (const QStringView field : keyFields(record, unit)) {
        if (!appendAsciiFolded(out, field, false))
            return false;
        *out++ = fieldSeparator;
    }
    layout->plateStart = int(out - start);
    if (!appendAsciiFolded(out, record.placa, true))
        return false;
    layout->digitsStart = int(out - start);
    appendDigits(out, record);
    layout->length = out - start;
    return true;
}

RecordSearchKey::RecordSearchKey(const AccessRecord &record)
{
    // Every text in ASCII, nearly always: written straight into room reserved exactly (resize
    // alone would round the block up to a power of two, on every record of the list).
    const QString unit = SearchText::unitForm(record.destino);
    const qsizetype room = asciiRoom(record, unit);
    bytes.reserve(room);
    bytes.resize(room);
    Layout layout;
    if (writeAscii(record, unit, bytes.data(), &layout)) {
        plateStart = layout.plateStart;
        digitsStart = layout.digitsStart;
        bytes.truncate(layout.length);
        return;
    }
    // A text of other characters is appended folded, taking what room its UTF-8 needs.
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
    for (const QStringView field : keyFields(record, unit)) {
        if (!appendAsciiFolded(out, field, false))
            appendOther(SearchText::fold(field));
        *out++ = fieldSeparator;
    }
    plateStart = int(out - bytes.data());
    if (!appendAsciiFolded(out, record.placa, true))
        appendOther(SearchText::plate(record.placa));
    digitsStart = int(out - bytes.data());
    appendDigits(out, record);
    bytes.truncate(out - bytes.data());
}

RecordSearchKey KeyBlocks::keyOf(const AccessRecord &record)
{
    // Blocks of about a hundred kilobytes: few, and little kept by the last keys of a list.
    constexpr qsizetype blockSize = 128 * 1024;
    const QString unit = SearchText::unitForm(record.destino);
    const qsizetype room = asciiRoom(record, unit);
    if (room > blockSize / 4)
        return RecordSearchKey(record);
    if (room > left) {
        block = QByteArray(blockSize, Qt::Uninitialized);
        next = block.data();
        left = blockSize;
    }
    RecordSearchKey key;
    RecordSearchKey::Layout layout;
    if (!RecordSearchKey::writeAscii(record, unit, next, &layout))
        return RecordSearchKey(record);
    QByteArray::DataPointer &shared = block.data_ptr();
    shared.d_ptr()->ref();
    key.bytes = QByteArray(QByteArray::DataPointer(shared.d_ptr(), next, layout.length));
    key.plateStart = layout.plateStart;
    key.digitsStart = layout.digitsStart;
    next += layout.length;
    left -= layout.length;
    return key;
}
