#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

// Answers the real modal windows that code under test opens: a timer looks for the active modal
// widget and hands each new one to the next queued answer. Nothing waits for the suite's time
// limit: a modal window that no answer will take, or that its answer left open, fails the running
// test after stuckMs, naming the window, and is then closed; an answer whose window never came
// fails the test in waitUntilDone.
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
        // When the answerer took the box and when it had clicked, on the steady clock: what
        // lies between is the time the box waits for its operator.
        std::chrono::steady_clock::time_point takenAt;
        std::chrono::steady_clock::time_point answeredAt;
    };

    // How long a modal window may stay open with nobody at work on it.
    static constexpr int stuckMs = 3000;

    // Looks for a new modal window every intervalMs; 0 looks on every pass of the event loop.
    explicit ModalAnswerer(int intervalMs = 10);
    ~ModalAnswerer() override;

    // Records the next modal message box, then clicks its button with this text; an empty text
    // presses Escape instead. A box without that button fails the test and is closed.
    ModalAnswerer &click(const QString &buttonText);
    // Records the next modal message box, then presses this key on the widget that has the
    // focus in it, as a person's key goes (Enter on a box answers its default button).
    ModalAnswerer &press(Qt::Key key);
    // Hands the next modal widget, whatever it is, to the handler; the description names the
    // answer in failure messages.
    ModalAnswerer &then(std::function<void(QWidget *)> handler,
                        const QString &description = QStringLiteral("then"));
    // Hands the next modal widget to the test's steps; a dialog they leave open after a failed
    // check is closed as rejected, without any question it asks on reject, so that the test
    // reports the failure instead of waiting for its timeout.
    ModalAnswerer &thenOrClose(std::function<void(QWidget *)> steps,
                               const QString &description = QStringLiteral("thenOrClose"));

    // The message boxes answered so far, in order.
    QList<SeenBox> boxes;
    // What went wrong inside an answer (a missing button, an unexpected or stuck widget); each
    // has failed the running test already.
    QStringList problems;

    int pending() const { return int(answers.size() + atWork.size()); }
    // The queued answers not used yet, by their descriptions.
    QStringList pendingAnswers() const;
    // Runs the event loop until every queued answer has been used; when the time is up, fails
    // the running test with the first unused answer and the modal window open, if any.
    bool waitUntilDone(int timeoutMs = 10000);

    static SeenBox describe(QMessageBox *box);
    // A window as a failure message names it: its class, its title and, for a box, its text.
    static QString nameOf(QWidget *window);

private:
    struct Answer {
        QString description;
        std::function<void(QWidget *)> handler;
    };

    void tick();
    // Whether this answerer is at work on the window or will hand it to a queued answer.
    bool takes(QWidget *modal) const;
    void report(const QString &problem);
    static void closeForcibly(QWidget *window);

    QTimer timer;
    QList<Answer> answers;
    QPointer<QWidget> lastHandled;
    QString lastAnswer;              // description of the answer that took lastHandled
    QList<QPointer<QWidget>> inHand; // windows whose answer is running
    QPointer<QWidget> unattended;    // the modal window nobody works on, since unattendedFor
    QElapsedTimer unattendedFor;
    QStringList atWork; // descriptions of the answers running
    int queued = 0;
};

// Fails the running test when an answer met a widget where it expected a message box, or a box
// without the button it was to click.
#define VERIFY_NO_UNEXPECTED_BOX(answerer)                                                         \
    QVERIFY2((answerer).problems.isEmpty(), qPrintable((answerer).problems.join(u'\n')))

// As VERIFY_NO_UNEXPECTED_BOX, and every queued answer has been used.
#define VERIFY_ALL_ANSWERED(answerer)                                                              \
    do {                                                                                           \
        VERIFY_NO_UNEXPECTED_BOX(answerer);                                                        \
        QVERIFY2((answerer).pending() == 0,                                                        \
                 qPrintable(QStringLiteral("answers not used: ") +                                 \
                            (answerer).pendingAnswers().join(QStringLiteral(", "))));              \
    } while (false)

// The box seen has this title, text and icon.
// The box is evaluated once: it may be the call that opens it.
#define COMPARE_BOX(box, expectedTitle, expectedText, expectedIcon)                                \
    do {                                                                                           \
        const ModalAnswerer::SeenBox &comparedBox = (box);                                         \
        QCOMPARE(comparedBox.title, expectedTitle);                                                \
        QCOMPARE(comparedBox.text, expectedText);                                                  \
        QCOMPARE(comparedBox.icon, expectedIcon);                                                  \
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
