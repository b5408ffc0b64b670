// Zandrel members: the store operations on table ControleAcesso.
#include "app/MessageBox.h"
#include "mainwindow/Zandrel.h"
#include "storage/RecordId.h"
#include "storage/SqlStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

namespace {

// Every column but the photo: photos are read one at a time, when a record is shown or edited.
// The date-times come as the server's own text, under the DateStyle ISO that the session set-up
// fixes: exact whatever the server's and the desk's zones, cheap to read, and it keeps what a
// date-time type would lose (BC, fractions, infinity). The ORDER BY names the table's column, so
// the rows are sorted by the timestamp, not by its text.
const char *const selectAll = "SELECT id, nome, telefone, email, placa, modelo, "
                              "data_entrada::text AS data_entrada, "
                              "data_saida::text AS data_saida, status "
                              "FROM ControleAcesso ORDER BY ControleAcesso.data_entrada DESC";

// The date-times are bound as text and cast by the server: bound as a QDateTime, the driver
// sends an instant in the desk's zone, which the server turns into its own zone's wall clock.
// The cast is exact even for a wall-clock time that the desk's zone skips in a change to
// summer time.
const char *const insertStatement =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem) VALUES (:id, :nome, :telefone, :email, :placa, :modelo, "
    "CAST(:data_entrada AS TIMESTAMP), CAST(:data_saida AS TIMESTAMP), :status, :imagem)";

const char *const updateStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status, "
    "imagem=:imagem WHERE id=:id";

// The same without the photo: an edit that kept the stored photo leaves its bytes untouched,
// instead of a decoded and encoded again copy that loses quality on every save.
const char *const updateKeepingPhotoStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status WHERE id=:id";

const char *const deleteStatement = "DELETE FROM ControleAcesso WHERE id = :id";

// SQLSTATE of a unique violation; the only unique key of ControleAcesso is its id.
const QString uniqueViolation = QStringLiteral("23505");

// Whether the row stored under the id is exactly the record sent, photo bytes included: after
// a reconnect, a repeated insert that meets its own id finds the first one landed.
const char *const sameRowStored =
    "SELECT count(*) FROM ControleAcesso WHERE id = :id AND nome IS NOT DISTINCT FROM :nome "
    "AND telefone IS NOT DISTINCT FROM :telefone AND email IS NOT DISTINCT FROM :email "
    "AND placa IS NOT DISTINCT FROM :placa AND modelo IS NOT DISTINCT FROM :modelo "
    "AND data_entrada IS NOT DISTINCT FROM CAST(:data_entrada AS TIMESTAMP) "
    "AND data_saida IS NOT DISTINCT FROM CAST(:data_saida AS TIMESTAMP) "
    "AND status IS NOT DISTINCT FROM :status AND imagem IS NOT DISTINCT FROM :imagem";

// After a successful exec: whether the statement found a row (the id may have been deleted at
// another desk meanwhile).
bool touchedARow(SqlStatement &statement)
{
    return statement.query().numRowsAffected() > 0;
}

// Bounds the redraws of a taken id, so a table with almost every number taken still ends.
constexpr int maxIdDraws = 1000;

QString vanished(const QString &id)
{
    return QStringLiteral("O registro ") + id + QStringLiteral(" não existe mais.");
}

} // namespace

