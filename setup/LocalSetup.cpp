#include "setup/LocalSetup.h"

#include "setup/FirstStart.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

LocalSetup::LocalSetup(QObject *parent)
    : QObject(parent)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            const QString said = QString::fromUtf8(process.readAllStandardOutput());
            const QString mark = QStringLiteral("Cópia de segurança: ");
            for (const QString &line : said.split(u'\n')) {
                if (line.startsWith(mark))
                    backup = line.mid(mark.size()).trimmed();
            }
            emit finished(true, QString());
            return;
        }
        // The script tells its failures in Portuguese on its error output.
        QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (said.isEmpty())
            said = QStringLiteral("O programa de instalação terminou com o código %1.").arg(code);
        emit finished(false, said);
    });
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit finished(false, QStringLiteral("Não foi possível executar a instalação local: ") +
                                     process.errorString());
    });
}

// A set-up still running when the dialog goes is let finish: a cluster half made is worse.
LocalSetup::~LocalSetup()
{
    if (running())
        process.waitForFinished(-1);
}

bool LocalSetup::start(const Admin &admin)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZANDREL_ADMIN_NAME"), admin.name);
    environment.insert(QStringLiteral("ZANDREL_ADMIN_LOGIN"), admin.login);
    environment.insert(QStringLiteral("ZANDREL_ADMIN_PASSWORD"), admin.password);
    return run(environment);
}

bool LocalSetup::startAgain()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZANDREL_ADMIN_PASSWORD"));
    return run(environment);
}

bool LocalSetup::run(const QProcessEnvironment &environment)
{
    const QString script = FirstStart::localSetupScript();
    if (script.isEmpty())
        return false;
    backup.clear();
    process.setProcessEnvironment(environment);
    // No terminal to ask in: the script reads nothing from here.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("bash"),
                  {script, program.isEmpty() ? QCoreApplication::applicationFilePath() : program});
    return true;
}
