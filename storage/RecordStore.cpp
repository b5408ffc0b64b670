#include "storage/RecordStore.h"

#include "audit/Audit.h"
#include "audit/AuditedWrite.h"
#include "database/PreparedStatement.h"
#include "database/SqlStatement.h"
#include "storage/DepartureStore.h"
#include "storage/RecordAudit.h"
#include "storage/RecordColumns.h"
#include "storage/RecordInsertion.h"
#include "storage/RecordLoader.h"
#include "storage/StoredRecord.h"
#include "storage/VisitStatus.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The date-times are cast by the server (RecordBinding.h). The cast is exact even for a wall-clock
// time that the desk's zone skips in a change to summer time. An update returns the row as stored
// and its entry time before, which finds the record in the sorted list without a walk; no row when
// the id is gone. The writes' statements are kept prepared (PreparedStatement); what they return is
// text, which a change of a column's length does not change, as a kept statement requires.
// The authorisation a visit used stays as registered: a correction is no second use of it.
#define ZANDREL_VISIT_SET                                                                          \
    "documento=:documento, unidade=CAST(:unidade AS INTEGER), autorizado_por=:autorizado_por"
const char *const updateName = "zandrel_update";
const char *const updateStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status, imagem=:imagem, " ZANDREL_VISIT_SET
    " "
    "FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso WHERE id = :id) AS anterior "
    "WHERE id=:id AND (CAST(:versao AS text) IS NULL OR ControleAcesso.xmin::text = :versao) "
    "RETURNING " ZANDREL_RECORD_COLUMNS ", anterior.entrada AS entrada_anterior";

// The same without the photo: an edit that kept the stored photo leaves its bytes untouched,
// instead of a decoded and encoded again copy that loses quality on every save.
const char *const updateKeepingPhotoName = "zandrel_update_keeping_photo";
const char *const updateKeepingPhotoStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status, " ZANDREL_VISIT_SET " "
    "FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso WHERE id = :id) AS anterior "
    "WHERE id=:id AND (CAST(:versao AS text) IS NULL OR ControleAcesso.xmin::text = :versao) "
    "RETURNING " ZANDREL_RECORD_COLUMNS ", anterior.entrada AS entrada_anterior";

#undef ZANDREL_VISIT_SET

// The row as it was, for the audit trail, locked until the write's transaction ends so that no
// other desk changes it in between; no row when the id is gone. The server digests the photo,
// which then never travels for the trail.
const char *const rowBeforeName = "zandrel_row_before";
const char *const rowBeforeStatement =
    "SELECT " ZANDREL_RECORD_COLUMNS
    ", CASE WHEN octet_length(imagem) > 0 THEN encode(sha256(imagem), 'hex') END AS imagem_sha256 "
    "FROM ControleAcesso WHERE id = :id FOR UPDATE";

// The row as stored now and its version: tells a record changed elsewhere from one gone.
const char *const selectCurrentStatement =
    "SELECT " ZANDREL_RECORD_COLUMNS ", xmin::text AS versao FROM ControleAcesso "
    "WHERE id = :id";

// The entry time finds the record in the sorted list without a walk; no row when the id is gone.
const char *const deleteName = "zandrel_delete";
const char *const deleteStatement =
    "DELETE FROM ControleAcesso WHERE id = :id RETURNING data_entrada::text AS data_entrada";

// An administrator's release of a restriction, for the insert's transaction: the server's check
// lets that visitor in (RestrictionsSchema).
const char *const setRelease = "SELECT set_config('zandrel.liberacao', :id, true)";
// SQLSTATE of an insert refused for a restriction in force.
const QString restrictedState = QStringLiteral("ZE010");

// Rights follow the account at once: an administrator demoted or deactivated at another desk
// edits and deletes no more, and the account row stays as it is until this write commits.
const char *const stillAdministratorName = "zandrel_still_administrator";
const char *const stillAdministratorStatement =
    "SELECT 1 FROM Usuarios WHERE login = :login AND perfil = 'admin' AND ativo FOR SHARE";

