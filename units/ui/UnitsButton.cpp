#include "units/ui/UnitsButton.h"

#include "accounts/ui/StillAdmin.h"
#include "app/SidebarButton.h"
#include "units/ui/UnitsDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

UnitsButton::UnitsButton(const UserInfo &user, QWidget *parent)
    : QWidget(parent)
    , user(user)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The same exact comparison that decides the records' actions column.
    if (user.profile != QLatin1String("admin")) {
        setVisible(false);
        return;
    }
    QPushButton *units = sidebarButton(QStringLiteral("🏢 Unidades"), QStringLiteral("BtnUnits"));
    units->setStyleSheet(QStringLiteral("padding: 6px 4px; font-size: 13px;"));
    layout->addWidget(units);
    connect(units, &QPushButton::clicked, this, [this] {
        // The residents' data: only for whoever is an administrator right now.
        if (!confirmStillAdmin(window(), this->user.login))
            return;
        UnitsDialog dialog(this->user, window());
        dialog.exec();
    });
}
