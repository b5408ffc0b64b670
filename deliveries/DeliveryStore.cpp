/*
 * Lists, counts, receives, hands over and gives back parcels in Encomendas. Reads go through
 * SqlStatement, whose binder may run a second time after a reconnect; rows that describe a whole
 * parcel are turned into a Parcel by parcelOf. Writes go through an AuditedTransaction in the
 * order prepare, run, commitWith, the last taking the audit entry, so a write that fails returns
 * before the commit. Which changes of state are allowed is left to the table's trigger, and
 * notWritten turns its refusals into what the operator reads.
 */
#include "deliveries/DeliveryStore.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "deliveries/DeliveriesSchema.h"
#include "units/UnitStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// parcelOf reads these columns by position, 0 (the id) to 15 (whether there is a photo), so a
// column added or moved here has to be added or moved there. The times are text in the session's
// time zone, in the one pattern that dateTimeOf parses. Being a macro, it joins into selectById as
// a single literal.
#define ZANDREL_PARCEL_COLUMNS                                                                     \
    "SELECT e.id, e.unidade, zandrel_unidade_nome(u.bloco, u.numero), COALESCE(e.morador, 0), "    \
    "COALESCE(m.nome, ''), e.transportadora, e.codigo, e.descricao, "                              \
    "to_char(e.recebida_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "   \
    "e.recebida_por, e.estado, "                                                                   \
    "to_char(e.entregue_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "   \
    "COALESCE(e.retirada_por_nome, ''), "                                                          \
    "to_char(e.devolvida_em AT TIME ZONE current_setting('TimeZone'), 'YYYY-MM-DD HH24:MI:SS'), "  \
    "COALESCE(e.motivo_devolucao, ''), e.foto IS NOT NULL "
// The unit is NOT NULL, so the inner join drops no parcel; the resident may be missing, and only
// the LEFT JOIN keeps such a parcel in the results.
#define ZANDREL_PARCEL_FROM                                                                        \
    "FROM Encomendas e JOIN Unidades u ON u.id = e.unidade LEFT JOIN Moradores m ON m.id = "       \
    "e.morador "
// A search narrows by a unit named whole, or a code, a carrier or a resident holding the text,
// each answered by an index (DeliveriesSchema.cpp): the residents' ids are read first, so that
// their parcels come by the index on the resident.
const char *const unitMatch = "e.unidade = :unidade";
// The joined code and carrier must stay written as in the index encomendas_texto, since an
// expression index serves only a query with the same expression. The match may span both: code
// "AB12" with carrier "X" is searched as "AB12 X", so "12 x" finds it.
const char *const textMatch =
    "((e.codigo || ' ' || e.transportadora) ILIKE :busca OR e.morador = ANY (ARRAY("
    "SELECT id FROM Moradores WHERE nome ILIKE :busca)))";
// Waiting ones oldest first, by the index of those waiting; the others newest first, by the index
// of the times received, which a common text (a carrier) finds its rows in soon.
const char *const waitingPart = "e.estado = 'AGUARDANDO'";
const char *const waitingOrder = " ORDER BY e.recebida_em LIMIT :limite";
const char *const handedOverPart = "e.estado = 'RETIRADA'";
const char *const leftPart = "e.estado <> 'AGUARDANDO'";
// The order is by the time of receipt, not of handover or return, so a parcel that waited long and
// was taken today stands below one received after it.
const char *const leftOrder = " ORDER BY e.recebida_em DESC LIMIT :limite";
const char *const parcelColumns = ZANDREL_PARCEL_COLUMNS;
const char *const parcelFrom = ZANDREL_PARCEL_FROM;
const char *const selectById = ZANDREL_PARCEL_COLUMNS ZANDREL_PARCEL_FROM "WHERE e.id = :id";
#undef ZANDREL_PARCEL_FROM
#undef ZANDREL_PARCEL_COLUMNS