void Zandrel::loadRecords()
{
    SqlStatement select(selectAll);
    // Forward-only: the rows are read once, in order, without the driver keeping them all.
    select.setForwardOnly(true);
    QSqlQuery &query = select.query();
    QList<AccessRecord> loaded;
    bool ok = select.exec();
    QString error = select.errorText();
    if (ok) {
        const QSqlRecord columns = query.record();
        const int idCol = columns.indexOf(QStringLiteral("id"));
        const int nomeCol = columns.indexOf(QStringLiteral("nome"));
        const int telefoneCol = columns.indexOf(QStringLiteral("telefone"));
        const int emailCol = columns.indexOf(QStringLiteral("email"));
        const int placaCol = columns.indexOf(QStringLiteral("placa"));
        const int modeloCol = columns.indexOf(QStringLiteral("modelo"));
        const int entradaCol = columns.indexOf(QStringLiteral("data_entrada"));
        const int saidaCol = columns.indexOf(QStringLiteral("data_saida"));
        const int statusCol = columns.indexOf(QStringLiteral("status"));
        if (query.size() > 0)
            loaded.reserve(query.size());
        while (query.next()) {
            AccessRecord rec;
            rec.id = query.value(idCol).toString();
            rec.nome = query.value(nomeCol).toString();
            rec.telefone = query.value(telefoneCol).toString();
            rec.email = query.value(emailCol).toString();
            rec.placa = query.value(placaCol).toString();
            rec.modelo = query.value(modeloCol).toString();
            rec.data_entrada = query.value(entradaCol).toString();
            rec.data_saida = query.value(saidaCol).toString();
            rec.status = query.value(statusCol).toString();
            loaded.append(std::move(rec));
        }
        // The rows come one by one: the connection can fail after the first ones.
        ok = query.lastError().type() == QSqlError::NoError;
        if (!ok)
            error = query.lastError().text();
    }
    // No rows and no database must not look alike; the last good load stays on view.
    if (!ok) {
        showMessage(this, QStringLiteral("Erro ao Carregar"),
                    QStringLiteral("Falha ao carregar os registros do PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    accessRecords = std::move(loaded);
    refreshTable();
    if (recordsTable->rowCount() > 0)
        recordsTable->selectRow(0);
}

void Zandrel::bindRecordValues(QSqlQuery &query, const AccessRecord &record, PhotoUpdate photo)
{
    query.bindValue(QStringLiteral(":id"), record.id);
    query.bindValue(QStringLiteral(":nome"), record.nome);
    query.bindValue(QStringLiteral(":telefone"), record.telefone);
    query.bindValue(QStringLiteral(":email"), record.email);
    query.bindValue(QStringLiteral(":placa"), record.placa);
    query.bindValue(QStringLiteral(":modelo"), record.modelo);
    query.bindValue(QStringLiteral(":data_entrada"), RecordFormat::toColumn(record.data_entrada));
    query.bindValue(QStringLiteral(":data_saida"), RecordFormat::toColumn(record.data_saida));
    query.bindValue(QStringLiteral(":status"), record.status);
    if (photo == PhotoUpdate::Replace)
        query.bindValue(QStringLiteral(":imagem"), RecordFormat::encodePhoto(record.imagem));
}

namespace {

// Runs the insert of the record under `id`. A run repeated after a reconnect that meets its own
// id counts as landed when the stored row is the one sent: the first run reached the server.
bool insertLanded(SqlStatement &insert, const AccessRecord &record, const QString &id)
{
    if (insert.exec())
        return true;
    if (!insert.retried() || insert.error().nativeErrorCode() != uniqueViolation)
        return false;
    SqlStatement check(sameRowStored, [&](QSqlQuery &query) {
        Zandrel::bindRecordValues(query, record);
        query.bindValue(QStringLiteral(":id"), id);
    });
    return check.exec() && check.query().next() && check.query().value(0).toInt() == 1;
}

} // namespace

bool Zandrel::insertRecord(const AccessRecord &record)
{
    QString id = record.id;
    SqlStatement insert(insertStatement, [&](QSqlQuery &query) {
        bindRecordValues(query, record);
        query.bindValue(QStringLiteral(":id"), id);
    });
    bool stored = insertLanded(insert, record, id);

    // A drawn id can be taken by an earlier visit: draw the next one instead of failing.
    if (RecordId::isDrawn(record.id)) {
        for (int draw = 1;
             !stored && draw <= maxIdDraws && insert.error().nativeErrorCode() == uniqueViolation;
             ++draw) {
            id = RecordId::next(id);
            stored = insertLanded(insert, record, id);
        }
    }

    if (!stored) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao inserir no PostgreSQL:\n") + insert.errorText(),
                    QMessageBox::Critical);
        return false;
    }
    showMessage(this, QStringLiteral("Sucesso"), QStringLiteral("Novo cadastro salvo com sucesso!"),
                QMessageBox::Information);
    loadRecords();
    return true;
}

bool Zandrel::updateRecord(const AccessRecord &record, PhotoUpdate photo)
{
    SqlStatement update(photo == PhotoUpdate::Replace ? updateStatement
                                                      : updateKeepingPhotoStatement,
                        [&](QSqlQuery &query) { bindRecordValues(query, record, photo); });
    if (!update.exec()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.errorText(),
                    QMessageBox::Critical);
        return false;
    }
    // Run again after a reconnect, it still finds the row its first run may have changed.
    if (!touchedARow(update)) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + vanished(record.id),
                    QMessageBox::Critical);
        loadRecords();
        return false;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("Cadastro de ") + record.nome + QStringLiteral(" foi atualizado!"),
                QMessageBox::Information);
    loadRecords();
    return true;
}

void Zandrel::deleteRecord(const QString &id)
{
    // The name tells the operator which visitor the opaque id stands for.
    QString nome;
    for (const AccessRecord &rec : std::as_const(accessRecords)) {
        if (rec.id == id) {
            nome = rec.nome;
            break;
        }
    }
    const QString question = QStringLiteral("Tem certeza que deseja apagar o registro ") + id +
                             QStringLiteral(" (") + nome +
                             QStringLiteral(")?\nEssa ação não pode ser desfeita.");
    if (!askConfirmation(this, QStringLiteral("Excluir Cadastro"), question))
        return;

    SqlStatement remove(deleteStatement,
                        [&](QSqlQuery &query) { query.bindValue(QStringLiteral(":id"), id); });
    if (!remove.exec()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + remove.errorText(),
                    QMessageBox::Critical);
        return;
    }
    // Run again after a reconnect, it finds no row when its first run deleted it: the record is
    // gone as asked.
    if (!touchedARow(remove) && !remove.retried()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + vanished(id),
                    QMessageBox::Critical);
        loadRecords();
        return;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("O registro foi excluído do sistema."), QMessageBox::Information);
    loadRecords();
}
