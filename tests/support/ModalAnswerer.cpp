/*
 * Answers modal windows while a test is blocked inside them: a repeating timer looks for the
 * active modal window and hands it to the next queued answer. click, press and thenOrClose all
 * queue through then, and tick starts each handler in an event of its own. A window that no
 * answerer takes is reported and closed after stuckMs, so answers are best queued before it opens.
 * The live answerers share one list, through which they leave alone a window another is working
 * on.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

// Every answerer alive: a window that one of them works on is not unattended for the others.
QList<ModalAnswerer *> &liveAnswerers()
{
    static QList<ModalAnswerer *> live;
    return live;
}

} // namespace

ModalAnswerer::ModalAnswerer(int intervalMs)
{
    liveAnswerers() << this;
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::tick);
    timer.start();
}

ModalAnswerer::~ModalAnswerer()
{
    // The list holds plain pointers, so an answerer must leave it before it is gone.
    liveAnswerers().removeOne(this);
}

// Copies what the box shows, because the box may be destroyed once it is answered.
ModalAnswerer::SeenBox ModalAnswerer::describe(QMessageBox *box)
{
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton *button : box->buttons()) {
        seen.buttons << button->text();
        // Inside the border and clear of the rounded corners.
        seen.buttonColours << button->grab().toImage().pixelColor(3, button->height() / 2);
    }
    if (box->parentWidget())
        seen.parentTitle = box->parentWidget()->window()->windowTitle();
    return seen;
}

QString ModalAnswerer::nameOf(QWidget *window)
{
    QString name =
        QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle());
    if (auto *box = qobject_cast<QMessageBox *>(window))
        name += QStringLiteral(" (text \"%1\")").arg(box->text());
    return name;
}

// An empty text means Escape. A text that no button has also ends in Escape, but is reported
// first.
ModalAnswerer &ModalAnswerer::click(const QString &buttonText)
{
    const QString action =
        buttonText.isEmpty() ? QStringLiteral("Escape") : QStringLiteral("\"%1\"").arg(buttonText);
    return then(
        [this, buttonText, action](QWidget *widget) {
            const auto takenAt = std::chrono::steady_clock::now();
            // Guarded, because answering may delete the box; the visibility check below then sees
            // null.
            QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(widget);
            if (!box) {
                report(QStringLiteral("expected a message box to answer with %1, got %2")
                           .arg(action, nameOf(widget)));
                // The answer is used up by the wrong window, which is closed so that the test does
                // not hang in it.
                QPointer<QWidget> other = widget;
                QTest::keyClick(widget, Qt::Key_Escape);
                if (other && other->isVisible())
                    closeForcibly(other);
                return;
            }
            boxes << describe(box);
            boxes.last().takenAt = takenAt;
            QAbstractButton *target = nullptr;
            for (QAbstractButton *button : box->buttons())
                if (button->text() == buttonText)
                    target = button;
            if (target) {
                target->click();
                boxes.last().answeredAt = std::chrono::steady_clock::now();
            } else {
                if (!buttonText.isEmpty())
                    report(QStringLiteral("no button %1 in %2").arg(action, nameOf(box)));
                QTest::keyClick(box, Qt::Key_Escape);
            }
            if (box && box->isVisible()) {
                report(QStringLiteral("%1 did not close on %2; closed it")
                           .arg(nameOf(box), target ? action : QStringLiteral("Escape")));
                closeForcibly(box);
            }
        },
        QStringLiteral("click ") + action);
}

// The description gives the key code in hexadecimal: Qt::Key_Escape, 0x01000000, reads "press key
// 1000000".
ModalAnswerer &ModalAnswerer::press(Qt::Key key)
{
    return then(
        [this, key](QWidget *widget) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                boxes << describe(box);
            // Keys go to the focused widget as they would from a keyboard, or to the window itself
            // when nothing has the focus.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : widget, key);
            if (widget->isVisible()) {
                report(
                    QStringLiteral("%1 did not close on the key; closed it").arg(nameOf(widget)));
                closeForcibly(widget);
            }
        },
        QStringLiteral("press key %1").arg(int(key), 0, 16));
}

ModalAnswerer &ModalAnswerer::then(std::function<void(QWidget *)> handler,
                                   const QString &description)
{
    // Counts every answer ever queued, not those left, so the third is still "answer 3" after two
    // were taken.
    ++queued;
    answers << Answer{QStringLiteral("answer %1 (%2)").arg(queued).arg(description),
                      std::move(handler)};
    return *this;
}

ModalAnswerer &ModalAnswerer::thenOrClose(std::function<void(QWidget *)> steps,
                                          const QString &description)
{
    return then(
        [steps = std::move(steps)](QWidget *modal) {
            QPointer<QWidget> open = modal;
            steps(modal);
            // A failed check in the steps returns early and would leave the dialog open, blocking
            // the test in its modal run.
            if (QTest::currentTestFailed() && open && open->isVisible()) {
                // Closed as done, not rejected: a dialog may ask before a reject throws its form
                // away.
                if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                    dialog->done(QDialog::Rejected);
            }
        },
        description);
}

QStringList ModalAnswerer::pendingAnswers() const
{
    // Answers at work come first, so the timeout message in waitUntilDone names a started one
    // before those still queued.
    QStringList all = atWork;
    for (const Answer &answer : answers)
        all << answer.description;
    return all;
}

bool ModalAnswerer::takes(QWidget *modal) const
{
    // True for a window being worked on, and for one that a coming tick can give to the next
    // queued answer.
    return inHand.contains(modal) || (!answers.isEmpty() && modal != lastHandled);
}

void ModalAnswerer::tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        unattended = nullptr;
        return;
    }
    bool inAnyHand = false;
    // Looks at all answerers, this one included, so that two of them do not answer the same window
    // at once.
    for (const ModalAnswerer *answerer : liveAnswerers())
        inAnyHand = inAnyHand || answerer->inHand.contains(modal);

    // The same window still open is one already answered (a refused save keeps it open).
    if (!answers.isEmpty() && modal != lastHandled && !inAnyHand) {
        unattended = nullptr;
        // Only the latest window is remembered. If box B opens over dialog A and is answered, A
        // can take the next answer once no handler is working on it any more.
        lastHandled = modal;
        Answer answer = answers.takeFirst();
        lastAnswer = answer.description;
        // Marked before the handler starts, because ticks may come in between and must not count
        // the window as unattended.
        inHand << QPointer(modal);
        atWork << answer.description;
        // The answer runs outside this tick, so that a box it opens in turn is answered too: Qt
        // does not fire a timer again while its handler is still running.
        QTimer::singleShot(0, this, [this, answer = std::move(answer), modal = QPointer(modal)] {
            // The window may have closed before this event ran; the answer is then used up without
            // its handler being called.
            if (modal)
                answer.handler(modal);
            inHand.removeOne(modal);
            // A window destroyed meanwhile leaves a null pointer behind, which is cleared here.
            inHand.removeIf([](const QPointer<QWidget> &window) { return window.isNull(); });
            atWork.removeOne(answer.description);
        });
        return;
    }

    for (const ModalAnswerer *answerer : liveAnswerers()) {
        if (answerer->takes(modal)) {
            unattended = nullptr;
            return;
        }
    }
    // Nobody works on this window and nobody will: give it a moment, then fail and close it.
    if (unattended != modal) {
        // The first tick that finds the window unattended only starts the clock, and a different
        // window starts it anew.
        unattended = modal;
        unattendedFor.start();
        return;
    }
    if (unattendedFor.elapsed() < stuckMs)
        return;
    unattended = nullptr;
    QString why = QStringLiteral("no answer was queued for it");
    // Tells a window that never had an answer from one whose answer ran but left it open.
    for (const ModalAnswerer *answerer : liveAnswerers())
        if (answerer->lastHandled == modal)
            why = QStringLiteral("%1 left it open").arg(answerer->lastAnswer);
    report(QStringLiteral("%1 stayed open for %2 ms: %3; closed it")
               .arg(nameOf(modal))
               .arg(stuckMs)
               .arg(why));
    closeForcibly(modal);
}

bool ModalAnswerer::waitUntilDone(int timeoutMs)
{
    // The wait runs the event loop, so the ticks and handlers go on meanwhile.
    if (QTest::qWaitFor([this] { return pending() == 0; }, timeoutMs))
        return true;
    QString problem =
        QStringLiteral("%1 still waits after %2 ms").arg(pendingAnswers().value(0)).arg(timeoutMs);
    if (QWidget *modal = QApplication::activeModalWidget())
        problem += QStringLiteral("; open modal window: ") + nameOf(modal);
    else
        problem += QStringLiteral("; no modal window came");
    report(problem);
    return false;
}

void ModalAnswerer::report(const QString &problem)
{
    problems << problem;
    const QByteArray message = (QStringLiteral("ModalAnswerer: ") + problem).toUtf8();
    // QTest has a current function only while a test runs; outside one the problem is just a
    // warning.
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", message.constData());
}

void ModalAnswerer::closeForcibly(QWidget *window)
{
    // done() ends a dialog's modal run even when it refuses Escape and its close button.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected);
    else
        window->hide();
}
