#include "app/ConnectDatabase.h"

#include "app/MessageBox.h"
#include "schema/DatabaseStartUp.h"

bool connectDatabase()
{
    DatabaseStartUp startUp;
    return connectDatabase(startUp);
}

bool connectDatabase(DatabaseStartUp &startUp)
{
    QString error;
    if (startUp.finish(&error))
        return true;
    showMessage(nullptr, QStringLiteral("Erro Crítico"), error, QMessageBox::Critical);
    return false;
}
