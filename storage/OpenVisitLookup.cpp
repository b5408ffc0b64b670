#include "storage/OpenVisitLookup.h"

#include "database/SqlStatement.h"
#include "storage/VisitStatus.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The same expressions as the indexes controleacesso_telefone_digitos and
// controleacesso_chave_nome, so that each side of the OR is read through its index. A phone of
// fewer than eight digits, or a name that leaves no key, matches nothing.
const char *const openVisit =
    "SELECT id, nome, data_entrada::text FROM ControleAcesso "
    "WHERE status = :aberto AND data_saida IS NULL AND ("
    "(length(:digitos) >= 8 AND regexp_replace(telefone, '[^0-9]', '', 'g') = :digitos) OR "
    "(zandrel_chave_busca(:nome) <> '' AND zandrel_chave_busca(nome) = zandrel_chave_busca(:nome))"
    ") ORDER BY data_entrada DESC NULLS LAST LIMIT 1";

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

} // namespace

namespace OpenVisitLookup {

bool find(const QString &nome, const QString &telefone, OpenVisit *found, QString *error)
{
    *found = {};
    SqlStatement select(openVisit, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":aberto"), VisitStatus::inside);
        query.bindValue(QStringLiteral(":digitos"), digitsOf(telefone));
        query.bindValue(QStringLiteral(":nome"), nome);
    });
    if (!select.exec()) {
        *error = select.errorText();
        return false;
    }
    QSqlQuery &query = select.query();
    if (query.next())
        *found = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    return true;
}

} // namespace OpenVisitLookup
