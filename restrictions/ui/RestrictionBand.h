#pragma once

#include "restrictions/RestrictionStore.h"

#include <QFrame>

class QLabel;
class QPushButton;

// Across the registration form, the restriction the visitor being typed meets: "⛔ Entrada
// restrita: …", with "Negar Entrada" and, for an administrator, "Liberar Mesmo Assim".
class RestrictionBand : public QFrame {
    Q_OBJECT

public:
    RestrictionBand(bool mayRelease, QWidget *parent = nullptr);

    // None hides it.
    void showRestriction(const std::optional<RestrictionStore::Restriction> &restriction);
    // Released with its reason: the band says so, and the form saves as usual.
    void showReleased(const QString &reason);
    QPushButton *denyButton() const { return deny; }

signals:
    void denyClicked();
    void releaseClicked();

private:
    QLabel *text = nullptr;
    QPushButton *deny = nullptr;
    QPushButton *release = nullptr;
    const bool mayRelease;
};