const char *const countWaiting = "SELECT count(*) FROM Encomendas WHERE estado = 'AGUARDANDO'";
const char *const countWaitingFor =
    "SELECT count(*) FROM Encomendas WHERE estado = 'AGUARDANDO' AND unidade = :unidade";
// Those of the latest parcels, by the index of the times received: counting every parcel of ten
// years grows with the table, and the carriers of a building change with the years.
const char *const selectCarriers =
    "SELECT transportadora FROM (SELECT transportadora FROM Encomendas ORDER BY recebida_em DESC "
    "LIMIT 5000) AS recentes WHERE transportadora <> '' GROUP BY transportadora "
    "ORDER BY count(*) DESC, transportadora LIMIT 50";
const char *const selectPhoto = "SELECT foto FROM Encomendas WHERE id = :id";
// The state and the time of receipt are not given: the insert trigger sets both, and the desk's
// role has no right to insert into those columns. The id returned goes into the audit entry.
const char *const insertParcel =
    "INSERT INTO Encomendas (unidade, morador, transportadora, codigo, descricao, foto, "
    "recebida_por) VALUES (:unidade, :morador, :transportadora, :codigo, :descricao, :foto, "
    ":login) RETURNING id";
// No state is tested here. A parcel that has left AGUARDANDO makes the trigger raise ZE020, whose
// message says by whom and when; a test in the WHERE would match no row and lose that reason. The
// trigger also sets entregue_em.
const char *const handOverParcel =
    "UPDATE Encomendas SET estado = 'RETIRADA', entregue_por = :login, retirada_por_nome = :nome, "
    "retirada_por_documento = :documento WHERE id = :id RETURNING id";
const char *const giveBackParcel =
    "UPDATE Encomendas SET estado = 'DEVOLVIDA', devolvida_por = :login, motivo_devolucao = "
    ":motivo WHERE id = :id RETURNING id";

const QStringList usualCarriers = {QStringLiteral("Correios"), QStringLiteral("Mercado Livre"),
                                   QStringLiteral("Amazon"),   QStringLiteral("Shopee"),
                                   QStringLiteral("Magalu"),   QStringLiteral("Jadlog")};

