/*
 * Shows the program's notices and questions as modal boxes in its own palette. Notices, with or
 * without an extra offer, pass through runNotice, and questions through askChoice, which answers
 * with the index of the button chosen. The other functions only fix the wording, the icon or the
 * default answer.
 */
#include "app/MessageBox.h"

#include "app/Theme.h"

#include <QPushButton>

namespace {

const QString boxRules = Theme::sheet(
    QStringLiteral("QMessageBox { background-color: @surface; border: 1px solid @line; }"
                   "QLabel { color: @text; font-size: 14px; font-weight: bold; }"));

// Colours for a single button, set on the button itself so that they win over the box's sheet.
// Neutral leaves the switch for the return at the end, which also serves a value outside the
// enumeration.
QString buttonSheet(ButtonColour colour)
{
    switch (colour) {
    case ButtonColour::Red:
        return Theme::sheet(QStringLiteral("background-color: @red; color: @white;"));
    case ButtonColour::Green:
        return Theme::sheet(QStringLiteral("background-color: @green; color: @white;"));
    case ButtonColour::Neutral:
        break;
    }
    return Theme::sheet(
        QStringLiteral("background-color: @line; color: @text; border: 1px solid @muted;"));
}

// None shares the final return, so each path yields an icon.
QMessageBox::Icon boxIcon(Notice notice)
{
    switch (notice) {
    case Notice::Information:
        return QMessageBox::Information;
    case Notice::Warning:
        return QMessageBox::Warning;
    case Notice::Critical:
        return QMessageBox::Critical;
    case Notice::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void showMessage(QWidget *parent, const QString &title, const QString &text, Notice notice)
{
    showMessage(parent, title, text, boxIcon(notice));
}

namespace {

// The box of every notice; an offer, when given, is a neutral button before "Entendi". True when
// the offer was clicked.
bool runNotice(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
               const QString &offer)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // Texts carry stored names and server errors: never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon);
    box.setStyleSheet(boxRules + Theme::sheet(QStringLiteral(
                                     "QPushButton { background-color: @green; color: @white; "
                                     "border: none; border-radius: 4px; padding: 8px 20px; "
                                     "font-weight: bold; min-width: 80px; }"
                                     "QPushButton:hover { background-color: @greenHover; }")));
    // Stays null when there is no offer, which makes the result false whichever way the box is
    // closed.
    QPushButton *offered = nullptr;
    if (!offer.isEmpty()) {
        offered = box.addButton(offer, QMessageBox::ActionRole);
        offered->setStyleSheet(buttonSheet(ButtonColour::Neutral));
    }
    QPushButton *ok = box.addButton(QStringLiteral("Entendi"), QMessageBox::AcceptRole);
    // Enter and Escape both answer "Entendi", so an offer is taken only by choosing its button.
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return offered && box.clickedButton() == offered;
}

} // namespace

void showMessage(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    runNotice(parent, title, text, icon, QString());
}

bool showMessageOffering(QWidget *parent, const QString &title, const QString &text, Notice notice,
                         const QString &offer)
{
    return runNotice(parent, title, text, boxIcon(notice), offer);
}

// Returns the position of the answer in the list. The list must not be empty, since the last
// answer serves as the fallback, so callers put the harmless one there. With three answers and a
// defaultAnswer of -1, Enter and Escape both give 2; with 0, Enter gives 0 and Escape still 2.
int askChoice(QWidget *parent, const QString &title, const QString &text,
              const QList<QuestionButton> &answers, int defaultAnswer)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    // Shape only: the colours come from each button's own sheet, whose border for a neutral button
    // overrides the one removed here.
    box.setStyleSheet(boxRules + QStringLiteral("QPushButton { border: none; border-radius: 4px; "
                                                "padding: 8px 20px; font-weight: bold; "
                                                "min-width: 80px; }"));
    QList<QPushButton *> buttons;
    for (int n = 0; n < answers.size(); ++n) {
        // The last is the only no-role button, the box's escape button: Escape and closing
        // answer it.
        const bool last = n == answers.size() - 1;
        QPushButton *button =
            box.addButton(answers[n].text, last ? QMessageBox::NoRole : QMessageBox::YesRole);
        button->setStyleSheet(buttonSheet(answers[n].colour));
        buttons << button;
    }
    // Enter, like Escape, answers what changes nothing: a question is never answered by a key
    // pressed out of habit.
    box.setDefaultButton(defaultAnswer >= 0 && defaultAnswer < buttons.size()
                             ? buttons.at(defaultAnswer)
                             : buttons.last());
    box.setEscapeButton(buttons.last());
    box.exec();
    // A clicked button that is not among the answers, or none, gives -1, which is turned into the
    // last answer.
    const int clicked = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return clicked < 0 ? int(buttons.size()) - 1 : clicked;
}

bool askQuestion(QWidget *parent, const QString &title, const QString &text,
                 const QuestionButton &yes, const QuestionButton &no)
{
    // Yes is at index 0 and no at 1, so closing the box or pressing Escape counts as no.
    return askChoice(parent, title, text, {yes, no}) == 0;
}

// For deletions: true only when the red button is chosen, as Enter and Escape fall to "Cancelar".
bool askConfirmation(QWidget *parent, const QString &title, const QString &text)
{
    return askQuestion(parent, title, text, {QStringLiteral("Sim, Excluir"), ButtonColour::Red},
                       {QStringLiteral("Cancelar"), ButtonColour::Neutral});
}

bool askQuestionYesDefault(QWidget *parent, const QString &title, const QString &text,
                           const QuestionButton &yes, const QuestionButton &no)
{
    // The 0 makes Enter answer yes; Escape still answers no. Suited to questions where agreeing
    // out of habit does no harm.
    return askChoice(parent, title, text, {yes, no}, 0) == 0;
}
