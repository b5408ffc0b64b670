/*
 * Turns what the operator types and clicks above the table into settings of the shared
 * RecordsFilterModel, and shows its counts on the two choice buttons. Typing goes through the
 * searchPause timer to search(), which hands the text to the filter; the filter's signals then
 * lead back to showCounts(). Clearing and exporting do not wait for the timer: they stop it and
 * search at once, so that the filter and the field agree. A pass typed with Enter leaves as a
 * signal instead.
 */
#include "mainwindow/SearchBar.h"

#include "mainwindow/PassDeparture.h"

#include "app/Theme.h"
#include "mainwindow/RecordsFilterModel.h"
#include "storage/RecordAudit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The buttons take the window's button rules; the chosen one wears the blue accent.
const char *const barStyle =
    "QLineEdit#SearchField { background-color: @canvas; color: @text; "
    "border: 1px solid @line; border-radius: 6px; padding: 9px 10px; font-size: 13px; }"
    "QLineEdit#SearchField:focus { border: 1px solid @blue; }"
    "QPushButton#BtnFilter:checked { background-color: @blue; color: @white; "
    "border: 1px solid @blue; }"
    "QPushButton#BtnFilter:checked:hover { background-color: @blueHover; }";

// Kept apart because setWaiting() replaces it in the field and has to put it back.
const QString searchPlaceholder =
    QStringLiteral("🔍 Buscar por nome, placa, telefone, e-mail ou código");

} // namespace

SearchBar::SearchBar(RecordsFilterModel *filter, const QString &login, bool canExport,
                     QWidget *parent)
    : QWidget(parent)
    , filter(filter)
    , login(login)
{
    setStyleSheet(Theme::sheet(barStyle));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(10);

    searchField = new QLineEdit;
    searchField->setObjectName(QStringLiteral("SearchField"));
    searchField->setPlaceholderText(searchPlaceholder);
    // The style sheet gives the field's text its colour; the placeholder's is set through the
    // palette.
    QPalette fieldPalette = searchField->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, Theme::colour(Theme::muted));
    searchField->setPalette(fieldPalette);
    layout->addWidget(searchField, 1);

    // Escape, which the field itself ignores, empties it.
    searchField->installEventFilter(this);

    searchPause = new QTimer(this);
    searchPause->setSingleShot(true);
    searchPause->setInterval(searchPauseMs);
    // Each change starts the single-shot timer anew, so only the last one searches: keystrokes at
    // 0, 100 and 200 ms give one search at 350 ms.
    connect(searchField, &QLineEdit::textChanged, searchPause, qOverload<>(&QTimer::start));
    connect(searchPause, &QTimer::timeout, this, &SearchBar::search);
    // A USB barcode reader types what it read and Enter: a pass is not a search.
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        const QString typed = searchField->text();
        if (!PassDeparture::looksLikePass(typed))
            return;
        // Cleared before the signal, so that its receiver finds the list no longer narrowed by the
        // pass's own text. The copy in typed outlives the clearing.
        clearSearch();
        emit passTyped(typed.trimmed());
    });

    auto *choice = new QButtonGroup(this);
    choice->setExclusive(true);
    allButton = new QPushButton;
    onSiteButton = new QPushButton;
    for (QPushButton *button : {allButton, onSiteButton}) {
        button->setObjectName(QStringLiteral("BtnFilter"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        choice->addButton(button);
        layout->addWidget(button);
    }
    // Set before the connection below, so that showing the filter's present state does not set it
    // again.
    allButton->setChecked(!filter->onSiteOnly());
    onSiteButton->setChecked(filter->onSiteOnly());
    // One connection serves both buttons: the group is exclusive, so checking allButton unchecks
    // this one, which emits toggled(false).
    connect(onSiteButton, &QPushButton::toggled, filter, &RecordsFilterModel::setOnSiteOnly);
    connect(filter, &RecordsFilterModel::countsChanged, this, &SearchBar::showCounts);
    connect(filter, &RecordsFilterModel::filterChanged, this, &SearchBar::showCounts);
    // The buttons have no text until this first call.
    showCounts();

    // Without the right to export, exportButton stays null and setWaiting() passes over it.
    if (canExport) {
        exportButton = new QPushButton(QStringLiteral("📄 Exportar CSV"));
        exportButton->setObjectName(QStringLiteral("BtnExport"));
        exportButton->setCursor(Qt::PointingHandCursor);
        layout->addWidget(exportButton);
        connect(exportButton, &QPushButton::clicked, this, &SearchBar::exportShown);
    }
}

void SearchBar::setPathChooser(CsvExport::PathChooser chooser)
{
    pathChooser = std::move(chooser);
}

void SearchBar::setWaiting(const QString &text)
{
    const bool waiting = !text.isEmpty();
    searchField->setPlaceholderText(waiting ? text : searchPlaceholder);
    for (QWidget *part :
         {static_cast<QWidget *>(searchField), static_cast<QWidget *>(allButton),
          static_cast<QWidget *>(onSiteButton), static_cast<QWidget *>(exportButton)}) {
        if (part)
            part->setEnabled(!waiting);
    }
}

bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the casts, which hold for key events only. Escape with a modifier
    // goes on to the field.
    if (watched == searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        clearSearch();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::search()
{
    filter->setSearchText(searchField->text());
}

void SearchBar::showEverything()
{
    clearSearch();
    // If the on-site choice was active, the group unchecks it and its toggled signal lifts the
    // filter.
    allButton->setChecked(true);
}

void SearchBar::clearSearch()
{
    // The order matters: clearing a field that held text emits textChanged, which starts the
    // pause. Stopped first, the timer would run again and search a second time 150 ms later.
    searchField->clear();
    searchPause->stop();
    search();
}

void SearchBar::showCounts()
{
    // While a search is active, the chosen filter tells how many of its records it found.
    const bool searching = !filter->searchText().trimmed().isEmpty();
    const auto count = [&](QPushButton *button, int total) {
        return searching && button->isChecked()
                   ? QStringLiteral("%1 de %2").arg(filter->rowCount()).arg(total)
                   : QString::number(total);
    };
    allButton->setText(QStringLiteral("Todos (%1)").arg(count(allButton, filter->allCount())));
    onSiteButton->setText(
        QStringLiteral("No local agora (%1)").arg(count(onSiteButton, filter->onSiteCount())));
}

void SearchBar::exportShown()
{
    // A search still waiting for its pause counts: the file holds what the field says.
    if (searchPause->isActive()) {
        searchPause->stop();
        search();
    }
    // The trace names the rows' count and the search that chose them, never their data.
    const QJsonObject search{{QStringLiteral("texto"), searchField->text()},
                             {QStringLiteral("no_local"), onSiteButton->isChecked()}};
    // The callback holds search and this object by reference, so it may be called only until this
    // method returns. It receives the number of rows from the export and hands back the audit's
    // result.
    CsvExport::exportRecords(window(), filter->shownRecords(), pathChooser,
                             [&](int rows, QString *error) {
                                 return RecordAudit::appendExported(login, rows, search, error);
                             });
}
