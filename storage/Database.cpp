#include "storage/Database.h"

#include "app/MessageBox.h"
#include "storage/Accounts.h"
#include "storage/RecordIndexes.h"
#include "storage/Settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <initializer_list>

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

// The returning-visitor lookup (storage/VisitorLookup.cpp) finds a phone by its digits and a plate
// without blanks and hyphens; its statement repeats these expressions exactly. Each index is also
// ordered by entry, newest first, so the latest visit is the first entry of its key.
const char *const createPhoneIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_telefone_digitos ON ControleAcesso "
    "(regexp_replace(telefone, '[^0-9]', '', 'g'), data_entrada DESC NULLS LAST)";

const char *const createPlateIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_placa_normalizada ON ControleAcesso "
    "(upper(regexp_replace(placa, '[[:space:]-]', '', 'g')), data_entrada DESC NULLS LAST)";

} // namespace

void bootstrapSchema(const Settings &settings)
{
    QSqlQuery query;
    query.exec(QString::fromLatin1(createRecordsTable));
    query.exec(QString::fromLatin1(createAccountsTable));
    createRecordIndexes();
    // Without them the lookup still works, only slower; so they are logged, not shown.
    for (const char *index : {createPhoneIndex, createPlateIndex}) {
        if (!query.exec(QString::fromLatin1(index)))
            qWarning("cannot create an index: %s", qPrintable(query.lastError().text()));
    }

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