// After an update with a version found the row holding another one: the version becomes the
// current one, so that saving the same form again is a deliberate overwrite. False when the
// record is gone meanwhile.
bool takeCurrentVersion(const QString &id, QString *version)
{
    SqlStatement select(selectCurrentStatement,
                        [&](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!select.exec() || !select.query().next())
        return false;
    *version = select.query().value(QStringLiteral("versao")).toString();
    return true;
}

QString vanished(const QString &id)
{
    return QStringLiteral("O registro ") + id + QStringLiteral(" não existe mais.");
}

// The row with the id as it is, locked; found false when there is none.
bool readRowBefore(QSqlDatabase &db, const QString &id, QJsonObject *row, bool *found,
                   QSqlError *error)
{
    PreparedStatement select(rowBeforeName, rowBeforeStatement);
    select.bindValue(QStringLiteral(":id"), id);
    if (!select.exec(db, false, error))
        return false;
    *found = select.rows() > 0;
    if (*found)
        *row = RecordAudit::valuesWithDigest(storedRecord(select), select.text(0, "imagem_sha256"));
    return true;
}

bool stillAdministrator(QSqlDatabase &db, const QString &login, bool *allowed, QSqlError *error)
{
    PreparedStatement select(stillAdministratorName, stillAdministratorStatement);
    select.bindValue(QStringLiteral(":login"), login);
    if (!select.exec(db, false, error))
        return false;
    *allowed = select.rows() > 0;
    return true;
}

RecordStore::Write notAllowed()
{
    RecordStore::Write write;
    write.title = QStringLiteral("Acesso Negado");
    write.message = QStringLiteral("Sua conta não tem mais permissão para alterar ou excluir "
                                   "registros. Nada foi gravado.");
    write.notice = Notice::Critical;
    return write;
}

bool appendEvent(QSqlDatabase &db, const AuditEvent &event, QSqlError *error)
{
    QString text;
    if (Audit::append(db, event, &text))
        return true;
    *error = QSqlError(QString(), text, QSqlError::StatementError);
    return false;
}

// The outcome of a write that stored what it should.
RecordStore::Write succeeded(RecordStore::Write write, const QString &message)
{
    write.ok = true;
    write.title = QStringLiteral("Sucesso");
    write.message = message;
    write.notice = Notice::Information;
    return write;
}

// The outcome of a write that failed, under the title it was given; reload when the list must be
// read again.
RecordStore::Write failed(RecordStore::Write write, const QString &message, bool reload)
{
    write.message = message;
    write.reload = reload;
    return write;
}

RecordStore::Write writeTitled(const QString &failureTitle)
{
    RecordStore::Write write;
    write.title = failureTitle;
    write.notice = Notice::Critical;
    return write;
}

} // namespace

