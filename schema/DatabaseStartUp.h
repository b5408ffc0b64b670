#pragma once

#include "database/Settings.h"

#include <QString>
#include <thread>

// The database side of the program's start: opens the default connection from the settings,
// creates what is missing of the schema and seeds an empty account table. The schema is set up
// from construction on, on a session and a thread of its own, while this thread opens its
// connection and may build its first window: one after the other, each would wait on the server
// in turn.
class DatabaseStartUp {
public:
    DatabaseStartUp();
    // Waits for the schema's thread when finish() did not.
    ~DatabaseStartUp();

    // True when the default connection is open and the tables are there; otherwise false, with
    // the text that tells the operator why in `error`.
    bool finish(QString *error);

private:
    void createSchemaApart();

    const Settings settings;
    std::thread schemaThread;
    // Written by the schema's thread, read once it has ended.
    bool schemaConnected = false;
    bool schemaCreated = false;
    QString schemaError;
};
