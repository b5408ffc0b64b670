#include "deliveries/DeliveryStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "deliveries/DeliveriesSchema.h"
#include "units/UnitName.h"
#include "units/UnitStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

#define ZANDREL_PARCEL_COLUMNS                                                                     \
    "SELECT e.id, e.unidade, zandrel_unidade_nome(u.bloco, u.numero), COALESCE(e.morador, 0), "    \
    "COALESCE(m.nome, ''), e.transportadora, e.codigo, e.descricao, "                              \
    "to_char(e.recebida_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "   \
    "e.recebida_por, e.estado, "                                                                   \
    "to_char(e.entregue_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "   \
    "COALESCE(e.retirada_por_nome, ''), "                                                          \
    "to_char(e.devolvida_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "  \
    "COALESCE(e.motivo_devolucao, ''), e.foto IS NOT NULL "                                        \
    "FROM Encomendas e JOIN Unidades u ON u.id = e.unidade LEFT JOIN Moradores m ON m.id = "       \
    "e.morador "
// A search narrows by a unit named whole, or a code, a carrier or a resident holding the text,
// each answered by an index (DeliveriesSchema.cpp).
#define ZANDREL_PARCEL_SEARCH                                                                      \
    "AND (CAST(:busca AS TEXT) IS NULL OR e.unidade = CAST(:unidade AS INTEGER) "                  \
    "OR (e.codigo || ' ' || e.transportadora) ILIKE :busca "                                       \
    "OR e.morador IN (SELECT id FROM Moradores WHERE nome ILIKE :busca)) "
const char *const selectWaiting = ZANDREL_PARCEL_COLUMNS
    "WHERE e.estado = 'AGUARDANDO' " ZANDREL_PARCEL_SEARCH "ORDER BY e.recebida_em LIMIT :limite";
const char *const selectHandedOver =
    ZANDREL_PARCEL_COLUMNS "WHERE e.estado = 'RETIRADA' " ZANDREL_PARCEL_SEARCH
                           "ORDER BY e.recebida_em DESC LIMIT :limite";
const char *const selectAll = ZANDREL_PARCEL_COLUMNS
    "WHERE TRUE " ZANDREL_PARCEL_SEARCH
    "ORDER BY e.estado <> 'AGUARDANDO', CASE WHEN e.estado = 'AGUARDANDO' THEN e.recebida_em END, "
    "e.recebida_em DESC LIMIT :limite";
const char *const selectById = ZANDREL_PARCEL_COLUMNS "WHERE e.id = :id";
#undef ZANDREL_PARCEL_SEARCH
#undef ZANDREL_PARCEL_COLUMNS

const char *const countWaiting = "SELECT count(*) FROM Encomendas WHERE estado = 'AGUARDANDO'";
const char *const countWaitingFor =
    "SELECT count(*) FROM Encomendas WHERE estado = 'AGUARDANDO' AND unidade = :unidade";
const char *const selectCarriers =
    "SELECT transportadora FROM Encomendas WHERE transportadora <> '' GROUP BY transportadora "
    "ORDER BY count(*) DESC, transportadora LIMIT 50";
const char *const selectPhoto = "SELECT foto FROM Encomendas WHERE id = :id";
const char *const insertParcel =
    "INSERT INTO Encomendas (unidade, morador, transportadora, codigo, descricao, foto, "
    "recebida_por) VALUES (:unidade, :morador, :transportadora, :codigo, :descricao, :foto, "
    ":login) RETURNING id";
const char *const handOverParcel =
    "UPDATE Encomendas SET estado = 'RETIRADA', entregue_por = :login, retirada_por_nome = :nome, "
    "retirada_por_documento = :documento WHERE id = :id RETURNING id";
const char *const giveBackParcel =
    "UPDATE Encomendas SET estado = 'DEVOLVIDA', devolvida_por = :login, motivo_devolucao = "
    ":motivo WHERE id = :id RETURNING id";

const QStringList usualCarriers = {QStringLiteral("Correios"), QStringLiteral("Mercado Livre"),
                                   QStringLiteral("Amazon"),   QStringLiteral("Shopee"),
                                   QStringLiteral("Magalu"),   QStringLiteral("Jadlog")};

