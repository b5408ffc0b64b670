/*
 * Lays a text over the table's viewport while the filter model has no rows. Signals of the filter
 * model lead to refresh, which hides the label or picks its text; the viewport's resize events
 * only move it.
 */
#include "mainwindow/EmptyTableNote.h"

#include "app/Theme.h"
#include "mainwindow/RecordsFilterModel.h"

#include <QEvent>
#include <QTableView>

EmptyTableNote::EmptyTableNote(QTableView *table, RecordsFilterModel *filter)
    : QLabel(table->viewport())
    , table(table)
    , filter(filter)
{
    setObjectName(QStringLiteral("EmptyTableNote"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The text repeats what the operator typed, so markup in it must show as typed.
    setTextFormat(Qt::PlainText);
    setStyleSheet(Theme::sheet(QStringLiteral("color: @muted; font-size: 15px;")));
    // Clicks go to the table underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    table->viewport()->installEventFilter(this);
    for (auto signal : {&RecordsFilterModel::rowsInserted, &RecordsFilterModel::rowsRemoved})
        connect(filter, signal, this, &EmptyTableNote::refresh);
    connect(filter, &RecordsFilterModel::modelReset, this, &EmptyTableNote::refresh);
    connect(filter, &RecordsFilterModel::layoutChanged, this, &EmptyTableNote::refresh);
    // Going from one search without a match to another moves no rows, yet the quoted text must
    // change.
    connect(filter, &RecordsFilterModel::filterChanged, this, &EmptyTableNote::refresh);
    refresh();
}

bool EmptyTableNote::eventFilter(QObject *watched, QEvent *event)
{
    // No layout holds the label, so it follows the viewport's size here.
    if (watched == table->viewport() && event->type() == QEvent::Resize)
        setGeometry(table->viewport()->rect());
    return QLabel::eventFilter(watched, event);
}

void EmptyTableNote::refresh()
{
    setGeometry(table->viewport()->rect());
    if (filter->rowCount() > 0) {
        hide();
        return;
    }
    const QString searched = filter->searchText().trimmed();
    // Without a search, allCount tells a list with no records from one whose records are all
    // filtered out.
    setText(searched.isEmpty()
                ? (filter->allCount() == 0 ? QStringLiteral("Nenhum visitante registrado ainda.")
                                           : QStringLiteral("Nenhum visitante no local agora."))
                : QStringLiteral("Nenhum visitante encontrado para “%1”.").arg(searched));
    show();
}