namespace RecordStore {

bool load(QList<AccessRecord> *records, QString *error)
{
    // Through the same guard and reconnect as a statement.
    SqlStatement load([records](QSqlError *failure) {
        QString text;
        if (RecordLoader::fetchAll(records, &text))
            return true;
        *failure = QSqlError(QString(), text, QSqlError::StatementError);
        return false;
    });
    if (load.exec())
        return true;
    *error = load.errorText();
    return false;
}

Write insert(const AccessRecord &record, const QString &login, const QUuid &key,
             const QString &departing, const QString &exitTime, const Release &release)
{
    Write write = writeTitled(QStringLiteral("Erro ao Salvar"));
    QString error;
    bool uncertain = false;
    DepartureStore::Step departure;
    const RecordInsertion::Before before = [&](QSqlDatabase &db, QSqlError *failure) {
        // The release holds for this transaction only.
        if (release.restriction != 0) {
            QSqlQuery set(db);
            set.prepare(QString::fromLatin1(setRelease));
            set.bindValue(QStringLiteral(":id"), QString::number(release.restriction));
            if (!set.exec()) {
                *failure = set.lastError();
                return false;
            }
        }
        if (departing.isEmpty())
            return true;
        departure = DepartureStore::Step();
        return DepartureStore::departIn(db, login, departing, exitTime, &departure, failure);
    };
    const QJsonObject released =
        release.restriction == 0
            ? QJsonObject()
            : QJsonObject{{QStringLiteral("liberacao"),
                           QJsonObject{{QStringLiteral("restricao"), release.restriction},
                                       {QStringLiteral("motivo"), release.reason}}}};
    QString state;
    // The table shows what the server holds, whatever became of the commit.
    if (!RecordInsertion::insert(record, login, &write.stored, &error, &uncertain, &write.photo,
                                 key, before, released, &state)) {
        if (state == restrictedState) {
            write.restricted = true;
            write.title = QStringLiteral("Entrada Restrita");
            // The server's own words, the band's: the line of the message alone.
            const qsizetype from = error.indexOf(QStringLiteral("⛔"));
            write.message = from < 0 ? error : error.mid(from).section(u'\n', 0, 0).trimmed();
            write.notice = Notice::Warning;
            return write;
        }
        return failed(write, QStringLiteral("Falha ao inserir no PostgreSQL:\n") + error,
                      uncertain);
    }
    if (departure.found && departure.open)
        write.departed = departure.stored;
    // The visit let out meanwhile elsewhere, or a run of before a reconnect: the list reads it.
    if (!departing.isEmpty() && !write.departed)
        write.reload = true;
    return succeeded(write, record.status == VisitStatus::denied
                                ? QStringLiteral("Tentativa de entrada negada registrada.")
                                : QStringLiteral("Novo cadastro salvo com sucesso!"));
}

Write update(const AccessRecord &record, PhotoUpdate photo, QString *version, const QString &login)
{
    Write write = writeTitled(QStringLiteral("Erro ao Atualizar"));
    // Encoded once: the digest in the trail is of the very bytes stored.
    const QByteArray jpeg =
        photo == PhotoUpdate::Replace ? RecordFormat::encodePhoto(record.imagem) : QByteArray();
    bool found = false;
    // The row is there but holds another version than the one the dialog opened.
    bool changedElsewhere = false;
    bool allowed = false;
    AuditedWrite update([&](QSqlDatabase &db, QSqlError *error) {
        if (!stillAdministrator(db, login, &allowed, error))
            return false;
        if (!allowed)
            return true;
        QJsonObject before;
        if (!readRowBefore(db, record.id, &before, &found, error))
            return false;
        if (!found)
            return true;
        const bool replace = photo == PhotoUpdate::Replace;
        PreparedStatement query(replace ? updateName : updateKeepingPhotoName,
                                replace ? updateStatement : updateKeepingPhotoStatement);
        bindRecordFields(query, record, PhotoUpdate::Keep);
        if (replace)
            query.bindValue(QStringLiteral(":imagem"), jpeg);
        query.bindValue(QStringLiteral(":versao"),
                        version ? QVariant(*version) : QVariant(QMetaType::fromType<QString>()));
        if (!query.exec(db, false, error))
            return false;
        // Locked above, the row is there: no row back means its version has moved on.
        changedElsewhere = query.rows() == 0;
        if (changedElsewhere)
            return true;
        write.stored = storedRecord(query);
        write.oldEntry = query.text(0, "entrada_anterior");
        QJsonObject after = RecordAudit::values(write.stored, jpeg);
        // Kept, the stored bytes are the ones read before.
        if (photo == PhotoUpdate::Keep)
            after.insert(QStringLiteral("imagem"), before.value(QStringLiteral("imagem")));
        return appendEvent(db, RecordAudit::updated(login, before, after), error);
    });
    if (!update.exec())
        return failed(write,
                      QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.errorText(),
                      update.uncertain());
    if (!allowed)
        return notAllowed();
    // The whole transaction runs again only when its first run stored nothing, so a refused
    // version is another desk's change, never this desk's own first run.
    if (found && changedElsewhere) {
        if (version && takeCurrentVersion(record.id, version))
            return failed(write,
                          QStringLiteral("Este cadastro foi alterado em outra estação depois que "
                                         "você o abriu.\nA lista foi recarregada; confira os "
                                         "dados e salve de novo."),
                          true);
        found = false;
    }
    // None when the record was deleted at another desk meanwhile.
    if (!found)
        return failed(write,
                      QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + vanished(record.id),
                      true);
    write.photo = jpeg;
    return succeeded(write, QStringLiteral("Cadastro de ") + record.nome +
                                QStringLiteral(" foi atualizado!"));
}

Write remove(const QString &id, const QString &login)
{
    Write write = writeTitled(QStringLiteral("Erro ao Excluir"));
    bool found = false;
    bool allowed = false;
    AuditedWrite remove([&](QSqlDatabase &db, QSqlError *error) {
        if (!stillAdministrator(db, login, &allowed, error))
            return false;
        if (!allowed)
            return true;
        QJsonObject before;
        if (!readRowBefore(db, id, &before, &found, error))
            return false;
        if (!found)
            return true;
        PreparedStatement query(deleteName, deleteStatement);
        query.bindValue(QStringLiteral(":id"), id);
        if (!query.exec(db, false, error))
            return false;
        found = query.rows() > 0;
        if (!found)
            return true;
        write.oldEntry = query.text(0, "data_entrada");
        return appendEvent(db, RecordAudit::deleted(login, before), error);
    });
    if (!remove.exec())
        return failed(write,
                      QStringLiteral("Falha ao apagar do PostgreSQL:\n") + remove.errorText(),
                      remove.uncertain());
    if (!allowed)
        return notAllowed();
    // A transaction run again stored nothing the first time: no row means another desk
    // deleted it.
    if (!found)
        return failed(write, QStringLiteral("Falha ao apagar do PostgreSQL:\n") + vanished(id),
                      true);
    return succeeded(write, QStringLiteral("O registro foi excluído do sistema."));
}

} // namespace RecordStore
