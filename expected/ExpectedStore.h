#pragma once

#include "database/StoreResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// The visitors that residents expect ("📋 Esperados"): the authorisations of today as the
// server's clock sees them, a new one entered, one revoked, each with its audit event.
namespace ExpectedStore {

struct Authorisation {
    int id = 0;
    int unit = 0;
    int resident = 0;
    // As shown: "Bloco A · 101", and the resident's name as it is now.
    QString unitShown;
    QString residentName;
    // Whom it lets in: any of them may be empty, not all three.
    QString name;
    QString document;
    QString plate;
    // The period, in the desk's wall-clock time as the visits' times are.
    QDateTime from;
    QDateTime until;
    // ISO weekdays as bits (Monday bit 0 … Sunday bit 6); 0 for every day.
    int weekdays = 0;
    // The hours of each of those days, both included; null for the whole day.
    QTime hoursFrom;
    QTime hoursUntil;
    bool singleUse = true;
    QString note;
    QString createdBy;
    // As the server computed it when the list was read: whether it holds now, and until when
    // it holds today (the period's end or the day's last hour, whichever is first), and from when
    // (the period's start or the day's first hour, whichever is last).
    bool validNow = false;
    QDateTime endsToday;
    QDateTime startsToday;
};

struct Listing : StoreResult {
    // Valid now first, by their end; then valid later today, by their start.
    QList<Authorisation> authorisations;
};

// The authorisations that hold at some time of today from now on, neither revoked nor used up.
Listing today();
// A new authorisation (id 0); the server names who entered it and when.
StoreResult add(const Authorisation &authorisation, const QString &login);
// Revoked with the reason; one revoked already is refused.
StoreResult revoke(const Authorisation &authorisation, const QString &reason, const QString &login);

// "Bloco A · 101 — Ana Souza, 08:00–17:00 às segundas e quintas": the period as people say it.
QString periodText(const Authorisation &authorisation);

// The weekday bit of a date.
int weekdayBit(const QDate &date);

} // namespace ExpectedStore
