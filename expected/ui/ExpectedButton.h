#pragma once

#include "expected/ExpectedStore.h"
#include "login/UserInfo.h"

#include <QWidget>
#include <functional>

// The sidebar's "📋 Esperados", for every operator.
class ExpectedButton : public QWidget {
    Q_OBJECT

public:
    // Opens the registration form filled from the authorisation chosen.
    using RegisterEntry = std::function<void(const ExpectedStore::Authorisation &)>;
    ExpectedButton(const UserInfo &user, RegisterEntry registerEntry, QWidget *parent = nullptr);
};
