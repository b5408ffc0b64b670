#include "sync/SettingsChanges.h"

#include "sync/Notifications.h"

const QString SettingsChanges::channel = QStringLiteral("configuracoes");

SettingsChanges::SettingsChanges(QObject *parent)
    : QObject(parent)
{
    // This desk's own save too: the window shows what is stored, whoever stored it.
    Notifications::listen(this, channel, [this](const QString &, bool) { emit changed(); });
}

SettingsChanges::~SettingsChanges()
{
    Notifications::stop(channel);
}
