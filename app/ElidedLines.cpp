/*
 * Shortens each line of a label's text to the width the layout gives it, again at every resize,
 * show or polish event the filter sees.
 */
#include "app/ElidedLines.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

ElidedLines::ElidedLines(QLabel *label, const QString &text)
    : QObject(label)
    , label(label)
    , text(text)
{
    label->setText(text);
    label->setToolTip(text);
    // The width is what the layout leaves, never what the whole text would ask for.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->installEventFilter(this);
}

bool ElidedLines::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                             event->type() == QEvent::Polish))
        apply();
    // The event is passed on, so the label still handles it.
    return QObject::eventFilter(watched, event);
}

void ElidedLines::apply()
{
    const int width = label->contentsRect().width();
    if (width <= 0 || !label->isVisible())
        return;
    const QFontMetrics metrics(label->font());
    // Starts from the whole text, not from what the label shows, so widening brings words back.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    // Setting unchanged text would only cause needless layout work.
    const QString shown = lines.join(u'\n');
    if (shown != label->text())
        label->setText(shown);
}