QDateTime dateTimeOf(const QVariant &value)
{
    return QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant idOrNull(int id)
{
    return id ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

// The server's own words for a refusal it gives (a parcel taken already), else its text.
QString refusalOf(const QSqlQuery &query, const QString &fallback)
{
    const QSqlError error = query.lastError();
    if (error.nativeErrorCode().startsWith(QLatin1String("ZE02")))
        return error.databaseText().section(u'\n', 0, 0).remove(QStringLiteral("ERROR:")).trimmed();
    return fallback;
}

// The write's event and its commit: the outcome for the operator.
StoreResult committed(AuditedTransaction &tx, const AuditEvent &event, const QString &failure)
{
    if (tx.append(event) && tx.commit()) {
        StoreResult result;
        result.ok = true;
        return result;
    }
    return criticalResult(QStringLiteral("Erro ao Salvar"), failure + tx.errorText());
}

DeliveryStore::Parcel parcelOf(const QSqlQuery &row)
{
    DeliveryStore::Parcel p;
    p.id = row.value(0).toInt();
    p.unit = row.value(1).toInt();
    p.unitShown = row.value(2).toString();
    p.resident = row.value(3).toInt();
    p.residentName = row.value(4).toString();
    p.carrier = row.value(5).toString();
    p.code = row.value(6).toString();
    p.description = row.value(7).toString();
    p.receivedAt = dateTimeOf(row.value(8));
    p.receivedBy = row.value(9).toString();
    p.state = row.value(10).toString();
    p.handedAt = dateTimeOf(row.value(11));
    p.takenBy = row.value(12).toString();
    p.returnedAt = dateTimeOf(row.value(13));
    p.returnReason = row.value(14).toString();
    p.hasPhoto = row.value(15).toBool();
    return p;
}

} // namespace

namespace DeliveryStore {

Listing list(Filter filter, const QString &search, int limit)
{
    Listing listing;
    const char *sql = filter == Filter::Waiting      ? selectWaiting
                      : filter == Filter::HandedOver ? selectHandedOver
                                                     : selectAll;
    const QString typed = search.trimmed();
    // A unit named whole narrows the list by its id.
    QVariant unitId(QMetaType::fromType<int>());
    if (const std::optional<UnitName> unit = UnitName::parse(typed)) {
        for (const UnitStore::Unit &each : UnitStore::list().units) {
            if (each.name.key() == unit->key())
                unitId = each.id;
        }
    }
    SqlStatement select(sql, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":busca"), typed.isEmpty()
                                                      ? QVariant(QMetaType::fromType<QString>())
                                                      : QVariant(u'%' + typed + u'%'));
        query.bindValue(QStringLiteral(":unidade"), unitId);
        query.bindValue(QStringLiteral(":limite"), limit);
    });
    select.setForwardOnly(true);
    if (!select.exec()) {
        static_cast<StoreResult &>(listing) = criticalResult(
            QStringLiteral("Erro ao Carregar"),
            QStringLiteral("Falha ao ler as encomendas no PostgreSQL:\n") + select.errorText());
        return listing;
    }
    QSqlQuery &row = select.query();
    while (row.next())
        listing.parcels.append(parcelOf(row));
    listing.ok = true;
    return listing;
}

std::optional<Parcel> find(int id, QString *error)
{
    SqlStatement select(selectById,
                        [id](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec()) {
        *error = select.errorText();
        return std::nullopt;
    }
    error->clear();
    if (!select.query().next())
        return std::nullopt;
    return parcelOf(select.query());
}

QByteArray photoOf(int id)
{
    SqlStatement select(selectPhoto,
                        [id](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec() || !select.query().next())
        return {};
    return select.query().value(0).toByteArray();
}

int waitingCount()
{
    SqlStatement select(countWaiting);
    if (!select.exec() || !select.query().next())
        return -1;
    return select.query().value(0).toInt();
}

int waitingFor(int unit)
{
    SqlStatement select(countWaitingFor, [unit](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":unidade"), unit);
    });
    if (!select.exec() || !select.query().next())
        return -1;
    return select.query().value(0).toInt();
}

