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

// The date-times are bound as text and cast by the server: bound as a QDateTime, the driver
// sends an instant in the desk's zone, which the server turns into its own zone's wall clock.
// The cast is exact even for a wall-clock time that the desk's zone skips in a change to
// summer time. An update returns the row as stored and its entry time before, which finds the
// record in the sorted list without a walk; no row when the id is gone.
const char *const updateStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status, imagem=:imagem "
    "FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso WHERE id = :id) AS anterior "
    "WHERE id=:id "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, anterior.entrada AS entrada_anterior";

// The same without the photo: an edit that kept the stored photo leaves its bytes untouched,
// instead of a decoded and encoded again copy that loses quality on every save.
const char *const updateKeepingPhotoStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status "
    "FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso WHERE id = :id) AS anterior "
    "WHERE id=:id "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, anterior.entrada AS entrada_anterior";

// The entry time finds the record in the sorted list without a walk; no row when the id is gone.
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

QString vanished(const QString &id)
{
    return QStringLiteral("O registro ") + id + QStringLiteral(" não existe mais.");
}

} // namespace

void Zandrel::loadRecords()
{
    QList<AccessRecord> records;
    QString error;
    // No rows and no database must not look alike; the last good load stays on view.
    if (!RecordLoader::fetchAll(&records, &error)) {
        showMessage(this, QStringLiteral("Erro ao Carregar"),
                    QStringLiteral("Falha ao carregar os registros do PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    recordList->replaceAll(std::move(records));
    showNewest();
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

bool Zandrel::updateRecord(const AccessRecord &record, PhotoUpdate photo)
{
    Statement update(photo == PhotoUpdate::Replace ? updateStatement : updateKeepingPhotoStatement);
    bindRecordValues(update.query, record, photo);
    if (!update.exec()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.error().text(),
                    QMessageBox::Critical);
        return false;
    }
    // The row as stored; none when the record was deleted at another desk meanwhile.
    if (!update.query.next()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + vanished(record.id),
                    QMessageBox::Critical);
        loadRecords();
        return false;
    }
    const AccessRecord stored = storedRecord(update.query);
    const QString oldEntry = update.query.value(QStringLiteral("entrada_anterior")).toString();
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("Cadastro de ") + record.nome + QStringLiteral(" foi atualizado!"),
                QMessageBox::Information);
    recordList->update(stored, oldEntry);
    showNewest();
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

    Statement remove(deleteStatement);
    remove.query.bindValue(QStringLiteral(":id"), id);
    if (!remove.exec()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + remove.error().text(),
                    QMessageBox::Critical);
        return;
    }
    if (!remove.query.next()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + vanished(id),
                    QMessageBox::Critical);
        loadRecords();
        return;
    }
    const QString entry = remove.query.value(0).toString();
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("O registro foi excluído do sistema."), QMessageBox::Information);
    recordList->remove(id, entry);
    showNewest();
}
