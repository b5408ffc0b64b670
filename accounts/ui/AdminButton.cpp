#include "accounts/ui/AdminButton.h"

#include "accounts/ui/StillAdmin.h"
#include "app/SidebarButton.h"

#include <QPushButton>
#include <QVBoxLayout>

AdminButton::AdminButton(const UserInfo &user, const QString &caption, const QString &objectName,
                         Open open, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The same exact comparison that decides the records' actions column.
    if (user.profile != QLatin1String("admin")) {
        setVisible(false);
        return;
    }
    QPushButton *button = sidebarButton(caption, objectName);
    button->setStyleSheet(QStringLiteral("padding: 6px 4px; font-size: 13px;"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, user, open] {
        if (confirmStillAdmin(window(), user.login))
            open(user, window());
    });
}