// A NULL time arrives as empty text and gives an invalid QDateTime, as handedAt is for a parcel
// still waiting. The text carries no offset and is read as this computer's local time, so the
// session's time zone has to be the same one.
QDateTime dateTimeOf(const QVariant &value)
{
    return QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Zero stands for "no resident" in a Parcel, but the column references Moradores, so it is stored
// as a typed NULL. The COALESCE in the select turns that NULL back into 0.
QVariant idOrNull(int id)
{
    return id ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

// A handover or return the server refused (a parcel taken or returned already, no name or reason),
// in its own words; any other failure with its text.
StoreResult notWritten(const QSqlQuery &update, const AuditedTransaction &tx)
{
    // Taken from the query itself because the SQLSTATE is needed: serverRefusal gives text only
    // for codes that begin with "ZE". ZE021, for a missing name, thus shows the server's own
    // sentence, while a broken connection falls to the general message.
    const QSqlError error = update.lastError();
    const QString told = serverRefusal(error);
    if (told.isEmpty())
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao gravar no PostgreSQL:\n") + tx.errorText());
    return criticalResult(error.nativeErrorCode() == QLatin1String("ZE020")
                              ? QStringLiteral("Encomenda Já Retirada")
                              : QStringLiteral("Erro ao Salvar"),
                          told);
}

// Works for list() and find() alike, as both select the same first sixteen columns; the two sort
// columns that "Todas" adds come after them and are not read. The photo's bytes are not fetched,
// only whether they exist; photoOf reads them.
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

// One part of the list: the parcels in that state matching the search, in its order, with the
// columns that order the parts of "Todas" after it.
QString part(const char *state, const DeliveryStore::Search &search, const char *order,
             const QString &sortColumns = {})
{
    // Only the constants of this file are joined into the SQL. What the operator typed stays out
    // of it, as :busca, and is bound in list().
    QString sql = QString::fromLatin1(parcelColumns) + sortColumns + u' ' +
                  QLatin1String(parcelFrom) + QStringLiteral("WHERE ") + QLatin1String(state);
    // This test and the one on the unit decide which placeholders the statement has, and the
    // binder in list() repeats both; changing one side alone leaves a placeholder unbound or binds
    // one that is absent. With a unit and a text, either match is enough.
    const bool text = !search.text.trimmed().isEmpty();
    if (search.unit && text)
        sql += QStringLiteral(" AND (%1 OR %2)")
                   .arg(QLatin1String(unitMatch), QString::fromLatin1(textMatch));
    else if (search.unit)
        sql += QStringLiteral(" AND ") + QLatin1String(unitMatch);
    else if (text)
        sql += QStringLiteral(" AND ") + QString::fromLatin1(textMatch);
    return sql + QLatin1String(order);
}

// "Todas": the waiting ones first, then the others, each part by its own index.
QString statementFor(DeliveryStore::Filter filter, const DeliveryStore::Search &search)
{
    switch (filter) {
    case DeliveryStore::Filter::Waiting:
        return part(waitingPart, search, waitingOrder);
    case DeliveryStore::Filter::HandedOver:
        return part(handedOverPart, search, leftOrder);
    case DeliveryStore::Filter::All:
        break;
    }
    // Each part is limited by itself, so neither reads more than the page needs, and the outer
    // LIMIT cuts the sum. With a limit of 100, 30 waiting and 500 others, the parts give 30 and
    // 100 rows and the result is the 30 followed by the 70 newest others. The negated epoch lets
    // one ascending order serve both: times 1000 and 2000 become -1000 and -2000, so the newer
    // comes first.
    return QStringLiteral("SELECT * FROM ((%1) UNION ALL (%2)) AS partes ORDER BY grupo, chave "
                          "LIMIT :limite")
        .arg(part(waitingPart, search, waitingOrder,
                  QStringLiteral(", 0 AS grupo, extract(epoch FROM e.recebida_em) AS chave")),
             part(leftPart, search, leftOrder,
                  QStringLiteral(", 1 AS grupo, -extract(epoch FROM e.recebida_em) AS chave")));
}

} // namespace

namespace DeliveryStore {

Listing list(Filter filter, const Search &search, int limit)
{
    Listing listing;
    const QString typed = search.text.trimmed();
    // The captures by reference hold because exec() runs the binder, and runs it again after a
    // reconnect, before this function returns. In "Todas" the same names occur in both parts, and
    // one bindValue by name fills each occurrence.
    SqlStatement select(statementFor(filter, search), [&](QSqlQuery &query) {
        if (!typed.isEmpty())
            query.bindValue(QStringLiteral(":busca"), u'%' + typed + u'%');
        if (search.unit)
            query.bindValue(QStringLiteral(":unidade"), search.unit);
        query.bindValue(QStringLiteral(":limite"), limit);
    });
    select.setForwardOnly(true);
    if (!select.exec()) {
        // Assigns only the StoreResult part of the listing; its parcels stay empty.
        static_cast<StoreResult &>(listing) = criticalResult(
            QStringLiteral("Erro ao Carregar"),
            QStringLiteral("Falha ao ler as encomendas no PostgreSQL:\n") + select.errorText());
        return listing;
    }
    QSqlQuery &row = select.query();
    while (row.next())
        listing.parcels.append(parcelOf(row));
    // A search that matches nothing also ends here: ok with no parcels means none found, while ok
    // false means the statement failed.
    listing.ok = true;
    return listing;
}

// An empty result has two meanings, told apart by the error text: filled when the read failed,
// empty when no parcel has that id. The pointer is written on both paths, so it must not be null.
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

// Empty bytes stand alike for a failed read, an unknown id and a parcel without a photo.
QByteArray photoOf(int id)
{
    SqlStatement select(selectPhoto,
                        [id](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec() || !select.query().next())
        return {};
    return select.query().value(0).toByteArray();
}

// Returns -1 when the count could not be read, so that a failure is not taken for zero parcels
// waiting.
int waitingCount()
{
    SqlStatement select(countWaiting);
    if (!select.exec() || !select.query().next())
        return -1;
    return select.query().value(0).toInt();
}

// As waitingCount(), with -1 for a failed read, but for one unit.
int waitingFor(int unit)
{
    SqlStatement select(countWaitingFor, [unit](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":unidade"), unit);
    });
    if (!select.exec() || !select.query().next())
        return -1;
    return select.query().value(0).toInt();
}

// The carriers found in recent parcels come first, the most frequent leading, and the usual ones
// fill in after them: at most 50 and 6 more. If the read fails, the usual ones alone are returned
// and no error is reported.
QStringList carriers()
{
    QStringList names;
    SqlStatement select(selectCarriers);
    if (select.exec()) {
        while (select.query().next())
            names << select.query().value(0).toString();
    }
    for (const QString &usual : usualCarriers) {
        // Ignoring case keeps a usual carrier from appearing twice when operators have typed it in
        // other letters.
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
        // An absent photo must be NULL and not empty bytes: hasPhoto comes from "foto IS NOT
        // NULL", which would be true for an empty value.
        insert.bindValue(QStringLiteral(":foto"), p.photo.isEmpty()
                                                      ? QVariant(QMetaType::fromType<QByteArray>())
                                                      : QVariant(p.photo));
        insert.bindValue(QStringLiteral(":login"), login);
    }
    if (!tx.run(insert) || !insert.next())
        return criticalResult(QStringLiteral("Erro ao Salvar"),
                              QStringLiteral("Falha ao registrar a encomenda no PostgreSQL:\n") +
                                  tx.errorText());
    // The entry records only whether there was a photo, not its bytes.
    return tx.commitWith({login,
                          AuditAction::parcelReceived,
                          insert.value(0).toString(),
                          {},
                          {{QStringLiteral("unidade"), p.unitShown},
                           {QStringLiteral("transportadora"), p.carrier},
                           {QStringLiteral("codigo"), p.code},
                           {QStringLiteral("foto"), !p.photo.isEmpty()}}},
                         QStringLiteral("Falha ao registrar a encomenda no PostgreSQL:\n"));
}

// One transaction covers the whole list. If the third of five parcels is refused, the function
// returns before commitWith and the first two are not committed either. A single audit entry holds
// all the ids.
StoreResult handOver(const QList<Parcel> &parcels, const QString &name, const QString &document,
                     const QString &login)
{
    AuditedTransaction tx;
    QJsonArray ids;
    for (const Parcel &p : parcels) {
        QSqlQuery update(tx.database());
        if (tx.prepare(update, handOverParcel)) {
            update.bindValue(QStringLiteral(":login"), login);
            // Outer blanks go and inner runs become one space, so a name of blanks alone arrives
            // empty and the trigger refuses it with ZE021.
            update.bindValue(QStringLiteral(":nome"), name.simplified());
            update.bindValue(QStringLiteral(":documento"), UnitStore::storedText(document));
            update.bindValue(QStringLiteral(":id"), p.id);
        }
        if (!tx.run(update))
            return notWritten(update, tx);
        ids.append(p.id);
    }
    return tx.commitWith({login,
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
        // A reason made only of blanks becomes empty here, and the trigger's ZE022 then reaches
        // the operator through notWritten.
        update.bindValue(QStringLiteral(":motivo"), reason.simplified());
        update.bindValue(QStringLiteral(":id"), p.id);
    }
    if (!tx.run(update))
        return notWritten(update, tx);
    return tx.commitWith({login,
                          AuditAction::parcelReturned,
                          QString::number(p.id),
                          {},
                          {{QStringLiteral("motivo"), reason.simplified()}}},
                         QStringLiteral("Falha ao gravar no PostgreSQL:\n"));
}

} // namespace DeliveryStore
