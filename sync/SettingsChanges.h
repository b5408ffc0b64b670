#pragma once

#include <QObject>

// The desk settings as an administrator changes them at any desk: the server notifies every desk
// when Configuracoes changes (not for the retention's own note of its last run), and the window
// applies the new values at once.
class SettingsChanges : public QObject {
    Q_OBJECT

public:
    static const QString channel;

    explicit SettingsChanges(QObject *parent = nullptr);
    ~SettingsChanges() override;

signals:
    void changed();
};
