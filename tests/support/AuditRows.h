#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

// The audit trail as the tests read it back, and ways to fill, tamper with and break it.
struct AuditRow {
    qint64 id = 0;
    QDateTime momento;
    QString operador;
    QString estacao;
    QString acao;
    QVariant registro; // null when the event has no record
    QVariant antes;    // the JSON text, null when none
    QVariant depois;
    QVariant hashAnterior;
    QString hash;
    // The row as one text but its number, moment and digests, to look for what must never be in
    // it.
    QString wholeRow;

    QJsonObject before() const;
    QJsonObject after() const;
};

namespace AuditRows {

QList<AuditRow> all(); // oldest first
AuditRow last();
int count(const QString &action = QString());

// Appends events 1..count through the server's triggers, one statement: the operators cycle
// admin, user, porteiro (by n % 3), the desks guarita-0 and guarita-1, every fifth a refused
// login and the others record updates of "#TX-n", from {"placa": "AAAn"} to {"placa": "BBBn"}.
bool fill(int count);

// Runs statements on Auditoria with its guard switched off, as a superuser could behind the
// program's back; the guard is back on afterwards.
bool tamper(const QString &sql);

// Gives the events fixed times instead of the server's, `first` for event 1 and `secondsApart`
// more for each next one, and links and hashes them anew as the server would have at those
// times, so that the chain stays intact.
bool retime(const QDateTime &first, int secondsApart);

// Makes every insert of this action fail inside the server, as a failure after the change.
void failAppendsOf(const QString &action);
void stopFailingAppends();

} // namespace AuditRows
