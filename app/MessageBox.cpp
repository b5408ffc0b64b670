#include "app/MessageBox.h"

#include <QPushButton>

namespace {

const QString boxRules =
    QStringLiteral("QMessageBox { background-color: #161b22; border: 1px solid #30363d; }"
                   "QLabel { color: #c9d1d9; font-size: 14px; font-weight: bold; }");

QString buttonSheet(ButtonColour colour)
{
    switch (colour) {
    case ButtonColour::Red:
        return QStringLiteral("background-color: #da3633; color: white;");
    case ButtonColour::Green:
        return QStringLiteral("background-color: #238636; color: white;");
    case ButtonColour::Neutral:
        break;
    }
    return QStringLiteral("background-color: #30363d; color: #c9d1d9; border: 1px solid #8b949e;");
}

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

void showMessage(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // Texts carry stored names and server errors: never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon);
    box.setStyleSheet(boxRules +
                      QStringLiteral("QPushButton { background-color: #238636; color: white; "
                                     "border: none; border-radius: 4px; padding: 8px 20px; "
                                     "font-weight: bold; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #2ea043; }"));
    box.addButton(QStringLiteral("Entendi"), QMessageBox::AcceptRole);
    box.exec();
}

bool askQuestion(QWidget *parent, const QString &title, const QString &text,
                 const QuestionButton &yes, const QuestionButton &no)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    box.setStyleSheet(boxRules + QStringLiteral("QPushButton { border: none; border-radius: 4px; "
                                                "padding: 8px 20px; font-weight: bold; "
                                                "min-width: 80px; }"));
    QPushButton *yesButton = box.addButton(yes.text, QMessageBox::YesRole);
    yesButton->setStyleSheet(buttonSheet(yes.colour));
    // The only no-role button is the box's escape button: Escape and closing answer no.
    QPushButton *noButton = box.addButton(no.text, QMessageBox::NoRole);
    noButton->setStyleSheet(buttonSheet(no.colour));
    box.exec();
    return box.clickedButton() == yesButton;
}

bool askConfirmation(QWidget *parent, const QString &title, const QString &text)
{
    return askQuestion(parent, title, text, {QStringLiteral("Sim, Excluir"), ButtonColour::Red},
                       {QStringLiteral("Cancelar"), ButtonColour::Neutral});
}
