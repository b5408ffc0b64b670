#pragma once

#include "expected/ExpectedMatch.h"
#include "storage/AccessRecord.h"
#include "storage/RecordStore.h"
#include "visitors/VisitContext.h"

#include <QObject>
#include <QVariantList>
#include <optional>

class ExpectedBand;
class RestrictionBand;
class QCompleter;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStringListModel;
class QWidget;

// The registration form's rows of whom the visitor comes to see: "Documento:", "Destino:" with
// completion over the active units, "Autorizado por:" with the unit's residents who authorise,
// and the band that says whether the visitor is expected.
class VisitFields : public QObject {
    Q_OBJECT

public:
    VisitFields(QWidget *form, VisitContext context);

    // The three rows and their hints from `row` on; the row after them.
    int addRows(QGridLayout *grid, int row);
    // Under the form, across it.
    ExpectedBand *band() const { return expectedBand; }
    // The fields in the order they are filled.
    QList<QWidget *> fields() const;
    // The visitor's name and plate, which a match compares and an authorisation used fills.
    void watchVisitor(QLineEdit *name, QLineEdit *plate);

    // An edited visit's values, shown; those left as shown come back as stored.
    void showStored(const AccessRecord &record);
    // A returning visitor's document, taken over.
    void takeDocument(const QString &document);
    // Hints under what is wrong, the first of them focused; false when anything is.
    bool check();
    // The record's document, destination, host and authorisation, as typed.
    void fillRecord(AccessRecord *record) const;
    QVariantList state() const;

    QLineEdit *documentField() const { return documentEdit; }
    QLineEdit *destinationField() const { return destinationEdit; }
    QLineEdit *hostField() const { return hostEdit; }

    // The authorisation's visit taken over: destination, host, and what it knows of the visitor.
    void useAuthorisation(const ExpectedStore::Authorisation &authorisation);

    // The visitor meets a restriction that no administrator released: the form is not saved as
    // a visit (the band's "Negar Entrada" stores the attempt instead).
    bool blocked() const;
    RestrictionBand *restrictionBand() const { return restrictionBandWidget; }
    // The administrator's release, once given.
    RecordStore::Release release() const;
    // The restrictions again, after the server refused a save for one.
    void setRestrictions(const QList<RestrictionStore::Restriction> &restrictions);

signals:
    // "Negar Entrada": the attempt is to be stored as denied.
    void denyChosen();

private:
    void completeDestination(const QString &typed);
    void destinationChanged();
    void refreshBand();
    static QLabel *hint(const QString &name);
    static void showHint(QLineEdit *edit, QLabel *label, const QString &text);

    VisitContext context;
    ExpectedMatch match;
    QLineEdit *documentEdit = nullptr;
    QLabel *documentHint = nullptr;
    QLineEdit *destinationEdit = nullptr;
    QLabel *destinationHint = nullptr;
    QStringListModel *destinations = nullptr;
    QLineEdit *hostEdit = nullptr;
    QLabel *hostHint = nullptr;
    QStringListModel *hosts = nullptr;
    ExpectedBand *expectedBand = nullptr;
    RestrictionBand *restrictionBandWidget = nullptr;
    std::optional<RestrictionStore::Restriction> restricted;
    RecordStore::Release released;
    void refreshRestriction();
    void askRelease();
    QLineEdit *nameEdit = nullptr;
    QLineEdit *plateEdit = nullptr;
    // The unit the destination names now, 0 for none.
    int unit = 0;
    std::optional<ExpectedStore::Authorisation> used;
    // An edited visit: its stored values, and the texts they were shown as.
    std::optional<AccessRecord> stored;
    QString shownDocument;
    QString shownDestination;
    QString shownHost;
};
