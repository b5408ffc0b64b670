// Zandrel members: the store operations on table ControleAcesso.
#include "app/MessageBox.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/Zandrel.h"
#include "storage/RecordInsertion.h"
#include "storage/RecordLoader.h"
#include "storage/StoredRecord.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Returns the row as stored and its entry time before, which finds the record in the sorted
// list without a walk.
const char *const updateStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=:data_entrada, data_saida=:data_saida, status=:status, "
    "imagem=:imagem FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso "
    "WHERE id = :id) AS anterior WHERE id=:id "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, anterior.entrada AS entrada_anterior";

// The entry time finds the record in the sorted list without a walk.
const char *const deleteStatement =
    "DELETE FROM ControleAcesso WHERE id = :id RETURNING data_entrada::text AS data_entrada";

// A prepared write. Qt's driver reports a statement that the server refused to prepare with a
// meaningless error of its own at execution; the server's error from preparing is the real one.
class Statement {
public:
    explicit Statement(const char *sql)
    {
        prepared = query.prepare(QString::fromLatin1(sql));
        if (!prepared)
            prepareError = query.lastError();
    }

    bool exec() { return prepared && query.exec(); }
    QSqlError error() const { return prepared ? query.lastError() : prepareError; }

    QSqlQuery query;

private:
    bool prepared = false;
    QSqlError prepareError;
};

} // namespace

void Zandrel::loadRecords()
{
    QList<AccessRecord> records;
    QString error;
    // A load that fails is silent and leaves the list empty.
    RecordLoader::fetchAll(&records, &error);
    recordList->replaceAll(std::move(records));
    showNewest();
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

bool Zandrel::insertRecord(const AccessRecord &record)
{
    AccessRecord stored;
    QSqlError error;
    if (!RecordInsertion::insert(record, &stored, &error)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao inserir no PostgreSQL:\n") + error.text(),
                    QMessageBox::Critical);
        return false;
    }
    showMessage(this, QStringLiteral("Sucesso"), QStringLiteral("Novo cadastro salvo com sucesso!"),
                QMessageBox::Information);
    recordList->insert(stored);
    showNewest();
    return true;
}

bool Zandrel::updateRecord(const AccessRecord &record)
{
    Statement update(updateStatement);
    bindRecordValues(update.query, record);
    if (!update.exec()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.error().text(),
                    QMessageBox::Critical);
        return false;
    }
    // The row as stored; none when the record was gone meanwhile.
    const bool found = update.query.next();
    const AccessRecord stored = found ? storedRecord(update.query) : AccessRecord();
    const QString oldEntry =
        found ? update.query.value(QStringLiteral("entrada_anterior")).toString() : QString();
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("Cadastro de ") + record.nome + QStringLiteral(" foi atualizado!"),
                QMessageBox::Information);
    if (!found) {
        loadRecords();
        return true;
    }
    recordList->update(stored, oldEntry);
    showNewest();
    return true;
}

void Zandrel::deleteRecord(const QString &id)
{
    const QString question = QStringLiteral("Tem certeza que deseja apagar o registro ") + id +
                             QStringLiteral("?\nEssa ação não pode ser desfeita.");
    if (!askConfirmation(this, QStringLiteral("Excluir Cadastro"), question))
        return;

    Statement remove(deleteStatement);
    remove.query.bindValue(QStringLiteral(":id"), id);
    if (!remove.exec()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + remove.error().text(),
                    QMessageBox::Critical);
        return;
    }
    const bool found = remove.query.next();
    const QString entry = found ? remove.query.value(0).toString() : QString();
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("O registro foi excluído do sistema."), QMessageBox::Information);
    if (!found) {
        loadRecords();
        return;
    }
    recordList->remove(id, entry);
    showNewest();
}
