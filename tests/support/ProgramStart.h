#pragma once

// The program's own start of the default connection, with its "Erro Crítico" box on failure,
// for the tests that answer that box.
bool connectAsTheProgram();
