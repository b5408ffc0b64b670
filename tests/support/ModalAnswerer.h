#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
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
        // The background each button is drawn with, beside the middle of its left edge.
        QList<QColor> buttonColours;
        QString parentTitle; // window title of the box's parent, empty without one
    };

    // Looks for a new modal window every intervalMs; 0 looks on every pass of the event loop.
    explicit ModalAnswerer(int intervalMs = 10);

    // Records the next modal message box, then clicks its button with this text; an empty text
    // presses Escape instead.
    ModalAnswerer &click(const QString &buttonText);
    // Hands the next modal widget, whatever it is, to the handler.
    ModalAnswerer &then(std::function<void(QWidget *)> handler);
    // Hands the next modal widget to the test's steps; a dialog they leave open after a failed
    // check is closed as rejected, without any question it asks on reject, so that the test
    // reports the failure instead of waiting for its timeout.
    ModalAnswerer &thenOrClose(std::function<void(QWidget *)> steps);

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

// Fails the running test when an answer met a widget where it expected a message box, or a box
// without the button it was to click.
#define VERIFY_NO_UNEXPECTED_BOX(answerer)                                                         \
    QVERIFY2((answerer).problems.isEmpty(), qPrintable((answerer).problems.join(u'\n')))

// As VERIFY_NO_UNEXPECTED_BOX, and every queued answer has been used.
#define VERIFY_ALL_ANSWERED(answerer)                                                              \
    do {                                                                                           \
        VERIFY_NO_UNEXPECTED_BOX(answerer);                                                        \
        QCOMPARE((answerer).pending(), 0);                                                         \
    } while (false)

// The box seen has this title, text and icon.
#define COMPARE_BOX(box, expectedTitle, expectedText, expectedIcon)                                \
    do {                                                                                           \
        QCOMPARE((box).title, expectedTitle);                                                      \
        QCOMPARE((box).text, expectedText);                                                        \
        QCOMPARE((box).icon, expectedIcon);                                                        \
    } while (false)

// The box seen is a critical one with this title that gives the server's reason: its text is
// the fixed sentence `prefix` followed by a message that contains `serverText`.
#define COMPARE_ERROR_BOX(box, expectedTitle, prefix, serverText)                                  \
    do {                                                                                           \
        QCOMPARE((box).title, expectedTitle);                                                      \
        QCOMPARE((box).icon, QMessageBox::Critical);                                               \
        QVERIFY2((box).text.startsWith(prefix), qPrintable((box).text));                           \
        QVERIFY2((box).text.contains(serverText), qPrintable((box).text));                         \
    } while (false)

// Exactly one message box was answered, with this title, text and icon, and nothing unexpected.
#define COMPARE_ONE_BOX(answerer, expectedTitle, expectedText, expectedIcon)                       \
    do {                                                                                           \
        VERIFY_NO_UNEXPECTED_BOX(answerer);                                                        \
        QCOMPARE((answerer).boxes.size(), 1);                                                      \
        COMPARE_BOX((answerer).boxes.first(), expectedTitle, expectedText, expectedIcon);          \
    } while (false)
