#include "app/DialogStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char *const dialogStyle =
    "QDialog { background-color: #161b22; }"
    "QLabel { color: #c9d1d9; font-weight: bold; font-family: 'Segoe UI'; }"
    "QLabel#DialogTitle { color: #ffffff; font-size: 20px; }"
    "QLabel#DialogHint { color: #8b949e; font-weight: normal; }"
    "QLineEdit, QComboBox, QDateEdit, QPlainTextEdit { background-color: #0d1117; "
    "color: #c9d1d9; border: 1px solid #30363d; border-radius: 4px; padding: 6px; }"
    "QComboBox QAbstractItemView { background-color: #0d1117; color: #c9d1d9; "
    "selection-background-color: #1f6feb; selection-color: white; }"
    "QCheckBox { color: #c9d1d9; font-weight: bold; }"
    "QPushButton { background-color: #238636; color: white; border: none; border-radius: 6px; "
    "padding: 10px; font-weight: bold; }"
    "QPushButton:hover { background-color: #2ea043; }"
    "QPushButton:disabled { background-color: #30363d; color: #8b949e; }"
    "QPushButton#BtnCancel, QPushButton#BtnNeutral { background-color: #30363d; "
    "color: #c9d1d9; border: 1px solid #8b949e; }"
    "QPushButton#BtnCancel:hover, QPushButton#BtnNeutral:hover { background-color: #8b949e; "
    "color: #0d1117; }"
    "QPushButton#BtnEdit { background-color: #e3b341; color: #0d1117; }"
    "QPushButton#BtnEdit:hover { background-color: #f2c966; }"
    "QPushButton#BtnDanger { background-color: #da3633; }"
    "QPushButton#BtnDanger:hover { background-color: #f85149; }"
    "QTableView { background-color: #0d1117; color: #c9d1d9; border: 1px solid #30363d; "
    "gridline-color: #30363d; font-size: 13px; }"
    "QTableView::item { padding: 6px; border-bottom: 1px solid #30363d; }"
    "QTableView::item:selected { background-color: #1f6feb; color: white; }"
    "QHeaderView::section { background-color: #161b22; color: #8b949e; font-weight: bold; "
    "border: none; border-bottom: 1px solid #30363d; padding: 8px; }";

} // namespace

QString dialogStyleSheet()
{
    return QString::fromUtf8(dialogStyle);
}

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

QWidget *cancelSaveButtons(QDialog *dialog, QPushButton **saveButton)
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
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
