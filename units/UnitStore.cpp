#include "units/UnitStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Blocks and residents in byte order, numbers by their value: "Bloco A · 9" before "· 10".
const char *const selectUnits = "SELECT id, bloco, numero, descricao, ativa FROM Unidades "
                                "ORDER BY bloco COLLATE \"C\", length(numero), numero";
const char *const selectResidents =
    "SELECT id, unidade, nome, telefone, email, autoriza, ativo FROM Moradores "
    "ORDER BY unidade, nome COLLATE \"C\"";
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
    result.message = tx.errorText().isEmpty()
                         ? QStringLiteral("A unidade %1 já estava assim.").arg(unit.name.display())
                         : QStringLiteral("Falha ao gravar no PostgreSQL:\n") + tx.errorText();
    result.notice = Notice::Critical;
    return result;
}

} // namespace UnitStore
