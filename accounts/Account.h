#pragma once

#include <QString>

// One operator account, a row of Usuarios without its password.
struct Account {
    int id = 0;
    QString nome;
    QString login;
    QString perfil; // "admin" or "comum"
    bool ativo = true;
    bool trocarSenha = false; // must choose a new password at the next login
};
