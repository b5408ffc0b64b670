/*
 * Builds the form's visit rows, matches them against the context as they change, and copies them
 * into a record. A new name, document or plate runs refreshBand(), which settles the restriction
 * before the authorisation; a new destination resolves the unit, refills the host suggestions and
 * may drop the authorisation in use. For an edited visit, showStored() turns the matching off, and
 * values left unchanged return from fillRecord() as stored. check() looks only at the fields, so a
 * caller has to ask blocked() and release() separately.
 */
#include "visitors/ui/VisitFields.h"

#include "app/ReasonPrompt.h"
#include "app/Theme.h"
#include "expected/ui/ExpectedBand.h"
#include "restrictions/ui/RestrictionBand.h"
#include "visitors/VisitorDocument.h"

#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>

namespace {

const QString redBorder = Theme::sheet(QStringLiteral("border: 1px solid @invalid;"));
constexpr int documentLength = 40;
constexpr int hostLength = 100;

} // namespace

// The match is built from the member, which is declared first and so already holds the moved
// lists; the parameter must not be read after that. The widgets get their parent when placed in a
// layout: the rows in addRows(), the expected band by the caller of band().
VisitFields::VisitFields(QWidget *form, VisitContext visitContext)
    : QObject(form)
    , context(std::move(visitContext))
    , match(context.expected)
{
    documentEdit = new QLineEdit;
    documentEdit->setObjectName(QStringLiteral("DocumentEdit"));
    documentEdit->setMaxLength(documentLength);
    documentEdit->setPlaceholderText(QStringLiteral("RG ou CPF"));
    documentHint = hint(QStringLiteral("DocumentHint"));

    destinationEdit = new QLineEdit;
    destinationEdit->setObjectName(QStringLiteral("DestinationEdit"));
    destinationEdit->setPlaceholderText(QStringLiteral("Ex.: A101, 101 bloco A"));
    destinations = new QStringListModel(this);
    // The list is the units that what is typed may become, so the completer filters nothing.
    auto *destinationCompleter = new QCompleter(destinations, this);
    destinationCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    destinationEdit->setCompleter(destinationCompleter);
    destinationHint = hint(QStringLiteral("DestinationHint"));

    hostEdit = new QLineEdit;
    hostEdit->setObjectName(QStringLiteral("HostEdit"));
    hostEdit->setMaxLength(hostLength);
    hostEdit->setPlaceholderText(QStringLiteral("Morador, portaria, síndico"));
    hosts = new QStringListModel(this);
    auto *hostCompleter = new QCompleter(hosts, this);
    hostCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    hostCompleter->setFilterMode(Qt::MatchContains);
    hostEdit->setCompleter(hostCompleter);
    hostHint = hint(QStringLiteral("HostHint"));

    restrictionBandWidget = new RestrictionBand(context.mayRelease);
    connect(restrictionBandWidget, &RestrictionBand::denyClicked, this, &VisitFields::denyChosen);
    connect(restrictionBandWidget, &RestrictionBand::releaseClicked, this,
            &VisitFields::askRelease);
    expectedBand = new ExpectedBand;
    connect(expectedBand, &ExpectedBand::useClicked, this, &VisitFields::useAuthorisation);
    // refreshBand() leaves the band alone while there is an error, so this note stays.
    if (!context.error.isEmpty())
        expectedBand->showNote(QStringLiteral("Unidades e autorizações indisponíveis: ") +
                               context.error);

    // textEdited comes only from the user's typing, textChanged also from setText(): a field
    // filled in code resolves its unit without rebuilding the suggestions.
    connect(destinationEdit, &QLineEdit::textEdited, this, &VisitFields::completeDestination);
    connect(destinationEdit, &QLineEdit::textChanged, this, &VisitFields::destinationChanged);
    connect(documentEdit, &QLineEdit::textChanged, this, [this] {
        showHint(documentEdit, documentHint, QString());
        refreshBand();
    });
    connect(hostEdit, &QLineEdit::textChanged, this,
            [this] { showHint(hostEdit, hostHint, QString()); });
}

QLabel *VisitFields::hint(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(Theme::sheet(QStringLiteral("color: @invalid; font-size: 12px;")));
    label->hide();
    return label;
}

void VisitFields::showHint(QLineEdit *edit, QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    edit->setStyleSheet(text.isEmpty() ? QString() : redBorder);
}

