/*
 * Reads the day's authorisations from PostgreSQL and writes new ones and revocations. The select
 * decides by the server's clock what holds now and what comes later today, and today copies its
 * columns by position into Authorisation. add and revoke each run one statement in an
 * AuditedTransaction and commit it with an audit entry, whose values valuesOf builds and whose
 * period is worded by periodText. Failures come back as a StoreResult with a title and a text to
 * show.
 */
#include "expected/ExpectedStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "units/UnitStore.h"

#include <QJsonObject>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Today by the server's clock: from now to the day's end. "Ends today" is the period's end or
// the hours' end of today, whichever comes first; "starts today" the later of the period's start
// and the hours' start. The index on the end of the authorisations not revoked leaves the past
// ones unread.
const char *const selectToday =
    "WITH agora AS (SELECT localtimestamp AS t, CAST(localtimestamp AS DATE) AS hoje), "
    "candidatas AS (SELECT a.*, agora.t, zandrel_autorizacao_vale(a, agora.t) AS vale, "
    "LEAST(a.valida_ate, agora.hoje + COALESCE(a.hora_ate, TIME '23:59:59')) AS fim_hoje, "
    "GREATEST(a.valida_de, agora.hoje + COALESCE(a.hora_de, TIME '00:00')) AS inicio_hoje "
    "FROM Autorizacoes a, agora WHERE a.revogada_em IS NULL AND a.valida_ate >= agora.t "
    "AND a.valida_de < agora.hoje + 1 AND NOT (a.uso_unico AND a.usada_em IS NOT NULL) "
    "AND (a.dias = 0 OR (a.dias & (1 << (CAST(extract(isodow FROM agora.t) AS INTEGER) - 1))) "
    "<> 0)) "
    "SELECT c.id, c.unidade, c.morador, zandrel_unidade_nome(u.bloco, u.numero) AS destino, "
    "m.nome AS "
    "morador_nome, "
    "c.nome, c.documento, c.placa, to_char(c.valida_de, 'YYYY-MM-DD HH24:MI:SS') AS de, "
    "to_char(c.valida_ate, 'YYYY-MM-DD HH24:MI:SS') AS ate, c.dias, "
    "to_char(c.hora_de, 'HH24:MI') AS hora_de, to_char(c.hora_ate, 'HH24:MI') AS hora_ate, "
    "c.uso_unico, c.observacao, c.criada_por, c.vale, "
    "to_char(c.fim_hoje, 'YYYY-MM-DD HH24:MI:SS') AS fim_hoje, "
    "to_char(c.inicio_hoje, 'YYYY-MM-DD HH24:MI:SS') AS inicio_hoje "
    "FROM candidatas c JOIN Moradores m ON m.id = c.morador JOIN Unidades u ON u.id = c.unidade "
    "WHERE c.fim_hoje >= c.t "
    "ORDER BY c.vale DESC, CASE WHEN c.vale THEN c.fim_hoje "
    "ELSE c.inicio_hoje END, m.nome COLLATE \"C\", c.id";

// The period and the hours are bound as text and cast by the server to types without a time zone,
// so the wall-clock times given are stored unshifted. The id returned names the authorisation in
// the audit entry.
const char *const insertAuthorisation =
    "INSERT INTO Autorizacoes (unidade, morador, nome, documento, placa, valida_de, valida_ate, "
    "dias, hora_de, hora_ate, uso_unico, observacao, criada_por) VALUES (:unidade, :morador, "
    ":nome, :documento, :placa, CAST(:de AS TIMESTAMP), CAST(:ate AS TIMESTAMP), :dias, "
    "CAST(:hora_de AS TIME), CAST(:hora_ate AS TIME), :uso_unico, :observacao, :login) "
    "RETURNING id";

// The server writes when, and by whom whatever the desk says (the trigger on Autorizacoes).
const char *const revokeAuthorisation =
    "UPDATE Autorizacoes SET revogada_em = now(), revogada_por = :login, "
    "motivo_revogacao = :motivo WHERE id = :id RETURNING id";

// The same layout that to_char writes in selectToday.
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// "yyyy-MM-dd HH:mm:ss" as the statement writes it, read by its fixed places: the format
// parser costs tens of microseconds a value, a list of a large condominium's day many of them.
QDateTime dateTimeOf(const QVariant &value)
{
    const QString text = value.toString();
    // A NULL or a text of another length gives an invalid QDateTime, and sliced below never runs
    // past the end. In a time part of "08:30:15" the hour starts at 11, the minute at 14 and the
    // second at 17, giving 8, 30 and 15.
    if (text.size() != 19)
        return {};
    const auto number = [&text](int from, int length) {
        return QStringView(text).sliced(from, length).toInt();
    };
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)),
                     QTime(number(11, 2), number(14, 2), number(17, 2)));
}

