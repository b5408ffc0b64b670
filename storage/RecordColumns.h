#pragma once

// A visit's columns as every read and every write's RETURNING gives them: texts, whose type no
// change of a column's length alters (a kept statement fails once its result type changes), and
// the unit visited as shown. storedRecord (StoredRecord.h) reads them by these names.
#define ZANDREL_RECORD_COLUMNS                                                                     \
    "id::text AS id, nome::text AS nome, telefone::text AS telefone, email::text AS email, "       \
    "placa::text AS placa, modelo::text AS modelo, data_entrada::text AS data_entrada, "           \
    "data_saida::text AS data_saida, status::text AS status, documento, "                          \
    "unidade::text AS unidade, zandrel_destino(unidade) AS destino, autorizado_por, "              \
    "autorizacao::text AS autorizacao"
