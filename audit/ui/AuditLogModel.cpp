#include "audit/ui/AuditLogModel.h"

#include "audit/AuditAction.h"

#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace {

// The text is an ILIKE pattern, and the actions whose caption holds it a text array; the bounds
// are timestamps with zone (NULL: no bound).
const char *const pageQuery =
    "SELECT id, momento, operador, estacao, acao, registro FROM Auditoria "
    "WHERE id < :abaixo "
    "AND (:texto = '' OR operador ILIKE :padrao OR estacao ILIKE :padrao OR acao ILIKE :padrao "
    "OR acao = ANY(CAST(:acoes AS text[])) OR registro ILIKE :padrao "
    "OR antes::text ILIKE :padrao OR depois::text ILIKE :padrao) "
    "AND (CAST(:desde AS timestamptz) IS NULL OR momento >= :desde) "
    "AND (CAST(:ate AS timestamptz) IS NULL OR momento < :ate) "
    "ORDER BY id DESC LIMIT :limite";

const QString timeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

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

AuditLogModel::AuditLogModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AuditLogModel::setFilter(const Filter &newFilter)
{
    filter = newFilter;
    reload();
}

void AuditLogModel::reload()
{
    QList<Event> page;
    const bool ok = readPage(std::numeric_limits<qint64>::max(), &page);
    beginResetModel();
    events = page;
    complete = !ok || page.size() < pageSize;
    endResetModel();
}

bool AuditLogModel::readPage(qint64 belowId, QList<Event> *page)
{
    const QString text = filter.text.trimmed();
    QSqlQuery query;
    query.setForwardOnly(true);
    query.prepare(QString::fromLatin1(pageQuery));
    query.bindValue(QStringLiteral(":abaixo"), belowId);
    query.bindValue(QStringLiteral(":texto"), text);
    query.bindValue(QStringLiteral(":padrao"), likePattern(text));
    query.bindValue(QStringLiteral(":acoes"), actionsCaptioned(text));
    query.bindValue(QStringLiteral(":desde"), startOfDay(filter.from));
    query.bindValue(QStringLiteral(":ate"),
                    startOfDay(filter.to.isValid() ? filter.to.addDays(1) : QDate()));
    query.bindValue(QStringLiteral(":limite"), pageSize);
    if (!query.exec()) {
        const QString error = query.lastError().text();
        QMetaObject::invokeMethod(
            this, [this, error] { emit loadFailed(error); }, Qt::QueuedConnection);
        return false;
    }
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

qint64 AuditLogModel::eventId(int row) const
{
    return row >= 0 && row < events.size() ? events.at(row).id : 0;
}

int AuditLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(events.size());
}

int AuditLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= events.size() || role != Qt::DisplayRole)
        return {};
    const Event &event = events.at(index.row());
    switch (index.column()) {
    case TimeColumn:
        return event.time.toString(timeFormat);
    case OperatorColumn:
        return event.operatorLogin;
    case DeskColumn:
        return event.desk;
    case ActionColumn:
        return AuditAction::caption(event.action);
    case RecordColumn:
        return event.recordId;
    default:
        return {};
    }
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return QStringLiteral("Data/Hora");
    case OperatorColumn:
        return QStringLiteral("Operador");
    case DeskColumn:
        return QStringLiteral("Estação");
    case ActionColumn:
        return QStringLiteral("Ação");
    case RecordColumn:
        return QStringLiteral("Registro");
    default:
        return {};
    }
}

bool AuditLogModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !complete;
}

void AuditLogModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || complete || events.isEmpty())
        return;
    QList<Event> page;
    if (!readPage(events.last().id, &page)) {
        complete = true;
        return;
    }
    complete = page.size() < pageSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(events.size()), int(events.size() + page.size() - 1));
    events.append(page);
    endInsertRows();
}