// An invalid time means no hours were set and is stored as NULL. The table demands that both hours
// be NULL or neither, so a caller sets the two together.
QVariant timeOrNull(const QTime &time)
{
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm")))
                          : QVariant(QMetaType::fromType<QString>());
}

// What the audit entry tells of an authorisation. The unit and the resident go in as shown, not as
// ids, so the caller must have filled unitShown and residentName; optional texts left empty are
// omitted.
QJsonObject valuesOf(const ExpectedStore::Authorisation &a)
{
    QJsonObject values{{QStringLiteral("unidade"), a.unitShown},
                       {QStringLiteral("morador"), a.residentName},
                       {QStringLiteral("periodo"), ExpectedStore::periodText(a)},
                       {QStringLiteral("uso_unico"), a.singleUse}};
    const auto addText = [&values](const QString &name, const QString &text) {
        if (!text.isEmpty())
            values.insert(name, text);
    };
    addText(QStringLiteral("nome"), a.name);
    addText(QStringLiteral("documento"), a.document);
    addText(QStringLiteral("placa"), a.plate);
    addText(QStringLiteral("observacao"), a.note);
    return values;
}

// "segundas e quintas", "todos os dias".
QString weekdaysText(int weekdays)
{
    // No bit and all seven bits mean the same thing, as in the server's check.
    if (weekdays == 0 || weekdays == 0x7f)
        return QStringLiteral("todos os dias");
    static const char *const names[] = {"segundas", "terças",  "quartas", "quintas",
                                        "sextas",   "sábados", "domingos"};
    QStringList days;
    for (int day = 0; day < 7; ++day) {
        // Bit 0 is Monday: 9 is 1 + 8, bits 0 and 3, and reads "às segundas e quintas".
        if (weekdays & (1 << day))
            days << QString::fromUtf8(names[day]);
    }
    // A single day has nothing to put before the " e ". With three, 7 reads "às segundas, terças e
    // quartas".
    if (days.size() == 1)
        return QStringLiteral("às ") + days.first();
    const QString last = days.takeLast();
    return QStringLiteral("às ") + days.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

} // namespace

