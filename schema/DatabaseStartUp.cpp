#include "schema/DatabaseStartUp.h"

#include "accounts/AccountSeed.h"
#include "database/Connection.h"
#include "schema/Schema.h"

#include <QSqlDatabase>
#include <QtConcurrent>

namespace {

const QString schemaConnection = QStringLiteral("zandrel-schema");

} // namespace

DatabaseStartUp::DatabaseStartUp()
    : settings(Settings::load())
    , schemaStep(QtConcurrent::run([this] { createSchemaApart(); }))
{
}

DatabaseStartUp::~DatabaseStartUp()
{
    schemaStep.waitForFinished();
}

void DatabaseStartUp::createSchemaApart()
{
    // Its error is the default connection's too, which finish() reports when it has one.
    QString openError;
    schemaConnected = Connection::runOnOther(
        settings, schemaConnection,
        [this](QSqlDatabase &db) { readiness = Schema::prepare(db, &schemaError); }, &openError);
}

bool DatabaseStartUp::finish(QString *error, QString *title)
{
    QString openError;
    const bool opened = Connection::open(settings, &openError);
    schemaStep.waitForFinished();
    if (!opened) {
        *error = QStringLiteral("Falha ao conectar no BD PostgreSQL:\n") + openError;
        return false;
    }
    // When its own session could not be opened (a server at its limit of sessions, say), the
    // schema is set up on the default connection instead.
    if (!schemaConnected) {
        QSqlDatabase db = QSqlDatabase::database();
        readiness = Schema::prepare(db, &schemaError);
    }
    // A newer program made the schema: this one writes nothing to it.
    if (readiness == Schema::Readiness::TooNew) {
        *error = schemaError;
        if (title)
            *title = Schema::tooNewTitle;
        return false;
    }
    // An older schema is the set-up's to upgrade: a desk on it would half-work.
    if (readiness == Schema::Readiness::NeedsUpgrade) {
        *error = schemaError;
        return false;
    }
    // Without its tables the program cannot work: every login would read as refused.
    if (readiness != Schema::Readiness::Ready) {
        *error = QStringLiteral("Falha ao criar as tabelas no BD PostgreSQL:\n") + schemaError;
        return false;
    }
    Accounts::seed(settings);
    return true;
}
