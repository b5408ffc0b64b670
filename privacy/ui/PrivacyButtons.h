#pragma once

#include "login/UserInfo.h"

#include <QWidget>

// The sidebar's data-protection buttons, for administrators only: "⚙️ Configurações" and
// "🔎 Titular de Dados". For anybody else the widget stays hidden. Their dialogs open over the
// window the buttons are in.
class PrivacyButtons : public QWidget {
    Q_OBJECT

public:
    explicit PrivacyButtons(const UserInfo &user, QWidget *parent = nullptr);
    ~PrivacyButtons() override;

signals:
    // A dialog changed visitor records: the window loads them again.
    void recordsChanged();

private:
    // Whether the operator is an active administrator now; says so when not.
    bool stillAdmin();
    void openSettings();
    void openDataSubject();

    UserInfo user;
};
