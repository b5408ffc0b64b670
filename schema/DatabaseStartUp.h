#pragma once

#include "database/Settings.h"
#include "schema/Schema.h"

#include <QFuture>
#include <QString>

// The database side of the program's start: opens the default connection from the settings,
// checks the schema's version and seeds an empty account table. The schema is set up
// from construction on, on a session of its own in the background, while this thread opens its
// connection and may build its first window: one after the other, each would wait on the server
// in turn.
class DatabaseStartUp {
public:
    DatabaseStartUp();
    // Waits for the schema's step when finish() did not.
    ~DatabaseStartUp();

    // True when the default connection is open and the tables are there; otherwise false, with
    // the text that tells the operator why in `error`, and its box's title in `title` when it is
    // not "Erro Crítico".
    bool finish(QString *error, QString *title = nullptr);
    // What finish() found of the schema.
    Schema::Readiness schemaReadiness() const { return readiness; }
    const Settings &startSettings() const { return settings; }

private:
    void createSchemaApart();

    const Settings settings;
    // Written by the schema's step, read once it has ended.
    bool schemaConnected = false;
    Schema::Readiness readiness = Schema::Readiness::Failed;
    QString schemaError;
    // Last, so that all the above are set before the step starts.
    QFuture<void> schemaStep;
};
