/*
 * Reads, records and lifts entry restrictions in PostgreSQL, and checks a visitor against a list
 * of them in memory. The list from inForce can be passed to match, which runs no query and so is
 * only as current as the list it gets. A change made by add or lift is committed through an
 * audited transaction together with an audit entry built from valuesOf. Lifting keeps the row and
 * sets levantada_em, which takes it out of the listing.
 */
#include "restrictions/RestrictionStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "expected/ExpectedMatch.h"
#include "units/UnitStore.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// inForce reads these columns by position, 0 to 9, so a change of order here must be made there
// too. The LEFT JOIN keeps restrictions that name no unit, whose unit then reads as 0. A null
// valida_ate means no end, and a restriction still holds at the very moment it expires.
const char *const selectInForce =
    "SELECT r.id, r.nome, r.documento, r.placa, r.motivo, COALESCE(r.unidade, 0), "
    "CASE WHEN u.id IS NOT NULL THEN zandrel_unidade_nome(u.bloco, u.numero) END, "
    "to_char(r.valida_ate, 'YYYY-MM-DD HH24:MI:SS'), r.criada_por, "
    "to_char(r.criada_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS') "
    "FROM Restricoes r LEFT JOIN Unidades u ON u.id = r.unidade WHERE r.levantada_em IS NULL "
    "AND (r.valida_ate IS NULL OR r.valida_ate >= localtimestamp) ORDER BY r.id DESC";
// The returned id becomes the record id of the audit entry. A null :ate stays null through the
// CAST, giving a restriction without end.
const char *const insertRestriction =
    "INSERT INTO Restricoes (nome, documento, placa, motivo, unidade, valida_ate, criada_por) "
    "VALUES (:nome, :documento, :placa, :motivo, :unidade, CAST(:ate AS TIMESTAMP), :login) "
    "RETURNING id";
// The server writes when, and by whom whatever the desk says (the trigger on Restricoes).
const char *const liftRestriction =
    "UPDATE Restricoes SET levantada_em = now(), levantada_por = :login, "
    "motivo_levantamento = :motivo WHERE id = :id RETURNING id";

