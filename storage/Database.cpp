#include "storage/Database.h"

#include "app/MessageBox.h"
#include "storage/Accounts.h"
#include "storage/RecordIndexes.h"
#include "storage/Settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const createRecordsTable =
    "CREATE TABLE IF NOT EXISTS ControleAcesso (id VARCHAR(50) PRIMARY KEY, "
    "nome VARCHAR(100), telefone VARCHAR(20), email VARCHAR(100), placa VARCHAR(20), "
    "modelo VARCHAR(50), data_entrada TIMESTAMP, data_saida TIMESTAMP, status VARCHAR(20), "
    "imagem BYTEA)";

const char *const createAccountsTable =
    "CREATE TABLE IF NOT EXISTS Usuarios (id SERIAL PRIMARY KEY, nome VARCHAR(100), "
    "login VARCHAR(50) UNIQUE, senha VARCHAR(50), perfil VARCHAR(20))";

// Date-times are read as the server's text (RecordLoader.cpp, the writes' RETURNING): this fixes
// its layout.
const char *const sessionSetUp = "SET DateStyle TO 'ISO, YMD'";

} // namespace

void bootstrapSchema(const Settings &settings)
{
    QSqlQuery query;
    query.exec(QString::fromLatin1(createRecordsTable));
    query.exec(QString::fromLatin1(createAccountsTable));
    createRecordIndexes();

    Accounts::seed(settings);
}

bool connectDatabase()
{
    const Settings settings = Settings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.userName);
    // Without a password setting libpq's own password file and environment apply.
    if (settings.password)
        db.setPassword(*settings.password);

    if (!db.open()) {
        const QString error = db.lastError().text();
        showMessage(nullptr, QStringLiteral("Erro Crítico"),
                    QStringLiteral("Falha ao conectar no BD PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return false;
    }
    QSqlQuery session;
    if (!session.exec(QString::fromLatin1(sessionSetUp))) {
        showMessage(nullptr, QStringLiteral("Erro Crítico"),
                    QStringLiteral("Falha ao conectar no BD PostgreSQL:\n") +
                        session.lastError().text(),
                    QMessageBox::Critical);
        return false;
    }
    bootstrapSchema(settings);
    return true;
}
