/*
 * Shows one of three states in a single label and button: the answer to a lookup, an authorisation
 * in use, or a plain note. Each show method sets the remembered authorisation, the visibility, the
 * colours and the text together, so none relies on what an earlier call left. Only a match leaves
 * an authorisation remembered, and a click on the button hands that one out through the signal.
 */
#include "expected/ui/ExpectedBand.h"

#include "app/Theme.h"
#include "database/ServerClock.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const char *const matchedSheet =
    "QFrame#ExpectedBand { background-color: @canvas; border: 1px solid @green; "
    "border-radius: 6px; } QLabel { color: @status; font-weight: bold; }";
const char *const unmatchedSheet =
    "QFrame#ExpectedBand { background-color: @canvas; border: 1px solid @line; "
    "border-radius: 6px; } QLabel { color: @muted; font-weight: normal; }";

} // namespace

ExpectedBand::ExpectedBand(QWidget *parent)
    : QFrame(parent)
{
    // Both style sheets select the frame by this name; under another one the background and border
    // would not apply.
    setObjectName(QStringLiteral("ExpectedBand"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    text = new QLabel;
    text->setObjectName(QStringLiteral("ExpectedText"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    useButton = new QPushButton(QStringLiteral("Usar Autorização"));
    useButton->setObjectName(QStringLiteral("BtnUseAuthorisation"));
    useButton->setAutoDefault(false);
    useButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(useButton);
    connect(useButton, &QPushButton::clicked, this, [this] {
        if (shown)
            emit useClicked(*shown);
    });
    hide();
}

QString ExpectedBand::expectedText(const ExpectedStore::Authorisation &a)
{
    // An end on the server's current date shows as the hour alone, such as 17:00; on another date
    // the day, month and year come first.
    const QString until = a.endsToday.date() == ServerClock::now().date()
                              ? a.endsToday.toString(QStringLiteral("HH:mm"))
                              : a.endsToday.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return QStringLiteral("✅ Esperado por %1 (%2) — válido até %3")
        .arg(a.residentName, a.unitShown, until);
}

void ExpectedBand::paint(bool matched)
{
    setStyleSheet(Theme::sheet(matched ? matchedSheet : unmatchedSheet));
}

void ExpectedBand::showMatch(const std::optional<ExpectedStore::Authorisation> &matched, bool typed)
{
    shown = matched;
    // A match shows the band even with nothing typed; without either it hides, although the text
    // below is still set.
    setVisible(matched || typed);
    paint(matched.has_value());
    useButton->setVisible(matched.has_value());
    text->setText(matched ? expectedText(*matched)
                          : QStringLiteral("Sem autorização prévia: confirme com o morador."));
}

void ExpectedBand::showUsed(const ExpectedStore::Authorisation &used)
{
    shown.reset();
    setVisible(true);
    paint(true);
    useButton->hide();
    text->setText(expectedText(used) + QStringLiteral(" · autorização em uso"));
}

void ExpectedBand::showNote(const QString &note)
{
    shown.reset();
    setVisible(true);
    paint(false);
    useButton->hide();
    text->setText(note);
}
