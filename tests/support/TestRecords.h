#pragma once

#include "storage/AccessRecord.h"

#include <QImage>
#include <QString>

// Builds the records the tests store, edit and compare. Visit `number` is "VIS-<number>" of
// "Visitante <number>", entered at `entry` (empty: a NULL column), with every other text filled
// in and distinct per number and the status "AUTHORIZED"; it has no exit and no photo until a
// test gives it one.
class RecordBuilder {
public:
    explicit RecordBuilder(int number, const QString &entry = QString());

    RecordBuilder &id(const QString &id);
    RecordBuilder &name(const QString &name);
    RecordBuilder &phone(const QString &phone);
    RecordBuilder &email(const QString &email);
    RecordBuilder &plate(const QString &plate);
    RecordBuilder &model(const QString &model);
    RecordBuilder &left(const QString &exit);
    RecordBuilder &status(const QString &status);
    RecordBuilder &photo(const QImage &photo);

    operator AccessRecord() const { return record; }

private:
    AccessRecord record;
};

// The entry date-time this many days before now, in the form the records hold; a negative
// number of days lies ahead.
QString entryDaysAgo(double days);

// What the records table must show for this search and on-site choice: the records of
// accessRecords that match, in the list's order, decided record by record without the window's
// keys.
QList<AccessRecord> recordsLetThrough(const QString &text, bool onSiteOnly);
// One text of each record, in order: textsOf(records, &AccessRecord::id).
QStringList textsOf(const QList<AccessRecord> &records, QString AccessRecord::*field);

// The number of a drawn id, "#TX-" and 0 to 999999 without leading zeros; -1 for any other id.
qint64 drawnIdNumber(const QString &id);
// How many milliseconds after fromMs an id drawn from the clock was drawn, modulo 1,000,000;
// -1 for an id that is not of the drawn form.
qint64 drawnAfter(const QString &id, qint64 fromMs);
