#pragma once

class QWidget;

// "Acesso de Administrador": an administrator's login and password asked before a desk's
// connection may change. The server checks them as at every login.
namespace AdminCheck {

// True once an administrator's login was given; false when it was refused (the box says why) or
// given up.
bool confirm(QWidget *parent);

} // namespace AdminCheck
