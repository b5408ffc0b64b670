#include "app/ConnectDatabase.h"

#include "app/MessageBox.h"
#include "database/Settings.h"
#include "schema/DatabaseStartUp.h"

bool connectDatabase()
{
    DatabaseStartUp startUp;
    return connectDatabase(startUp);
}

bool connectDatabase(DatabaseStartUp &startUp)
{
    QString error;
    QString title = QStringLiteral("Erro Crítico");
    if (startUp.finish(&error, &title)) {
        // As libpq and ssh do: the desk's secrets are for the account that runs it.
        for (const QString &path : Settings::readableByOthers())
            showMessage(nullptr, QStringLiteral("Atenção"),
                        QStringLiteral("O arquivo de configuração ") + path +
                            QStringLiteral(" pode ser lido por outros usuários deste computador."),
                        QMessageBox::Warning);
        return true;
    }
    showMessage(nullptr, title, error, QMessageBox::Critical);
    return false;
}
