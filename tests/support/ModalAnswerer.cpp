#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

ModalAnswerer::ModalAnswerer(int intervalMs)
{
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::tick);
    timer.start();
}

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

ModalAnswerer &ModalAnswerer::click(const QString &buttonText)
{
    return then([this, buttonText](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            problems << QStringLiteral("expected a message box, got %1")
                            .arg(QString::fromLatin1(widget->metaObject()->className()));
            QTest::keyClick(widget, Qt::Key_Escape);
            return;
        }
        boxes << describe(box);
        if (buttonText.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        problems << QStringLiteral("no button \"%1\" in box \"%2\"").arg(buttonText, box->text());
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

ModalAnswerer &ModalAnswerer::then(std::function<void(QWidget *)> handler)
{
    answers << std::move(handler);
    return *this;
}

ModalAnswerer &ModalAnswerer::thenOrClose(std::function<void(QWidget *)> steps)
{
    return then([steps = std::move(steps)](QWidget *modal) {
        QPointer<QWidget> open = modal;
        steps(modal);
        if (QTest::currentTestFailed() && open && open->isVisible()) {
            // Closed as done, not rejected: a dialog may ask before a reject throws its form away.
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->done(QDialog::Rejected);
        }
    });
}

void ModalAnswerer::tick()
{
    if (answers.isEmpty())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // The same window still open is one already answered (a refused save keeps it open).
    if (!modal || !modal->isVisible() || modal == lastHandled)
        return;
    lastHandled = modal;
    // The answer runs outside this tick, so that a box it opens in turn is answered too: Qt
    // does not fire a timer again while its handler is still running.
    ++running;
    QTimer::singleShot(0, this, [this, answer = answers.takeFirst(), modal = QPointer(modal)] {
        if (modal)
            answer(modal);
        --running;
    });
}

bool ModalAnswerer::waitUntilDone(int timeoutMs)
{
    return QTest::qWaitFor([this] { return pending() == 0; }, timeoutMs);
}
