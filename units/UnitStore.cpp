/*
 * Reads units and residents from PostgreSQL and writes changes to them, each write in one
 * transaction with its audit event. list() loads both tables whole. saveUnit() and saveResident()
 * choose an INSERT or an UPDATE by whether the id is 0 and hand it to audited(), with a function
 * that binds the values. setActive() runs its own transaction, since a missing row means something
 * else there. The write statements end in RETURNING id, so a row coming back is the proof that one
 * took effect.
 */
#include "units/UnitStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace {

// Blocks and residents in byte order, numbers by their value: "Bloco A · 9" before "· 10".
const char *const selectUnits = "SELECT id, bloco, numero, descricao, ativa FROM Unidades "
                                "ORDER BY bloco COLLATE \"C\", length(numero), numero";
// list() reads these columns by position, so their order here and the indexes there must change
// together. Deactivated residents are included.
const char *const selectResidents =
    "SELECT id, unidade, nome, telefone, email, autoriza, ativo FROM Moradores "
    "ORDER BY unidade, nome COLLATE \"C\"";
const char *const insertUnit =
    "INSERT INTO Unidades (bloco, numero, descricao) VALUES (:bloco, :numero, :descricao) "
    "RETURNING id";
const char *const updateUnit =
    "UPDATE Unidades SET bloco = :bloco, numero = :numero, descricao = :descricao WHERE id = :id "
    "RETURNING id";
const char *const insertResident =
    "INSERT INTO Moradores (unidade, nome, telefone, email, autoriza) "
    "VALUES (:unidade, :nome, :telefone, :email, :autoriza) RETURNING id";
// unidade isn't among the columns set: a resident stays with the unit it was added to.
const char *const updateResident =
    "UPDATE Moradores SET nome = :nome, telefone = :telefone, email = :email, "
    "autoriza = :autoriza, ativo = :ativo WHERE id = :id RETURNING id";

// PostgreSQL's SQLSTATE for a broken UNIQUE constraint: (bloco, numero) of Unidades or (unidade,
// nome) of Moradores. Both count deactivated rows too.
const QString uniqueViolation = QStringLiteral("23505");

StoreResult refused(const QString &message)
{
    return criticalResult(QStringLiteral("Erro ao Salvar"), message);
}

QJsonObject unitValues(const UnitStore::Unit &unit)
{
    return {{QStringLiteral("unidade"), unit.name.display()},
            {QStringLiteral("descricao"), unit.description}};
}

// For a new resident ativo is recorded though insertResident doesn't write it; the two agree as
// long as active keeps its default, true.
QJsonObject residentValues(const UnitStore::Resident &resident)
{
    return {{QStringLiteral("nome"), resident.name},
            {QStringLiteral("telefone"), resident.phone},
            {QStringLiteral("email"), resident.email},
            {QStringLiteral("autoriza"), resident.authorises},
            {QStringLiteral("ativo"), resident.active}};
}

// Runs the write and its event in one transaction; the outcome for the operator.
StoreResult audited(const char *sql, const std::function<void(QSqlQuery &)> &bind,
                    const AuditEvent &event, const QString &duplicate)
{
    AuditedTransaction tx;
    QSqlQuery write(tx.database());
    if (tx.prepare(write, sql))
        bind(write);
    const bool written = tx.run(write);
    // Looked at before the general failure, so that the operator reads which record is taken.
    // Block "a" and number "0101" arrive as "A" and "101" and so collide with the unit already
    // stored in that form.
    if (!written && write.lastError().nativeErrorCode() == uniqueViolation)
        return refused(duplicate);
    // An UPDATE that finds no row is no error to the server; the empty result is what shows that
    // the id is gone. Returning here also leaves no event for a change that didn't happen.
    if (written && !write.next())
        return refused(QStringLiteral("O cadastro não existe mais."));
    // The order matters: the event is appended only after the write gave its row, and the commit
    // comes only after the event was accepted, so neither is committed without the other.
    if (!written || !tx.append(event) || !tx.commit())
        return refused(QStringLiteral("Falha ao gravar no PostgreSQL:\n") + tx.errorText());
    StoreResult result;
    result.ok = true;
    return result;
}

// The condition on ativa makes a second deactivation return no row, so it leaves no second event.
const char *const updateActive =
    "UPDATE Unidades SET ativa = :ativa WHERE id = :id AND ativa <> :ativa RETURNING id";

} // namespace

