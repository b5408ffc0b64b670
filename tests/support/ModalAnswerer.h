#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers the real modal windows that code under test opens: a timer looks for the active modal
// widget and hands each new one to the next queued answer. A window that no answer expects
// stays open, and the test's timeout fails it.
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    struct SeenBox {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString parentTitle; // window title of the box's parent, empty without one
    };

    ModalAnswerer();

    // Records the next modal message box, then clicks its button with this text; an empty text
    // presses Escape instead.
    ModalAnswerer &click(const QString &buttonText);
    // Hands the next modal widget, whatever it is, to the handler.
    ModalAnswerer &then(std::function<void(QWidget *)> handler);

    // The message boxes answered so far, in order.
    QList<SeenBox> boxes;
    // What went wrong inside an answer (a missing button, an unexpected widget).
    QStringList problems;

    int pending() const { return int(answers.size()) + running; }
    // Runs the event loop until every queued answer has been used or the time is up.
    bool waitUntilDone(int timeoutMs = 10000);

    static SeenBox describe(QMessageBox *box);

private:
    void tick();

    QTimer timer;
    QList<std::function<void(QWidget *)>> answers;
    QPointer<QWidget> lastHandled;
    int running = 0;
};