int VisitFields::addRows(QGridLayout *grid, int row)
{
    // The row counter is shared by reference, and each field takes a second row for its hint:
    // starting at 0, the band is in row 0, the document in 1 and 2, the host in 5 and 6, and 7 is
    // returned.
    const auto addRow = [grid, &row](const QString &caption, QLineEdit *edit, QLabel *under) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(edit, row++, 1);
        grid->addWidget(under, row++, 1);
    };
    // Across the form, under the name, as it is typed.
    grid->addWidget(restrictionBandWidget, row++, 0, 1, 2);
    addRow(QStringLiteral("Documento:"), documentEdit, documentHint);
    addRow(QStringLiteral("Destino:"), destinationEdit, destinationHint);
    addRow(QStringLiteral("Autorizado por:"), hostEdit, hostHint);
    return row;
}

QList<QWidget *> VisitFields::fields() const
{
    return {documentEdit, destinationEdit, hostEdit};
}

// Until this is called, name and plate count as empty in a match. Texts already in the two fields
// are matched at the next change, not here.
void VisitFields::watchVisitor(QLineEdit *name, QLineEdit *plate)
{
    nameEdit = name;
    plateEdit = plate;
    for (QLineEdit *edit : {name, plate})
        connect(edit, &QLineEdit::textChanged, this, &VisitFields::refreshBand);
}

void VisitFields::completeDestination(const QString &typed)
{
    destinations->setStringList(context.units.completions(typed));
}

// The unit has to be resolved before the comparison at the end. Ids are compared, so the same unit
// written another way keeps the authorisation.
void VisitFields::destinationChanged()
{
    showHint(destinationEdit, destinationHint, QString());
    const std::optional<UnitStore::Unit> named = context.units.unitNamed(destinationEdit->text());
    unit = named ? named->id : 0;
    hosts->setStringList(unit != 0 ? context.units.authorisers(unit) : QStringList());
    // An authorisation is the unit's: another destination leaves it unused.
    if (used && used->unit != unit) {
        used.reset();
        refreshBand();
    }
}

// The restriction comes first because blocked() reads its result. After that a block outranks an
// authorisation in use, which outranks a new match.
void VisitFields::refreshBand()
{
    refreshRestriction();
    if (!context.error.isEmpty() || stored)
        return;
    // A restricted visitor is not let in by an authorisation: the red band alone speaks.
    if (blocked()) {
        expectedBand->hide();
        return;
    }
    if (used) {
        expectedBand->showUsed(*used);
        return;
    }
    const QString name = nameEdit ? nameEdit->text() : QString();
    const QString plate = plateEdit ? plateEdit->text() : QString();
    const bool typed = !name.trimmed().isEmpty() || !documentEdit->text().trimmed().isEmpty() ||
                       !plate.trimmed().isEmpty();
    expectedBand->showMatch(match.find(name, documentEdit->text(), plate), typed);
}

// With restriction 7 released, a text that matches 9 instead clears the release, and going back to
// 7 needs a new one.
void VisitFields::refreshRestriction()
{
    // A visit registered already is not checked again.
    if (stored)
        return;
    const QString name = nameEdit ? nameEdit->text() : QString();
    const QString plate = plateEdit ? plateEdit->text() : QString();
    restricted = RestrictionStore::match(context.restrictions, name, documentEdit->text(), plate);
    // A release is of one restriction: another one, or none, takes it back.
    if (!restricted || restricted->id != released.restriction)
        released = {};
    restrictionBandWidget->showRestriction(restricted);
    if (restricted && released.restriction != 0)
        restrictionBandWidget->showReleased(released.reason);
}

// An empty reason changes nothing: without an earlier release the visitor stays blocked.
void VisitFields::askRelease()
{
    if (!restricted)
        return;
    const QString reason =
        askReason(restrictionBandWidget->window(),
                  {QStringLiteral("Liberar Entrada"), QStringLiteral("Motivo da liberação:"),
                   QStringLiteral("Informe por que a entrada é liberada."),
                   RestrictionStore::bandText(*restricted), QStringLiteral("Liberar")});
    if (reason.isEmpty())
        return;
    released = {restricted->id, reason};
    restrictionBandWidget->showReleased(reason);
}

bool VisitFields::blocked() const
{
    return restricted && released.restriction != restricted->id;
}

// While blocked this is an empty release, so one given for another restriction is not handed on.
RecordStore::Release VisitFields::release() const
{
    return blocked() ? RecordStore::Release() : released;
}

// The texts now in the fields are matched at once, so a restriction new to the list can block the
// form; a release for the same id is kept.
void VisitFields::setRestrictions(const QList<RestrictionStore::Restriction> &restrictions)
{
    context.restrictions = restrictions;
    refreshRestriction();
}

