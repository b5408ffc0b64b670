#pragma once

#include "login/UserInfo.h"

#include <QWidget>

// The sidebar's "🏢 Unidades", for administrators only; for anybody else it stays hidden.
class UnitsButton : public QWidget {
    Q_OBJECT

public:
    explicit UnitsButton(const UserInfo &user, QWidget *parent = nullptr);

private:
    UserInfo user;
};