// The format must agree with the to_char pattern in selectInForce. A null column arrives as empty
// text and gives an invalid QDateTime, which for the end of a restriction means that it has none.
QDateTime dateTimeOf(const QVariant &value)
{
    return QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The audit entry's picture of a restriction: the reason is always there, blank fields are left
// out. One on a plate alone, with no unit and no end, gives just motivo and placa.
QJsonObject valuesOf(const RestrictionStore::Restriction &r)
{
    QJsonObject values{{QStringLiteral("motivo"), r.reason}};
    const auto addText = [&values](const QString &name, const QString &text) {
        if (!text.isEmpty())
            values.insert(name, text);
    };
    addText(QStringLiteral("nome"), r.name);
    addText(QStringLiteral("documento"), r.document);
    addText(QStringLiteral("placa"), r.plate);
    addText(QStringLiteral("unidade"), r.unitShown);
    if (r.until.isValid())
        values.insert(QStringLiteral("valida_ate"),
                      r.until.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return values;
}

} // namespace

namespace RestrictionStore {

Listing inForce()
{
    Listing listing;
    SqlStatement select(selectInForce);
    select.setForwardOnly(true);
    if (!select.exec()) {
        // Only the StoreResult part of the listing is assigned, so the list stays empty. A caller
        // must check the result before reading an empty list as "no restrictions".
        static_cast<StoreResult &>(listing) = criticalResult(
            QStringLiteral("Erro ao Carregar"),
            QStringLiteral("Falha ao ler as restrições no PostgreSQL:\n") + select.errorText());
        return listing;
    }
    QSqlQuery &row = select.query();
    while (row.next()) {
        Restriction r;
        r.id = row.value(0).toInt();
        r.name = row.value(1).toString();
        r.document = row.value(2).toString();
        r.plate = row.value(3).toString();
        r.reason = row.value(4).toString();
        r.unit = row.value(5).toInt();
        r.unitShown = row.value(6).toString();
        r.until = dateTimeOf(row.value(7));
        r.createdBy = row.value(8).toString();
        r.createdAt = dateTimeOf(row.value(9));
        listing.restrictions.append(r);
    }
    listing.ok = true;
    return listing;
}

StoreResult add(const Restriction &r, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery insert(tx.database());
    if (tx.prepare(insert, insertRestriction)) {
        insert.bindValue(QStringLiteral(":nome"), UnitStore::storedText(r.name));
        insert.bindValue(QStringLiteral(":documento"), UnitStore::storedText(r.document));
        insert.bindValue(QStringLiteral(":placa"), UnitStore::storedText(r.plate));
        insert.bindValue(QStringLiteral(":motivo"), r.reason);
        // Unit 0 stands for no unit and is written as a typed null, which the COALESCE in
        // selectInForce turns back into 0.
        insert.bindValue(QStringLiteral(":unidade"),
                         r.unit ? QVariant(r.unit) : QVariant(QMetaType::fromType<int>()));
        insert.bindValue(QStringLiteral(":ate"),
                         r.until.isValid()
                             ? QVariant(r.until.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                             : QVariant(QMetaType::fromType<QString>()));
        insert.bindValue(QStringLiteral(":login"), login);
    }
    const QString failure = QStringLiteral("Falha ao gravar a restrição no PostgreSQL:\n");
    // next() has to step onto the row from RETURNING before its id can be read for the audit
    // entry.
    if (!tx.run(insert) || !insert.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"), failure + tx.errorText());
    return tx.commitWith(
        {login, AuditAction::restrictionCreated, insert.value(0).toString(), {}, valuesOf(r)},
        failure);
}

// Only the id chooses the row to update; the other fields of r go into the audit entry as the
// values before the lift, so r should be the restriction as it was listed.
StoreResult lift(const Restriction &r, const QString &reason, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery update(tx.database());
    if (tx.prepare(update, liftRestriction)) {
        update.bindValue(QStringLiteral(":motivo"), reason.trimmed());
        update.bindValue(QStringLiteral(":login"), login);
        update.bindValue(QStringLiteral(":id"), r.id);
    }
    if (!tx.run(update)) {
        // The server's own words for a lift it refuses (one lifted already, no reason).
        const QString told = serverRefusal(update.lastError());
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              told.isEmpty() ? QStringLiteral("Falha ao gravar no PostgreSQL:\n") +
                                                   tx.errorText()
                                             : told);
    }
    // An UPDATE that finds no such id succeeds without returning a row, so this case is told apart
    // from a failed statement here, and nothing is committed or audited for it.
    if (!update.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("A restrição não existe mais."));
    return tx.commitWith({login,
                          AuditAction::restrictionLifted,
                          QString::number(r.id),
                          valuesOf(r),
                          {{QStringLiteral("motivo_levantamento"), reason.trimmed()}}},
                         QStringLiteral("Falha ao gravar no PostgreSQL:\n"));
}

// The three texts go into one arg call, so a "%2" typed in the reason stays as it is instead of
// being replaced by the login.
QString bandText(const Restriction &r)
{
    return QStringLiteral("⛔ Entrada restrita: %1 (registrada por %2 em %3)")
        .arg(r.reason, r.createdBy, r.createdAt.toString(QStringLiteral("dd/MM/yyyy")));
}

// One matching field is enough, and names are compared by a different key from documents and
// plates. Returns nothing when no restriction matches.
std::optional<Restriction> match(const QList<Restriction> &restrictions, const QString &name,
                                 const QString &document, const QString &plate)
{
    const QString nameWanted = ExpectedMatch::nameKey(name);
    const QString documentWanted = ExpectedMatch::codeKey(document);
    const QString plateWanted = ExpectedMatch::codeKey(plate);
    // The oldest of those that match, as the server's check names it.
    std::optional<Restriction> found;
    for (const Restriction &r : restrictions) {
        // The isEmpty tests keep a field the restriction leaves blank from matching a visitor who
        // left it blank too. The id comparison makes the result independent of the list's order:
        // matches with ids 9, 4 and 7 set found to 9, then to 4, and 7 does not replace it.
        if (((!r.name.isEmpty() && ExpectedMatch::nameKey(r.name) == nameWanted) ||
             (!r.document.isEmpty() && ExpectedMatch::codeKey(r.document) == documentWanted) ||
             (!r.plate.isEmpty() && ExpectedMatch::codeKey(r.plate) == plateWanted)) &&
            (!found || r.id < found->id))
            found = r;
    }
    return found;
}

} // namespace RestrictionStore