// Destination and host are overwritten, the visitor's own fields filled only where blank. Each
// setText() that changes a text runs the change handlers at once, before the authorisation is
// taken as used, so the band needs the refresh at the end.
void VisitFields::useAuthorisation(const ExpectedStore::Authorisation &authorisation)
{
    destinationEdit->setText(authorisation.unitShown);
    hostEdit->setText(authorisation.residentName);
    const auto fillEmpty = [](QLineEdit *edit, const QString &text) {
        if (edit && !text.isEmpty() && edit->text().trimmed().isEmpty())
            edit->setText(text);
    };
    fillEmpty(nameEdit, authorisation.name);
    fillEmpty(documentEdit, authorisation.document);
    fillEmpty(plateEdit, authorisation.plate);
    used = authorisation;
    refreshBand();
}

// The record is stored first because the setText() calls run the handlers, which then skip the
// matching. The shown texts are read back from the fields, as a length limit may have shortened
// them and comparing with the record would then report an edit nobody made.
void VisitFields::showStored(const AccessRecord &record)
{
    stored = record;
    // A visit registered already is not matched again.
    expectedBand->hide();
    documentEdit->setText(record.documento);
    destinationEdit->setText(record.destino);
    hostEdit->setText(record.autorizado_por);
    shownDocument = documentEdit->text();
    shownDestination = destinationEdit->text();
    shownHost = hostEdit->text();
}

// A document already typed is replaced, unlike in useAuthorisation().
void VisitFields::takeDocument(const QString &document)
{
    if (!document.isEmpty())
        documentEdit->setText(document);
}

bool VisitFields::check()
{
    QLineEdit *firstWrong = nullptr;
    const auto wrong = [&firstWrong](QLineEdit *edit, QLabel *label, const QString &text) {
        showHint(edit, label, text);
        if (!firstWrong)
            firstWrong = edit;
    };
    const bool documentKept = stored && documentEdit->text() == shownDocument;
    if (!documentKept) {
        const QString problem = VisitorDocument::fromTyped(documentEdit->text()).problem;
        if (!problem.isEmpty())
            wrong(documentEdit, documentHint, problem);
    }
    // A kept destination is not looked up, so a visit stays editable when its unit is no longer
    // among the active ones.
    const bool destinationKept = stored && destinationEdit->text() == shownDestination;
    const QString destination = destinationEdit->text().trimmed();
    if (!destinationKept) {
        // With no units to choose from, an empty destination is accepted even when one is
        // required.
        if (!destination.isEmpty() && unit == 0)
            wrong(destinationEdit, destinationHint,
                  QStringLiteral("Unidade não encontrada entre as unidades ativas."));
        else if (destination.isEmpty() && context.destinationRequired && !context.units.isEmpty())
            wrong(destinationEdit, destinationHint, QStringLiteral("Destino obrigatório"));
    }
    // For a kept destination the stored text decides, as the unit is 0 when the directory does not
    // know it.
    const bool hasDestination = destinationKept ? !stored->destino.isEmpty() : unit != 0;
    if (hasDestination && hostEdit->text().trimmed().isEmpty())
        wrong(hostEdit, hostHint, QStringLiteral("Informe quem autorizou a entrada."));
    if (firstWrong)
        firstWrong->setFocus(Qt::OtherFocusReason);
    return !firstWrong;
}

// Changed values are normalised: 12345678909 becomes 123.456.789-09. A CPF with wrong check digits
// is passed on as typed and an unknown destination becomes unit 0 without a text, so check() has
// to come first.
void VisitFields::fillRecord(AccessRecord *record) const
{
    if (stored && documentEdit->text() == shownDocument)
        record->documento = stored->documento;
    else
        record->documento = VisitorDocument::fromTyped(documentEdit->text()).text;
    if (stored && destinationEdit->text() == shownDestination) {
        record->unidade = stored->unidade;
        record->destino = stored->destino;
    } else {
        const std::optional<UnitStore::Unit> named =
            context.units.unitNamed(destinationEdit->text());
        record->unidade = named ? named->id : 0;
        record->destino = named ? named->name.display() : QString();
    }
    record->autorizado_por = stored && hostEdit->text() == shownHost
                                 ? stored->autorizado_por
                                 : hostEdit->text().simplified();
    // An edit keeps the authorisation the visit was registered with.
    record->autorizacao = stored ? stored->autorizacao : used ? used->id : 0;
}

// Only the texts count: an authorisation in use or a release is not part of it.
QVariantList VisitFields::state() const
{
    return {documentEdit->text(), destinationEdit->text(), hostEdit->text()};
}