QStringList carriers()
{
    QStringList names;
    SqlStatement select(selectCarriers);
    if (select.exec()) {
        while (select.query().next())
            names << select.query().value(0).toString();
    }
    for (const QString &usual : usualCarriers) {
        if (!names.contains(usual, Qt::CaseInsensitive))
            names << usual;
    }
    return names;
}

StoreResult receive(const Parcel &p, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery insert(tx.database());
    if (tx.prepare(insert, insertParcel)) {
        insert.bindValue(QStringLiteral(":unidade"), p.unit);
        insert.bindValue(QStringLiteral(":morador"), idOrNull(p.resident));
        insert.bindValue(QStringLiteral(":transportadora"), UnitStore::storedText(p.carrier));
        insert.bindValue(QStringLiteral(":codigo"), UnitStore::storedText(p.code));
        insert.bindValue(QStringLiteral(":descricao"), UnitStore::storedText(p.description));
        insert.bindValue(QStringLiteral(":foto"), p.photo.isEmpty()
                                                      ? QVariant(QMetaType::fromType<QByteArray>())
                                                      : QVariant(p.photo));
        insert.bindValue(QStringLiteral(":login"), login);
    }
    if (!tx.run(insert) || !insert.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao registrar a encomenda no PostgreSQL:\n") +
                                  tx.errorText());
    return committed(tx,
                     {login,
                      AuditAction::parcelReceived,
                      insert.value(0).toString(),
                      {},
                      {{QStringLiteral("unidade"), p.unitShown},
                       {QStringLiteral("transportadora"), p.carrier},
                       {QStringLiteral("codigo"), p.code},
                       {QStringLiteral("foto"), !p.photo.isEmpty()}}},
                     QStringLiteral("Falha ao registrar a encomenda no PostgreSQL:\n"));
}

StoreResult handOver(const QList<Parcel> &parcels, const QString &name, const QString &document,
                     const QString &login)
{
    AuditedTransaction tx;
    QJsonArray ids;
    for (const Parcel &p : parcels) {
        QSqlQuery update(tx.database());
        if (tx.prepare(update, handOverParcel)) {
            update.bindValue(QStringLiteral(":login"), login);
            update.bindValue(QStringLiteral(":nome"), name.simplified());
            update.bindValue(QStringLiteral(":documento"), UnitStore::storedText(document));
            update.bindValue(QStringLiteral(":id"), p.id);
        }
        if (!tx.run(update))
            return criticalResult(QStringLiteral("Encomenda Já Retirada"),
                                  refusalOf(update, QStringLiteral("Falha ao gravar no "
                                                                   "PostgreSQL:\n") +
                                                        tx.errorText()));
        ids.append(p.id);
    }
    return committed(tx,
                     {login,
                      AuditAction::parcelsHandedOver,
                      {},
                      {},
                      {{QStringLiteral("encomendas"), ids},
                       {QStringLiteral("retirada_por"), name.simplified()},
                       {QStringLiteral("documento"), document}}},
                     QStringLiteral("Falha ao gravar no PostgreSQL:\n"));
}

StoreResult giveBack(const Parcel &p, const QString &reason, const QString &login)
{
    AuditedTransaction tx;
    QSqlQuery update(tx.database());
    if (tx.prepare(update, giveBackParcel)) {
        update.bindValue(QStringLiteral(":login"), login);
        update.bindValue(QStringLiteral(":motivo"), reason.simplified());
        update.bindValue(QStringLiteral(":id"), p.id);
    }
    if (!tx.run(update))
        return criticalResult(
            QStringLiteral("Erro ao Salvar"),
            refusalOf(update, QStringLiteral("Falha ao gravar no PostgreSQL:\n") + tx.errorText()));
    return committed(tx,
                     {login,
                      AuditAction::parcelReturned,
                      QString::number(p.id),
                      {},
                      {{QStringLiteral("motivo"), reason.simplified()}}},
                     QStringLiteral("Falha ao gravar no PostgreSQL:\n"));
}

} // namespace DeliveryStore
