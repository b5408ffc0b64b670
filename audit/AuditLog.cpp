#include "audit/AuditLog.h"

#include "audit/AuditAction.h"
#include "database/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The bounds are timestamps with zone (NULL: no bound). Pages follow the number, newest first.
const char *const pageQuery =
    "SELECT id, momento, operador, estacao, acao, registro FROM Auditoria "
    "WHERE id < :abaixo "
    "AND (CAST(:desde AS timestamptz) IS NULL OR momento >= :desde) "
    "AND (CAST(:ate AS timestamptz) IS NULL OR momento < :ate) "
    "ORDER BY id DESC LIMIT :limite";

// With a text: an ILIKE pattern over the event's searched text, the very expression of the
// trigram index auditoria_texto (AuditSchema), or one of the actions whose caption holds it (a
// text array, through auditoria_acao). Either answers from an index, so a text that nothing holds
// costs no walk of the trail.
const char *const searchQuery =
    "SELECT id, momento, operador, estacao, acao, registro FROM Auditoria "
    "WHERE id < :abaixo "
    "AND ((operador || ' ' || estacao || ' ' || acao || ' ' || COALESCE(registro, '') || ' ' || "
    "COALESCE(antes::text, '') || ' ' || COALESCE(depois::text, '')) ILIKE :padrao "
    "OR acao = ANY(CAST(:acoes AS text[]))) "
    "AND (CAST(:desde AS timestamptz) IS NULL OR momento >= :desde) "
    "AND (CAST(:ate AS timestamptz) IS NULL OR momento < :ate) "
    "ORDER BY id DESC LIMIT :limite";

const char *const eventValues = "SELECT antes, depois, hash FROM Auditoria WHERE id = :id";

// The typed text matches literally: its own % and _ are no wildcards.
QString likePattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// An array literal of the actions whose caption holds the text ("recusado" finds the refused
// logins as "login_recusado" would). The keys hold neither quotes nor commas.
QString actionsCaptioned(const QString &text)
{
    QStringList keys;
    if (!text.isEmpty()) {
        for (const QString &action : AuditAction::all()) {
            if (AuditAction::caption(action).contains(text, Qt::CaseInsensitive))
                keys << action;
        }
    }
    return u'{' + keys.join(u',') + u'}';
}

QVariant startOfDay(const QDate &day)
{
    if (!day.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    return day.startOfDay();
}

} // namespace

namespace AuditLog {

bool readPage(const Filter &filter, qint64 belowId, int limit, QList<Event> *page, QString *error)
{
    const QString text = filter.text.trimmed();
    // Guarded and reconnected as every statement of the desk.
    SqlStatement select(text.isEmpty() ? pageQuery : searchQuery, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":abaixo"), belowId);
        if (!text.isEmpty()) {
            query.bindValue(QStringLiteral(":padrao"), likePattern(text));
            query.bindValue(QStringLiteral(":acoes"), actionsCaptioned(text));
        }
        query.bindValue(QStringLiteral(":desde"), startOfDay(filter.from));
        query.bindValue(QStringLiteral(":ate"),
                        startOfDay(filter.to.isValid() ? filter.to.addDays(1) : QDate()));
        query.bindValue(QStringLiteral(":limite"), limit);
    });
    select.setForwardOnly(true);
    if (!select.exec()) {
        *error = select.errorText();
        return false;
    }
    QSqlQuery &query = select.query();
    while (query.next()) {
        Event event;
        event.id = query.value(0).toLongLong();
        event.time = query.value(1).toDateTime().toLocalTime();
        event.operatorLogin = query.value(2).toString();
        event.desk = query.value(3).toString();
        event.action = query.value(4).toString();
        event.recordId = query.value(5).toString();
        page->append(event);
    }
    return true;
}

bool readValues(qint64 id, Values *values, QString *error)
{
    SqlStatement select(eventValues,
                        [id](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec()) {
        *error = select.errorText();
        return false;
    }
    QSqlQuery &query = select.query();
    if (!query.next()) {
        *error = query.lastError().text();
        return false;
    }
    values->before = query.value(0);
    values->after = query.value(1);
    values->hash = query.value(2).toString();
    return true;
}

AuditChain::Check verifyChain()
{
    QSqlDatabase db = QSqlDatabase::database();
    return AuditChain::verify(db);
}

namespace {

// From a checkpoint, that event is looked up first. False when the trail could not be read.
bool verifyOn(QSqlDatabase &db, const AuditAnchor::Anchor &anchor,
              const AuditAnchor::Anchor &checkpoint, const AuditChain::Progress &progress,
              Verdict *verdict)
{
    verdict->anchor = anchor;
    verdict->anchorHold = AuditAnchor::Hold::Holds;
    verdict->after = 0;
    verdict->chain = {};
    if (!checkpoint.isNull()) {
        const AuditAnchor::Hold held = AuditAnchor::holds(db, checkpoint, &verdict->errorText);
        if (held == AuditAnchor::Hold::Unreadable) {
            verdict->chain.errorText = verdict->errorText;
            return false;
        }
        if (held == AuditAnchor::Hold::Missing) {
            verdict->chain.readable = true;
            verdict->anchor = checkpoint;
            verdict->anchorHold = held;
            return true;
        }
        verdict->after = checkpoint.id;
    }
    verdict->chain = checkpoint.isNull()
                         ? AuditChain::verifyAfter(db, 0, QString(), progress)
                         : AuditChain::verifyAfter(db, checkpoint.id, checkpoint.hash, progress);
    if (!verdict->chain.readable)
        return false;
    if (verdict->chain.intact() && !verdict->chain.cancelled)
        verdict->anchorHold = AuditAnchor::holds(db, anchor, &verdict->errorText);
    if (verdict->anchorHold == AuditAnchor::Hold::Unreadable) {
        verdict->chain.readable = false;
        verdict->chain.errorText = verdict->errorText;
        return false;
    }
    return true;
}

// After a check that passed: the checkpoint and the newest event seen move on.
void keep(QSqlDatabase &db, const Verdict &verdict)
{
    if (verdict.chain.lastId > 0)
        AuditAnchor::storeVerified(
            db, {verdict.chain.lastId, verdict.chain.lastHash, QDateTime::currentDateTime()});
}

} // namespace

Verdict verifyAgainstOn(QSqlDatabase &db, const AuditAnchor::Anchor &anchor,
                        const AuditChain::Progress &progress)
{
    Verdict verdict;
    verifyOn(db, anchor, {}, progress, &verdict);
    return verdict;
}

Verdict verifyAtDeskOn(QSqlDatabase &db, bool whole, const AuditChain::Progress &progress)
{
    const AuditAnchor::Anchor checkpoint =
        whole ? AuditAnchor::Anchor() : AuditAnchor::verified(db);
    Verdict verdict;
    if (!verifyOn(db, AuditAnchor::stored(db), checkpoint, progress, &verdict) ||
        !verdict.intact() || verdict.chain.cancelled)
        return verdict;
    keep(db, verdict);
    AuditAnchor::advance(db);
    return verdict;
}

void advanceAnchor()
{
    SqlStatement advance([](QSqlError *) {
        QSqlDatabase db = QSqlDatabase::database();
        AuditAnchor::advance(db);
        return true;
    });
    advance.exec();
}

} // namespace AuditLog
