#include "storage/DatabaseStartUp.h"

#include "app/MessageBox.h"
#include "storage/Accounts.h"
#include "storage/Connection.h"
#include "storage/Database.h"

#include <QSqlDatabase>
#include <system_error>

namespace {

const QString schemaConnection = QStringLiteral("zandrel-schema");

void showCritical(const QString &text)
{
    showMessage(nullptr, QStringLiteral("Erro Crítico"), text, QMessageBox::Critical);
}

} // namespace

DatabaseStartUp::DatabaseStartUp()
    : settings(Settings::load())
{
    try {
        schemaThread = std::thread(&DatabaseStartUp::createSchemaApart, this);
    } catch (const std::system_error &) {
        // No thread to spare: finish() sets the schema up on the default connection.
    }
}

DatabaseStartUp::~DatabaseStartUp()
{
    if (schemaThread.joinable())
        schemaThread.join();
}

void DatabaseStartUp::createSchemaApart()
{
    // Its error is the default connection's too, which finish() shows when it has one.
    QString openError;
    schemaConnected = Connection::runOnOther(
        settings, schemaConnection,
        [this](QSqlDatabase &db) { schemaCreated = createSchema(db, &schemaError); }, &openError);
}

bool DatabaseStartUp::finish()
{
    QString error;
    const bool opened = Connection::open(settings, &error);
    if (schemaThread.joinable())
        schemaThread.join();
    if (!opened) {
        showCritical(QStringLiteral("Falha ao conectar no BD PostgreSQL:\n") + error);
        return false;
    }
    // When its own session could not be opened (a server at its limit of sessions, say), the
    // schema is set up on the default connection instead.
    if (!schemaConnected)
        schemaCreated = createSchema(QSqlDatabase::database(), &schemaError);
    // Without its tables the program cannot work: every login would read as refused.
    if (!schemaCreated) {
        showCritical(QStringLiteral("Falha ao criar as tabelas no BD PostgreSQL:\n") + schemaError);
        return false;
    }
    Accounts::seed(settings);
    return true;
}
