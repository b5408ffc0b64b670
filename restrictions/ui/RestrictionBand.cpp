/*
 * Shows the restriction the visitor meets as a framed row of text and two buttons, hidden until
 * there is one. The buttons only pass their clicks on as signals; what refusing or releasing
 * entails is left to whoever connects to them. The band keeps no copy of the restriction, so the
 * text on the label is its only state, and showReleased builds on what showRestriction wrote
 * there.
 */
#include "restrictions/ui/RestrictionBand.h"

#include "app/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const char *const bandSheet =
    "QFrame#RestrictionBand { background-color: @canvas; border: 2px solid @denied; "
    "border-radius: 6px; } QLabel { color: @denied; font-weight: bold; }"
    "QPushButton#BtnDeny { background-color: @red; }"
    "QPushButton#BtnDeny:hover { background-color: @redHover; }"
    "QPushButton#BtnRelease { background-color: @line; color: @text; border: 1px solid @muted; }";

} // namespace

RestrictionBand::RestrictionBand(bool mayRelease, QWidget *parent)
    : QFrame(parent)
    , mayRelease(mayRelease)
{
    // The object names here and below are what the selectors in bandSheet match; a renamed one
    // loses its style.
    setObjectName(QStringLiteral("RestrictionBand"));
    setStyleSheet(Theme::sheet(bandSheet));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    text = new QLabel;
    text->setObjectName(QStringLiteral("RestrictionText"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    release = new QPushButton(QStringLiteral("Liberar Mesmo Assim"));
    release->setObjectName(QStringLiteral("BtnRelease"));
    deny = new QPushButton(QStringLiteral("Negar Entrada"));
    deny->setObjectName(QStringLiteral("BtnDeny"));
    // Without autoDefault, Enter pressed in a field of a surrounding dialog does not click one of
    // these buttons.
    for (QPushButton *button : {release, deny}) {
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
    }
    connect(deny, &QPushButton::clicked, this, &RestrictionBand::denyClicked);
    connect(release, &QPushButton::clicked, this, &RestrictionBand::releaseClicked);
    hide();
}

// With none, the old text stays on the hidden label. With one, the text is replaced whole and the
// buttons come back, which also undoes showReleased.
void RestrictionBand::showRestriction(
    const std::optional<RestrictionStore::Restriction> &restriction)
{
    setVisible(restriction.has_value());
    if (!restriction)
        return;
    text->setText(RestrictionStore::bandText(*restriction));
    deny->show();
    // An operator who is not an administrator cannot release; the server holds to it too.
    release->setVisible(mayRelease);
}

// Call it after showRestriction: the line is appended to the text already there, and a second call
// would append another. Both buttons go, as the decision is made.
void RestrictionBand::showReleased(const QString &reason)
{
    setVisible(true);
    text->setText(text->text() + QStringLiteral("\nLiberada: ") + reason);
    deny->hide();
    release->hide();
}
