#pragma once

#include "login/UserInfo.h"

#include <QWidget>
#include <functional>

// A sidebar button of an administrators' window ("🏢 Unidades", "⛔ Restrições"): hidden for
// anybody else, and at each click it opens the window only for whoever is an administrator right
// now.
class AdminButton : public QWidget {
    Q_OBJECT

public:
    // open: shows the window, modal over the given one.
    using Open = std::function<void(const UserInfo &user, QWidget *window)>;
    AdminButton(const UserInfo &user, const QString &caption, const QString &objectName, Open open,
                QWidget *parent = nullptr);
};
