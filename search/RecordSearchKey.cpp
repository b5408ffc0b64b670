#include "search/RecordSearchKey.h"

#include "search/SearchText.h"
#include "storage/AccessRecord.h"

RecordSearchKey::RecordSearchKey(const AccessRecord &record)
    : plateText(SearchText::plate(record.placa))
    , phoneText(SearchText::digits(record.telefone))
{
    const QString *const fields[] = {&record.id,           &record.nome,       &record.telefone,
                                     &record.email,        &record.placa,      &record.modelo,
                                     &record.data_entrada, &record.data_saida, &record.status};
    qsizetype length = 0;
    for (const QString *field : fields)
        length += field->size() + 1;
    allText.reserve(length);
    for (const QString *field : fields) {
        allText += SearchText::fold(*field);
        allText += fieldSeparator;
    }
    allText.squeeze();
}