namespace UnitStore {

Listing list()
{
    Listing listing;
    SqlStatement units(selectUnits);
    if (!units.exec()) {
        listing.title = QStringLiteral("Erro ao Carregar");
        listing.message =
            QStringLiteral("Falha ao ler as unidades no PostgreSQL:\n") + units.errorText();
        listing.notice = Notice::Critical;
        return listing;
    }
    while (units.query().next()) {
        const QSqlQuery &row = units.query();
        listing.units.append({row.value(0).toInt(),
                              {row.value(1).toString(), row.value(2).toString()},
                              row.value(3).toString(),
                              row.value(4).toBool()});
    }
    SqlStatement residents(selectResidents);
    if (!residents.exec()) {
        // Units without their residents would look empty, so a half-read listing isn't handed
        // over.
        listing.units.clear();
        listing.title = QStringLiteral("Erro ao Carregar");
        listing.message =
            QStringLiteral("Falha ao ler os moradores no PostgreSQL:\n") + residents.errorText();
        listing.notice = Notice::Critical;
        return listing;
    }
    while (residents.query().next()) {
        const QSqlQuery &row = residents.query();
        listing.residents.append({row.value(0).toInt(), row.value(1).toInt(),
                                  row.value(2).toString(), row.value(3).toString(),
                                  row.value(4).toString(), row.value(5).toBool(),
                                  row.value(6).toBool()});
    }
    listing.ok = true;
    return listing;
}

StoreResult setActive(const Unit &unit, bool active, const QString &login)
{
    StoreResult result;
    AuditedTransaction tx;
    QSqlQuery update(tx.database());
    if (tx.prepare(update, updateActive)) {
        update.bindValue(QStringLiteral(":ativa"), active);
        update.bindValue(QStringLiteral(":id"), unit.id);
    }
    const bool changed = tx.run(update) && update.next();
    // The old value can be given as !active without reading it: updateActive returns a row only
    // when ativa was the opposite.
    if (changed &&
        tx.append({login,
                   active ? AuditAction::unitReactivated : AuditAction::unitDeactivated,
                   unit.name.display(),
                   {{QStringLiteral("ativa"), !active}},
                   {{QStringLiteral("ativa"), active}}}) &&
        tx.commit()) {
        result.ok = true;
        return result;
    }
    result.title = QStringLiteral("Erro ao Salvar");
    // No error text is taken to mean that the statement ran but matched no row, as when another
    // operator deactivated the unit first.
    result.message = tx.errorText().isEmpty()
                         ? QStringLiteral("A unidade %1 já estava assim.").arg(unit.name.display())
                         : QStringLiteral("Falha ao gravar no PostgreSQL:\n") + tx.errorText();
    result.notice = Notice::Critical;
    return result;
}

StoreResult saveUnit(const Unit &unit, const QString &login)
{
    const bool adding = unit.id == 0;
    return audited(
        adding ? insertUnit : updateUnit,
        [&unit, adding](QSqlQuery &query) {
            // A unit without a block has a null QString from UnitName::parse(), which Qt would
            // bind as NULL, and bloco is NOT NULL; storedText() makes it an empty text.
            query.bindValue(QStringLiteral(":bloco"), storedText(unit.name.block));
            query.bindValue(QStringLiteral(":numero"), storedText(unit.name.number));
            query.bindValue(QStringLiteral(":descricao"), storedText(unit.description));
            if (!adding)
                query.bindValue(QStringLiteral(":id"), unit.id);
        },
        {login,
         adding ? AuditAction::unitCreated : AuditAction::unitChanged,
         unit.name.display(),
         {},
         unitValues(unit)},
        QStringLiteral("A unidade %1 já existe.").arg(unit.name.display()));
}

StoreResult saveResident(const Resident &resident, const QString &login)
{
    const bool adding = resident.id == 0;
    return audited(
        adding ? insertResident : updateResident,
        [&resident, adding](QSqlQuery &query) {
            query.bindValue(QStringLiteral(":nome"), storedText(resident.name));
            query.bindValue(QStringLiteral(":telefone"), storedText(resident.phone));
            query.bindValue(QStringLiteral(":email"), storedText(resident.email));
            query.bindValue(QStringLiteral(":autoriza"), resident.authorises);
            if (adding) {
                query.bindValue(QStringLiteral(":unidade"), resident.unit);
            } else {
                query.bindValue(QStringLiteral(":ativo"), resident.active);
                query.bindValue(QStringLiteral(":id"), resident.id);
            }
        },
        {login,
         adding ? AuditAction::residentCreated : AuditAction::residentChanged,
         QString::number(resident.unit),
         {},
         residentValues(resident)},
        QStringLiteral("Esta unidade já tem um morador chamado %1.").arg(resident.name));
}

} // namespace UnitStore
