#pragma once

struct Settings;

// Opens the process-wide default connection from the settings, creates the tables and seeds an
// empty account table. On failure it has already shown the "Erro Crítico" box.
bool connectDatabase();

// The schema and seeding step of connectDatabase, on the already open default connection.
// Failures are silent: later statements report their own.
void bootstrapSchema(const Settings &settings);
