/*
 * Looks for a person outside the visits by phone, e-mail or whole name, and anonymises what was
 * found under the name. find() lets the server narrow the rows by a coarse key, keeps those
 * residents, authorisations and parcels that DataSubjectSearch::sameKey accepts, and counts the
 * restrictions in force. The authorisation and parcel ids it collects are what anonymise() takes
 * later, inside a transaction that the caller commits. Residents and restrictions are only
 * reported, never changed here.
 */
#include "privacy/SubjectElsewhere.h"

#include "database/SqlStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// As the visits are found (DataSubjectSearch.cpp): narrowed by the same coarse key on the
// server, then compared by the program's own folding.
const char *const residentsByPhone =
    "SELECT m.nome, zandrel_unidade_nome(u.bloco, u.numero), m.telefone FROM Moradores m "
    "JOIN Unidades u ON u.id = m.unidade "
    "WHERE regexp_replace(m.telefone, '[^0-9]', '', 'g') = :chave ORDER BY m.nome";
const char *const residentsByEmail =
    "SELECT m.nome, zandrel_unidade_nome(u.bloco, u.numero), m.email FROM Moradores m "
    "JOIN Unidades u ON u.id = m.unidade "
    "WHERE zandrel_chave_busca(m.email) = zandrel_chave_busca(:chave) ORDER BY m.nome";
// The name is selected twice because column 2 must hold the text that find() compares with the
// key, as the phone and the e-mail do in the other two statements.
const char *const residentsByName =
    "SELECT m.nome, zandrel_unidade_nome(u.bloco, u.numero), m.nome FROM Moradores m "
    "JOIN Unidades u ON u.id = m.unidade "
    "WHERE zandrel_chave_busca(m.nome) = zandrel_chave_busca(:chave) ORDER BY m.nome";
// Through the index on the same key (ExpectedSchema.cpp).
const char *const authorisationsByName = "SELECT id, nome FROM Autorizacoes WHERE "
                                         "zandrel_chave_busca(nome) = zandrel_chave_busca(:chave) "
                                         "ORDER BY id";
// A restriction without valida_ate has no end, and one that ends at this very moment still counts.
const char *const restrictionsByName =
    "SELECT nome FROM Restricoes WHERE levantada_em IS NULL AND (valida_ate IS NULL OR "
    "valida_ate >= localtimestamp) AND zandrel_nome_inteiro(nome) = zandrel_nome_inteiro(:chave)";
// Through the index on the same key (DeliveriesSchema.cpp); the table comes with the units.
const char *const parcelsByName =
    "SELECT id, retirada_por_nome FROM Encomendas WHERE retirada_por_nome IS NOT NULL AND "
    "zandrel_chave_busca(retirada_por_nome) = zandrel_chave_busca(:chave) ORDER BY id";
const char *const anonymiseAuthorisations =
    "SELECT zandrel_anonimizar_autorizacoes(CAST(:ids AS jsonb))";
const char *const anonymiseParcels = "SELECT zandrel_anonimizar_encomendas(CAST(:ids AS jsonb))";

// The ids of those whose name has the typed key; false, with the error, when they cannot be read.
bool idsNamed(const char *sql, const QString &typed, QList<int> *ids, QString *error)
{
    SqlStatement named(
        sql, [&typed](QSqlQuery &query) { query.bindValue(QStringLiteral(":chave"), typed); });
    if (!named.exec()) {
        *error = named.errorText();
        return false;
    }
    // A statement passed here must select the id as column 0 and the name as column 1. Rows that
    // the server matched but sameKey refuses are dropped.
    while (named.query().next()) {
        if (DataSubjectSearch::sameKey(DataSubjectSearch::Key::Name, typed,
                                       named.query().value(1).toString()))
            *ids << named.query().value(0).toInt();
    }
    return true;
}

// The ids go to the server's function as one JSON array of strings: 12 and 30 are sent as
// ["12","30"].
bool runWithIds(AuditedTransaction &tx, const char *sql, const QList<int> &ids)
{
    // Nothing to anonymise counts as success, without asking the server.
    if (ids.isEmpty())
        return true;
    QJsonArray array;
    for (const int id : ids)
        array.append(QString::number(id));
    QSqlQuery update(tx.database());
    if (tx.prepare(update, sql))
        update.bindValue(QStringLiteral(":ids"),
                         QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    return tx.run(update);
}

const char *residentsStatement(DataSubjectSearch::Key key)
{
    switch (key) {
    case DataSubjectSearch::Key::Phone:
        return residentsByPhone;
    case DataSubjectSearch::Key::Email:
        return residentsByEmail;
    case DataSubjectSearch::Key::Name:
        break;
    }
    return residentsByName;
}

} // namespace

namespace SubjectElsewhere {

Found find(DataSubjectSearch::Key key, const QString &typed)
{
    // ok starts false and is set only at the last step, so each early return below is a failure
    // that carries its error text.
    Found found;
    // The phone's digits are the key itself, as for the visits.
    const QString sent = key == DataSubjectSearch::Key::Phone
                             ? QString(typed).remove(QRegularExpression(QStringLiteral("[^0-9]")))
                             : typed;
    // A phone typed as "(11) 98765-4321" is bound as "11987654321", the form the statement also
    // gives the stored number. An e-mail or a name is bound as typed and folded by the server.
    SqlStatement residents(residentsStatement(key), [&sent](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":chave"), sent);
    });
    if (!residents.exec()) {
        found.error = residents.errorText();
        return found;
    }
    while (residents.query().next()) {
        const QSqlQuery &row = residents.query();
        if (DataSubjectSearch::sameKey(key, typed, row.value(2).toString()))
            found.residents << QStringLiteral("%1 (%2)").arg(row.value(0).toString(),
                                                             row.value(1).toString());
    }
    // An authorisation names its visitor, and a parcel who took it: no phone or e-mail of theirs.
    if (key == DataSubjectSearch::Key::Name) {
        // The || stops at the first read that fails, so error keeps that read's text. What was
        // already gathered is dropped, so a failed search does not return half a result.
        if (!idsNamed(authorisationsByName, typed, &found.named.authorisations, &found.error) ||
            !idsNamed(parcelsByName, typed, &found.named.parcels, &found.error)) {
            found.residents.clear();
            found.named = {};
            return found;
        }
        SqlStatement restricted(restrictionsByName, [&typed](QSqlQuery &query) {
            query.bindValue(QStringLiteral(":chave"), typed);
        });
        if (!restricted.exec()) {
            found.error = restricted.errorText();
            found.residents.clear();
            found.named = {};
            return found;
        }
        while (restricted.query().next())
            ++found.restrictions;
    }
    found.ok = true;
    return found;
}

bool anonymise(AuditedTransaction &tx, const Named &named)
{
    // The parcels are tried only after the authorisations succeeded. On false the first step may
    // already have run, so the caller must not commit.
    return runWithIds(tx, anonymiseAuthorisations, named.authorisations) &&
           runWithIds(tx, anonymiseParcels, named.parcels);
}

} // namespace SubjectElsewhere
