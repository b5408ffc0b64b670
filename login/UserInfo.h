#pragma once

#include <QString>

// The operator who logged in.
struct UserInfo {
    QString name;
    QString login;
    QString profile;
};
