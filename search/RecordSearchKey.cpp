#include "search/RecordSearchKey.h"

#include "search/SearchText.h"
#include "storage/AccessRecord.h"

RecordSearchKey::RecordSearchKey(const AccessRecord &record)
{
    const QString *const fields[] = {&record.id,           &record.nome,       &record.telefone,
                                     &record.email,        &record.placa,      &record.modelo,
                                     &record.data_entrada, &record.data_saida, &record.status};
    QString all;
    for (const QString *field : fields) {
        all += SearchText::fold(*field);
        all += QLatin1Char(fieldSeparator);
    }
    bytes = all.toUtf8();
    plateStart = int(bytes.size());
    bytes += SearchText::plate(record.placa).toUtf8();
    digitsStart = int(bytes.size());
    bytes += SearchText::digits(record.telefone).toLatin1();
    bytes.squeeze();
}
