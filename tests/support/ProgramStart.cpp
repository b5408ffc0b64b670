/*
 * Calls TestDatabase::disconnect() first, then returns what connectDatabase() reports.
 */
#include "ProgramStart.h"

#include "TestDatabase.h"
#include "app/ConnectDatabase.h"

bool connectAsTheProgram()
{
    TestDatabase::disconnect();
    return connectDatabase();
}
