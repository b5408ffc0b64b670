#pragma once

#include <QString>

class QWidget;

// A reason asked for before a change that needs one (a revocation, a lift, a release): one line,
// under an optional text, in the dialogs' look. Empty when the operator gave up; an empty reason
// is refused with `missing`.
struct ReasonPrompt {
    QString title;
    QString caption;
    QString missing;
    QString intro;
    QString saveText = QStringLiteral("Salvar");
};
QString askReason(QWidget *parent, const ReasonPrompt &prompt);
