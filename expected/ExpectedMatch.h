#pragma once

#include "expected/ExpectedStore.h"

#include <QList>
#include <QString>
#include <optional>

// Which authorisation of today the visitor being typed in matches: a whole name ignoring case,
// accents and blanks, a document by its letters and digits (a CPF by its digits), a plate by
// its letters and digits. Only those that hold now count. Built once per form, so that each
// keystroke compares folded texts only.
class ExpectedMatch {
public:
    explicit ExpectedMatch(const QList<ExpectedStore::Authorisation> &authorisations = {});

    std::optional<ExpectedStore::Authorisation> find(const QString &name, const QString &document,
                                                     const QString &plate) const;

    bool isEmpty() const { return entries.isEmpty(); }

    // The forms compared.
    static QString nameKey(const QString &name);
    static QString codeKey(const QString &documentOrPlate);

private:
    struct Entry {
        QString name;
        QString document;
        QString plate;
        ExpectedStore::Authorisation authorisation;
    };
    QList<Entry> entries;
};
