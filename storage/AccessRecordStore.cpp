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
// The server writes the date-times in the record's text form: the driver's conversion through a
// local QDateTime costs more than all the rest of a load. The ORDER BY names the table's column,
// so the rows are sorted by the timestamp, not by its text.
const char *const selectAll = "SELECT id, nome, telefone, email, placa, modelo, "
                              "to_char(data_entrada, 'YYYY-MM-DD HH24:MI:SS') AS data_entrada, "
                              "to_char(data_saida, 'YYYY-MM-DD HH24:MI:SS') AS data_saida, status "
                              "FROM ControleAcesso ORDER BY ControleAcesso.data_entrada DESC";

const char *const insertStatement =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem) VALUES (:id, :nome, :telefone, :email, :placa, :modelo, "
    ":data_entrada, :data_saida, :status, :imagem)";

const char *const updateStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=:data_entrada, data_saida=:data_saida, status=:status, "
    "imagem=:imagem WHERE id=:id";

const char *const deleteStatement = "DELETE FROM ControleAcesso WHERE id = :id";

// SQLSTATE of a unique violation; the only unique key of ControleAcesso is its id.
const QString uniqueViolation = QStringLiteral("23505");

// Whether the row stored under the id is exactly the record sent, photo bytes included: after
// a reconnect, a repeated insert that meets its own id finds the first one landed.
const char *const sameRowStored =
    "SELECT count(*) FROM ControleAcesso WHERE id = :id AND nome IS NOT DISTINCT FROM :nome "
    "AND telefone IS NOT DISTINCT FROM :telefone AND email IS NOT DISTINCT FROM :email "
    "AND placa IS NOT DISTINCT FROM :placa AND modelo IS NOT DISTINCT FROM :modelo "
    "AND data_entrada IS NOT DISTINCT FROM :data_entrada "
    "AND data_saida IS NOT DISTINCT FROM :data_saida AND status IS NOT DISTINCT FROM :status "
    "AND imagem IS NOT DISTINCT FROM :imagem";

// Bounds the redraws of a taken id, so a table with almost every number taken still ends.
constexpr int maxIdDraws = 1000;

} // namespace

void Zandrel::loadRecords()
{
    accessRecords.clear();
    SqlStatement select(selectAll);
    // Forward-only: the rows are read once, in order, without the driver keeping them all.
    select.setForwardOnly(true);
    if (select.exec()) {
        QSqlQuery &query = select.query();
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
            accessRecords.reserve(query.size());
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
            accessRecords.append(std::move(rec));
        }
    }
    refreshTable();
    if (recordsTable->rowCount() > 0)
        recordsTable->selectRow(0);
}

void Zandrel::bindRecordValues(QSqlQuery &query, const AccessRecord &record)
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

bool Zandrel::updateRecord(const AccessRecord &record)
{
    SqlStatement update(updateStatement,
                        [&](QSqlQuery &query) { bindRecordValues(query, record); });
    if (!update.exec()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.errorText(),
                    QMessageBox::Critical);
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
    const QString question = QStringLiteral("Tem certeza que deseja apagar o registro ") + id +
                             QStringLiteral("?\nEssa ação não pode ser desfeita.");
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
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("O registro foi excluído do sistema."), QMessageBox::Information);
    loadRecords();
}