namespace ExpectedStore {

// Qt counts Monday as 1 and Sunday as 7, like isodow in the SQL, so both sides agree on the bits:
// Wednesday is 3 and gives 4. The date must be valid, as an invalid one has day 0 and the shift
// would be negative.
int weekdayBit(const QDate &date)
{
    return 1 << (date.dayOfWeek() - 1);
}

QString periodText(const Authorisation &a)
{
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm");
    // A period within one day names the date once, followed by "08:00–18:00"; a longer one gives
    // date and time at both ends, joined by " a ".
    QString text =
        a.from.date() == a.until.date()
            ? QStringLiteral("%1, %2–%3")
                  .arg(a.from.toString(QStringLiteral("dd/MM/yyyy")),
                       a.from.toString(QStringLiteral("HH:mm")),
                       a.until.toString(QStringLiteral("HH:mm")))
            : QStringLiteral("%1 a %2").arg(a.from.toString(format), a.until.toString(format));
    if (a.hoursFrom.isValid())
        text += QStringLiteral(", %1–%2").arg(a.hoursFrom.toString(QStringLiteral("HH:mm")),
                                              a.hoursUntil.toString(QStringLiteral("HH:mm")));
    if (a.weekdays != 0)
        text += u' ' + weekdaysText(a.weekdays);
    return text;
}

// validNow, startsToday and endsToday are true of the moment of the query and don't move with the
// clock; only another read renews them.
Listing today()
{
    Listing listing;
    SqlStatement select(selectToday);
    select.setForwardOnly(true);
    if (!select.exec()) {
        // Assigns just the StoreResult part of the listing and leaves its list of authorisations
        // alone.
        static_cast<StoreResult &>(listing) = criticalResult(
            QStringLiteral("Erro ao Carregar"),
            QStringLiteral("Falha ao ler as autorizações no PostgreSQL:\n") + select.errorText());
        return listing;
    }
    QSqlQuery &row = select.query();
    while (row.next()) {
        Authorisation a;
        // The positions follow the column order of selectToday, so a column added in the middle
        // there shifts all the numbers after it here.
        a.id = row.value(0).toInt();
        a.unit = row.value(1).toInt();
        a.resident = row.value(2).toInt();
        a.unitShown = row.value(3).toString();
        a.residentName = row.value(4).toString();
        a.name = row.value(5).toString();
        a.document = row.value(6).toString();
        a.plate = row.value(7).toString();
        a.from = dateTimeOf(row.value(8));
        a.until = dateTimeOf(row.value(9));
        a.weekdays = row.value(10).toInt();
        // NULL hours arrive as an empty text and become an invalid QTime, the sign of no hours
        // that periodText and timeOrNull test for.
        a.hoursFrom = QTime::fromString(row.value(11).toString(), QStringLiteral("HH:mm"));
        a.hoursUntil = QTime::fromString(row.value(12).toString(), QStringLiteral("HH:mm"));
        a.singleUse = row.value(13).toBool();
        a.note = row.value(14).toString();
        a.createdBy = row.value(15).toString();
        a.validNow = row.value(16).toBool();
        a.endsToday = dateTimeOf(row.value(17));
        a.startsToday = dateTimeOf(row.value(18));
        listing.authorisations.append(a);
    }
    // next returns false both at the end of the rows and on an error, so only the error type tells
    // a whole list from one cut short.
    listing.ok = row.lastError().type() == QSqlError::NoError;
    if (!listing.ok) {
        // The rows read so far are dropped, or part of the day could pass for all of it.
        listing.authorisations.clear();
        static_cast<StoreResult &>(listing) =
            criticalResult(QStringLiteral("Erro ao Carregar"),
                           QStringLiteral("Falha ao ler as autorizações no PostgreSQL:\n") +
                               row.lastError().text());
    }
    return listing;
}

// Stores an authorisation and its audit entry in one transaction. The table's checks refuse one
// with no name, document or plate, or with an end before its start, and that refusal comes back as
// the failure text.
StoreResult add(const Authorisation &a, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery insert(tx.database());
    if (tx.prepare(insert, insertAuthorisation)) {
        insert.bindValue(QStringLiteral(":unidade"), a.unit);
        insert.bindValue(QStringLiteral(":morador"), a.resident);
        insert.bindValue(QStringLiteral(":nome"), UnitStore::storedText(a.name));
        insert.bindValue(QStringLiteral(":documento"), UnitStore::storedText(a.document));
        insert.bindValue(QStringLiteral(":placa"), UnitStore::storedText(a.plate));
        insert.bindValue(QStringLiteral(":de"), a.from.toString(dateTimeFormat));
        insert.bindValue(QStringLiteral(":ate"), a.until.toString(dateTimeFormat));
        insert.bindValue(QStringLiteral(":dias"), a.weekdays);
        insert.bindValue(QStringLiteral(":hora_de"), timeOrNull(a.hoursFrom));
        insert.bindValue(QStringLiteral(":hora_ate"), timeOrNull(a.hoursUntil));
        insert.bindValue(QStringLiteral(":uso_unico"), a.singleUse);
        insert.bindValue(QStringLiteral(":observacao"), UnitStore::storedText(a.note));
        // Only a proposal: the trigger passes it through zandrel_autor before the row is written.
        insert.bindValue(QStringLiteral(":login"), login);
    }
    const QString failure = QStringLiteral("Falha ao gravar a autorização no PostgreSQL:\n");
    // The row with the new id must be fetched too, as the audit entry is built from it.
    if (!tx.run(insert) || !insert.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"), failure + tx.errorText());
    // The fourth value is empty as nothing existed before; revoke puts the authorisation's values
    // there and the reason in the fifth.
    return tx.commitWith(
        {login, AuditAction::authorisationCreated, insert.value(0).toString(), {}, valuesOf(a)},
        failure);
}

// Only the id of the authorisation selects the row. Its other fields go to the audit entry as the
// caller last read them.
StoreResult revoke(const Authorisation &a, const QString &reason, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery update(tx.database());
    if (tx.prepare(update, revokeAuthorisation)) {
        // A reason of blanks alone becomes empty here, and the trigger then refuses the update.
        update.bindValue(QStringLiteral(":motivo"), reason.trimmed());
        update.bindValue(QStringLiteral(":login"), login);
        update.bindValue(QStringLiteral(":id"), a.id);
    }
    if (!tx.run(update)) {
        // The server's own words for a revocation it refuses (one revoked already, no reason).
        const QString told = serverRefusal(update.lastError());
        // When the error is no such refusal, told is empty and the general text with the
        // transaction's error is shown instead.
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              told.isEmpty() ? QStringLiteral("Falha ao gravar no PostgreSQL:\n") +
                                                   tx.errorText()
                                             : told);
    }
    // An UPDATE that finds no row is no SQL error, so the missing RETURNING row is what shows that
    // the id is gone. Returning here leaves commitWith uncalled, so no audit entry is made for a
    // revocation that didn't happen.
    if (!update.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("A autorização não existe mais."));
    return tx.commitWith({login,
                          AuditAction::authorisationRevoked,
                          QString::number(a.id),
                          valuesOf(a),
                          {{QStringLiteral("motivo"), reason.trimmed()}}},
                         QStringLiteral("Falha ao gravar no PostgreSQL:\n"));
}

} // namespace ExpectedStore
