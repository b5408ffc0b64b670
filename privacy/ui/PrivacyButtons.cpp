/*
 * Builds two sidebar buttons for administrators and opens a modal dialog from each. The profile
 * copied at construction decides whether buttons exist at all, while each click asks again through
 * stillAdmin() before any data is read or shown. Once a dialog closes, its changedRecords()
 * decides whether recordsChanged() is emitted.
 */
#include "privacy/ui/PrivacyButtons.h"

#include "accounts/ui/StillAdmin.h"
#include "app/MessageBox.h"
#include "app/SidebarButton.h"
#include "privacy/DeskSettings.h"
#include "privacy/ui/DataSubjectDialog.h"
#include "privacy/ui/SettingsDialog.h"

#include <QGridLayout>
#include <QPushButton>

namespace {

const char *const compactRules = "padding: 6px 4px; font-size: 13px;";

} // namespace

PrivacyButtons::PrivacyButtons(const UserInfo &user, QWidget *parent)
    : QWidget(parent)
    , user(user)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // The same exact comparison that decides the records' actions column.
    if (user.profile != QLatin1String("admin")) {
        // An explicit hide lasts when the parent window is shown later. The early return leaves
        // the grid empty and connects nothing.
        setVisible(false);
        return;
    }
    QPushButton *settings =
        sidebarButton(QStringLiteral("⚙️ Configurações"), QStringLiteral("BtnSettings"));
    QPushButton *subject =
        sidebarButton(QStringLiteral("🔎 Titular de Dados"), QStringLiteral("BtnDataSubject"));
    // Side by side like the accounts' buttons above; the longer captions need a tighter fit.
    for (QPushButton *button : {settings, subject})
        button->setStyleSheet(QString::fromLatin1(compactRules));
    grid->addWidget(settings, 0, 0);
    grid->addWidget(subject, 0, 1);
    connect(settings, &QPushButton::clicked, this, &PrivacyButtons::openSettings);
    connect(subject, &QPushButton::clicked, this, &PrivacyButtons::openDataSubject);
}

PrivacyButtons::~PrivacyButtons() = default;

bool PrivacyButtons::stillAdmin()
{
    // The settings and the visitors' data: only for whoever is an administrator right now.
    return confirmStillAdmin(window(), user.login);
}

void PrivacyButtons::openSettings()
{
    if (!stillAdmin())
        return;
    bool ok = false;
    QString error;
    const DeskSettings::Values current = DeskSettings::load(&ok, &error);
    // The dialog needs real current values to compare with later, so a failed read opens none.
    if (!ok) {
        showMessage(window(), QStringLiteral("Erro ao Carregar"),
                    QStringLiteral("Falha ao ler as configurações no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    SettingsDialog dialog(user, current, window());
    dialog.exec();
    // Asked after exec() whatever its result, since the flag, not how the dialog was closed, tells
    // of changed records.
    if (dialog.changedRecords())
        emit recordsChanged();
}

void PrivacyButtons::openDataSubject()
{
    if (!stillAdmin())
        return;
    // The dialog lives on the stack and exec() blocks until it closes, so its flag can still be
    // read afterwards.
    DataSubjectDialog dialog(user, window());
    dialog.exec();
    if (dialog.changedRecords())
        emit recordsChanged();
}
