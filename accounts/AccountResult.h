#pragma once

#include "database/StoreResult.h"

#include <QString>

// The outcome of an account operation; on failure, the box that tells the operator why.
struct AccountResult {
    bool ok = false;
    QString title;
    QString message;
    Notice icon = Notice::None;

    static AccountResult success() { return {true, {}, {}, Notice::None}; }
    // A rule said no: nothing was changed.
    static AccountResult refused(const QString &message)
    {
        return {false, QStringLiteral("Operação Recusada"), message, Notice::Warning};
    }
    // The database failed: nothing was changed.
    static AccountResult failed(const QString &serverText)
    {
        return {false, QStringLiteral("Erro ao Salvar"),
                QStringLiteral("Falha ao salvar no PostgreSQL:\n") + serverText, Notice::Critical};
    }
};
