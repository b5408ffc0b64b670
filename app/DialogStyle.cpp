/*
 * Builds the shared look and the common parts of the program's dialogs. The style sheets are
 * templates whose @ names Theme::sheet fills in with palette values, and the builder functions set
 * the object names those rules select by. The widgets are returned without a parent, so the caller
 * has to place them in a layout or otherwise own them.
 */
#include "app/DialogStyle.h"

#include "app/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rules naming an object outrank the plain QPushButton ones, so a button without a name is the
// green primary one, and BtnCancel, BtnNeutral, BtnEdit and BtnDanger change its colours. Renaming
// one here means renaming it wherever setObjectName is called.
const char *const dialogStyle =
    "QDialog { background-color: @surface; }"
    "QLabel { color: @text; font-weight: bold; font-family: 'Segoe UI'; }"
    "QLabel#DialogTitle { color: @bright; font-size: 20px; }"
    "QLabel#DialogHint { color: @muted; font-weight: normal; }"
    "QLineEdit, QComboBox, QDateEdit, QPlainTextEdit { background-color: @canvas; "
    "color: @text; border: 1px solid @line; border-radius: 4px; padding: 6px; }"
    "QComboBox QAbstractItemView { background-color: @canvas; color: @text; "
    "selection-background-color: @blue; selection-color: @white; }"
    "QCheckBox { color: @text; font-weight: bold; }"
    "QPushButton { background-color: @green; color: @white; border: none; border-radius: 6px; "
    "padding: 10px; font-weight: bold; }"
    "QPushButton:hover { background-color: @greenHover; }"
    "QPushButton:disabled { background-color: @line; color: @muted; }"
    "QPushButton#BtnCancel, QPushButton#BtnNeutral { background-color: @line; "
    "color: @text; border: 1px solid @muted; }"
    "QPushButton#BtnCancel:hover, QPushButton#BtnNeutral:hover { background-color: @muted; "
    "color: @canvas; }"
    // A filter chosen wears the blue accent, as the main window's do.
    "QPushButton#BtnNeutral:checked { background-color: @blue; color: @white; "
    "border: 1px solid @blue; }"
    "QPushButton#BtnNeutral:checked:hover { background-color: @blueHover; }"
    "QPushButton#BtnEdit { background-color: @brand; color: @canvas; }"
    "QPushButton#BtnEdit:hover { background-color: @brandHover; }"
    "QPushButton#BtnDanger { background-color: @red; }"
    "QPushButton#BtnDanger:hover { background-color: @redHover; }"
    "QTableView { background-color: @canvas; color: @text; border: 1px solid @line; "
    "gridline-color: @line; font-size: 13px; }"
    "QTableView::item { padding: 6px; border-bottom: 1px solid @line; }"
    "QTableView::item:selected { background-color: @blue; color: @white; }"
    "QHeaderView::section { background-color: @surface; color: @muted; font-weight: bold; "
    "border: none; border-bottom: 1px solid @line; padding: 8px; }";

// Light arrows on the dark fields of numbers and dates.
const char *const stepArrows =
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 18px; border: none; "
    "background-color: @line; }"
    "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { "
    "background-color: @muted; }"
    "QAbstractSpinBox::up-arrow { image: url(:/arrows/up.png); width: 9px; height: 5px; }"
    "QAbstractSpinBox::down-arrow { image: url(:/arrows/down.png); width: 9px; height: 5px; }";

} // namespace

// The arrows' pictures live in this library, which the program links statically.
static void loadArrows()
{
    // Resources in a static library are not registered unless something refers to them; without
    // this the :/arrows/ pictures would not be found. The macro declares a global function, so it
    // must be used outside any namespace.
    Q_INIT_RESOURCE(arrows);
}

QString stepArrowsSheet()
{
    // The comma expression runs loadArrows and yields true; being a static local, it does so on
    // the first call only, before any sheet naming the pictures is handed out.
    static const bool loaded = (loadArrows(), true);
    Q_UNUSED(loaded);
    return Theme::sheet(stepArrows);
}

QString dialogStyleSheet()
{
    return Theme::sheet(dialogStyle) + stepArrowsSheet();
}

// The hint, unlike the title, keeps the label's automatic text format, so it suits fixed wording
// rather than stored names.
QWidget *dialogHeader(const QString &title, const QString &hint, bool wrapHint)
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("DialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(titleLabel);
    auto *hintLabel = new QLabel(hint);
    hintLabel->setObjectName(QStringLiteral("DialogHint"));
    hintLabel->setWordWrap(wrapHint);
    layout->addWidget(hintLabel);
    return header;
}

// Only "Cancelar" is connected here. "Salvar" does nothing until the caller connects the button it
// receives, which allows checking the input before the dialog is accepted.
QWidget *cancelSaveButtons(QDialog *dialog, QPushButton **saveButton)
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    // With auto-default off, Enter while this button has the focus still goes to the default
    // "Salvar".
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Salvar"));
    save->setDefault(true);
    for (QPushButton *button : {cancel, save}) {
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
    }
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    *saveButton = save;
    return buttons;
}

// The view does not own the model, so the caller must keep it alive. The model is set here, so the
// table's selection model can be connected as soon as this returns.
QTableView *dialogTable(QAbstractItemModel *model)
{
    auto *table = new QTableView;
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->setVisible(false);
    return table;
}

// The item belongs to the caller until it is put into a model, which then owns it.
QStandardItem *dialogItem(const QString &text)
{
    auto *cell = new QStandardItem(text);
    cell->setEditable(false);
    cell->setToolTip(text);
    return cell;
}
