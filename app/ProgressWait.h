#pragma once

#include <QFuture>
#include <QString>
#include <functional>

class QWidget;

// Waits for work on another thread while the window goes on answering; once the work lasts a
// moment, a dialog shows how far it got, with "Cancelar". True when the work ended; false when
// the operator cancelled, which the caller passes on to the work.
namespace ProgressWait {

struct Steps {
    QString title;
    // How far the work got, and its label at that point; read every tenth of a second.
    std::function<qint64()> reached;
    std::function<qint64()> total;
    std::function<QString(qint64 reached, qint64 total)> label;
};

bool wait(QWidget *parent, const QFuture<void> &work, const Steps &steps);

} // namespace ProgressWait
