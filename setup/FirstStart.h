#pragma once

#include <QString>

struct Settings;

// A start with no database to open: the program then asks how to set one up ("Configuração
// Inicial") in place of the login.
namespace FirstStart {

// No settings file, or one that names no database.
bool needed();

// The local set-up that creates the user's own PostgreSQL cluster: installed beside the program
// (/usr/lib/zandrel/setup-local.sh for /usr/bin/Zandrel), or the clone's scripts/setup-local.sh;
// empty when neither is there.
QString localSetupScript();

// Whether the settings point at this user's own cluster, the one the local set-up makes (its
// socket's folder, as the set-up chooses it).
bool isLocalCluster(const Settings &settings);

// Whether PostgreSQL's server programs (initdb, pg_ctl) are installed, which the local set-up
// needs.
bool serverProgramsInstalled();

} // namespace FirstStart
