#pragma once

#include "database/StoreResult.h"

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// Every notice of the program goes through this box, so all share one look.
void showMessage(QWidget *parent, const QString &title, const QString &text,
                 QMessageBox::Icon icon);
// The same box with a second button before "Entendi", which stays what Enter and Escape answer:
// true when the operator clicked the offer.
bool showMessageOffering(QWidget *parent, const QString &title, const QString &text, Notice notice,
                         const QString &offer);
// A store's notice, in the same box.
void showMessage(QWidget *parent, const QString &title, const QString &text, Notice notice);

// The delete question: true only when the operator clicked "Sim, Excluir".
bool askConfirmation(QWidget *parent, const QString &title, const QString &text);

// The colours a question's button can wear, all from the program's palette.
enum class ButtonColour { Red, Green, Neutral };

struct QuestionButton {
    QString text;
    ButtonColour colour;
};

// A question with these answers, in the look of the delete question; the last one changes nothing
// and is what Enter, Escape and the close button answer. The index of the answer.
// defaultAnswer: what Enter answers instead, when not the last.
int askChoice(QWidget *parent, const QString &title, const QString &text,
              const QList<QuestionButton> &answers, int defaultAnswer = -1);

// The same question for an action the operator came to do (a pass held up to the camera): Enter
// answers the first button, Escape and the close button the second.
bool askQuestionYesDefault(QWidget *parent, const QString &title, const QString &text,
                           const QuestionButton &yes, const QuestionButton &no);

// A yes/no question in the look of the delete question: true only when the operator clicked
// the first button; the second, Escape and the close button answer false.
bool askQuestion(QWidget *parent, const QString &title, const QString &text,
                 const QuestionButton &yes, const QuestionButton &no);
