#include "app/ConnectDatabase.h"

#include "app/MessageBox.h"
#include "database/Connection.h"
#include "database/Settings.h"
#include "schema/DatabaseStartUp.h"
#include "setup/FirstStart.h"
#include "setup/LocalSetup.h"

#include <QEventLoop>
#include <QProgressDialog>

namespace {

// This user's own cluster again through the local set-up, which starts it when it is down and
// upgrades an earlier version's schema after copying it; the wait shows a bar. False, with the
// reason, when the set-up failed.
bool runLocalSetup(QString *backup, QString *error)
{
    LocalSetup setup;
    QEventLoop wait;
    bool ok = false;
    QObject::connect(&setup, &LocalSetup::finished, &wait, [&](bool done, const QString &message) {
        ok = done;
        *error = message;
        wait.quit();
    });
    if (!setup.startAgain()) {
        *error = QStringLiteral("A instalação local do Zandrel não foi encontrada.");
        return false;
    }
    QProgressDialog progress(QStringLiteral("Preparando o banco de dados deste computador…"),
                             QString(), 0, 0);
    progress.setWindowTitle(QStringLiteral("Zandrel"));
    // No other window is open yet at the start: nothing for it to block.
    progress.setWindowModality(Qt::NonModal);
    progress.setMinimumDuration(400);
    progress.setValue(0);
    wait.exec();
    *backup = setup.backupPath();
    return ok;
}

} // namespace

bool connectDatabase()
{
    DatabaseStartUp startUp;
    return connectDatabase(startUp);
}

bool connectDatabase(DatabaseStartUp &startUp)
{
    QString error;
    QString title = QStringLiteral("Erro Crítico");
    bool ready = startUp.finish(&error, &title);
    // The desk's own cluster, down after a restart of the computer or made by an earlier
    // version: the local set-up may start and upgrade it, which it may not do to a server's.
    if (!ready && startUp.schemaReadiness() != Schema::Readiness::TooNew &&
        FirstStart::isLocalCluster(startUp.startSettings())) {
        Connection::release();
        QString backup;
        QString setupError;
        if (runLocalSetup(&backup, &setupError)) {
            DatabaseStartUp again;
            title = QStringLiteral("Erro Crítico");
            ready = again.finish(&error, &title);
            if (ready && !backup.isEmpty())
                showMessage(nullptr, QStringLiteral("Banco de Dados Atualizado"),
                            QStringLiteral("O banco de dados deste computador foi atualizado "
                                           "para a versão %1 do Zandrel. Uma cópia da versão "
                                           "anterior foi gravada em %2.")
                                .arg(QStringLiteral(ZANDREL_VERSION), backup),
                            QMessageBox::Information);
        } else {
            error += QStringLiteral("\n\n") + setupError;
        }
    }
    if (ready) {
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
