#pragma once

class DatabaseStartUp;

// Opens the process-wide default connection from the settings, creates the tables and seeds an
// empty account table. When it cannot connect or the tables are missing it has already shown
// the "Erro Crítico" box, and returns false.
bool connectDatabase();
// The end of a start begun earlier, told to the operator the same way.
bool connectDatabase(DatabaseStartUp &startUp);
