#include "units/UnitsSchema.h"

#include "database/SchemaSteps.h"

namespace {

// The block in capitals, empty for none, and the number without leading zeros, as UnitName
// writes them: one unit, one row, however it was typed. The server holds every writer to that
// form, so that "a" and "A", "0101" and "101" can never be two units.
const char *const steps[] = {
    "CREATE TABLE IF NOT EXISTS Unidades (id SERIAL PRIMARY KEY, "
    "bloco TEXT NOT NULL DEFAULT '', numero TEXT NOT NULL, descricao TEXT NOT NULL DEFAULT '', "
    "ativa BOOLEAN NOT NULL DEFAULT TRUE, UNIQUE (bloco, numero), "
    "CHECK (bloco = upper(bloco) AND bloco !~ '[^[:alnum:]]'), "
    "CHECK (numero ~ '^(0|[1-9][0-9]*)$'))",
    "CREATE TABLE IF NOT EXISTS Moradores (id SERIAL PRIMARY KEY, "
    "unidade INTEGER NOT NULL REFERENCES Unidades (id), nome TEXT NOT NULL, "
    "telefone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', "
    "autoriza BOOLEAN NOT NULL DEFAULT TRUE, ativo BOOLEAN NOT NULL DEFAULT TRUE, "
    "UNIQUE (unidade, nome))",
    "ALTER TABLE Unidades OWNER TO zandrel_dono",
    "ALTER TABLE Moradores OWNER TO zandrel_dono",
    "GRANT SELECT ON Unidades, Moradores TO zandrel_comum",
    "GRANT INSERT, UPDATE ON Unidades, Moradores TO zandrel_administrador",
    "GRANT USAGE ON SEQUENCE unidades_id_seq, moradores_id_seq TO zandrel_administrador",
};

} // namespace

namespace UnitsSchema {

bool install(QSqlDatabase &db, QString *error)
{
    return runSchemaSteps(db, steps, error);
}

} // namespace UnitsSchema
