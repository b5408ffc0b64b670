/*
 * Fills a margin-free widget with one sidebar button and runs the list of expected visitors as a
 * modal dialog on each click. An accepted dialog's choice goes to the callback, which must be
 * callable; closing the dialog otherwise does nothing.
 */
#include "expected/ui/ExpectedButton.h"

#include "app/SidebarButton.h"
#include "expected/ui/ExpectedDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

ExpectedButton::ExpectedButton(const UserInfo &user, RegisterEntry registerEntry, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton *button =
        sidebarButton(QStringLiteral("📋 Esperados"), QStringLiteral("BtnExpected"));
    button->setStyleSheet(QStringLiteral("padding: 6px 4px; font-size: 13px;"));
    layout->addWidget(button);
    // The user and the callback are captured by value, as clicks come after the constructor's
    // arguments are gone.
    connect(button, &QPushButton::clicked, this, [this, user, registerEntry] {
        ExpectedDialog dialog(user, window());
        // The form opens once this window is gone.
        if (dialog.exec() == QDialog::Accepted && dialog.entry())
            registerEntry(*dialog.entry());
    });
}
