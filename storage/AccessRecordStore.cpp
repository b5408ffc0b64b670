// Zandrel members: the store operations on table ControleAcesso.
#include "app/MessageBox.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/Zandrel.h"
#include "storage/RecordInsertion.h"
#include "storage/RecordLoader.h"
#include "storage/SqlStatement.h"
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
    "WHERE id=:id AND (CAST(:versao AS text) IS NULL OR ControleAcesso.xmin::text = :versao) "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, anterior.entrada AS entrada_anterior";

// The same without the photo: an edit that kept the stored photo leaves its bytes untouched,
// instead of a decoded and encoded again copy that loses quality on every save.
const char *const updateKeepingPhotoStatement =
    "UPDATE ControleAcesso SET nome=:nome, telefone=:telefone, email=:email, placa=:placa, "
    "modelo=:modelo, data_entrada=CAST(:data_entrada AS TIMESTAMP), "
    "data_saida=CAST(:data_saida AS TIMESTAMP), status=:status "
    "FROM (SELECT data_entrada::text AS entrada FROM ControleAcesso WHERE id = :id) AS anterior "
    "WHERE id=:id AND (CAST(:versao AS text) IS NULL OR ControleAcesso.xmin::text = :versao) "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, anterior.entrada AS entrada_anterior";

// The row as stored now and its version: tells a record changed elsewhere from one gone.
const char *const selectCurrentStatement =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status, xmin::text AS versao FROM ControleAcesso "
    "WHERE id = :id";

// The entry time finds the record in the sorted list without a walk; no row when the id is gone.
const char *const deleteStatement =
    "DELETE FROM ControleAcesso WHERE id = :id RETURNING data_entrada::text AS data_entrada";

// Whether the stored row holds what an update sent: its photo aside, which is not compared.
bool holds(const AccessRecord &stored, const AccessRecord &sent)
{
    return stored.nome == sent.nome && stored.telefone == sent.telefone &&
           stored.email == sent.email && stored.placa == sent.placa &&
           stored.modelo == sent.modelo &&
           stored.data_entrada == RecordFormat::toColumn(sent.data_entrada).toString() &&
           stored.data_saida == RecordFormat::toColumn(sent.data_saida).toString() &&
           stored.status == sent.status;
}

enum class Outcome { Gone, Landed, Changed };

// After an update with a version found no row: whether the record is gone, holds what was sent
// (a run again after a reconnect whose first run landed) or was changed by another client. The
// version becomes the current one.
Outcome afterRefusal(const AccessRecord &record, bool retried, QString *version)
{
    SqlStatement select(selectCurrentStatement, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":id"), record.id);
    });
    if (!select.exec() || !select.query().next())
        return Outcome::Gone;
    *version = select.query().value(QStringLiteral("versao")).toString();
    return retried && holds(storedRecord(select.query()), record) ? Outcome::Landed
                                                                  : Outcome::Changed;
}

QString vanished(const QString &id)
{
    return QStringLiteral("O registro ") + id + QStringLiteral(" não existe mais.");
}

} // namespace

void Zandrel::loadRecords()
{
    QList<AccessRecord> records;
    // Through the same guard and reconnect as a statement.
    SqlStatement load([&records](QSqlError *error) {
        QString text;
        if (RecordLoader::fetchAll(&records, &text))
            return true;
        *error = QSqlError(QString(), text, QSqlError::StatementError);
        return false;
    });
    const bool ok = load.exec();
    const QString error = load.errorText();
    // No rows and no database must not look alike; the last good load stays on view.
    if (!ok) {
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
    QString error;
    if (!RecordInsertion::insert(record, &stored, &error)) {
        showMessage(this, QStringLiteral("Erro ao Salvar"),
                    QStringLiteral("Falha ao inserir no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return false;
    }
    showMessage(this, QStringLiteral("Sucesso"), QStringLiteral("Novo cadastro salvo com sucesso!"),
                QMessageBox::Information);
    recordList->insert(stored);
    showNewest();
    return true;
}

bool Zandrel::updateRecord(const AccessRecord &record, PhotoUpdate photo, QString *version)
{
    SqlStatement update(photo == PhotoUpdate::Replace ? updateStatement
                                                      : updateKeepingPhotoStatement,
                        [&](QSqlQuery &query) {
                            bindRecordValues(query, record, photo);
                            query.bindValue(QStringLiteral(":versao"),
                                            version ? QVariant(*version)
                                                    : QVariant(QMetaType::fromType<QString>()));
                        });
    if (!update.exec()) {
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + update.errorText(),
                    QMessageBox::Critical);
        return false;
    }
    // The row as stored; none when the record was deleted at another desk meanwhile, or, with a
    // version, changed there. Run again after a reconnect, without a version it still finds the
    // row its first run may have changed; with one, the row is compared with what was sent.
    if (!update.query().next()) {
        const Outcome outcome =
            version ? afterRefusal(record, update.retried(), version) : Outcome::Gone;
        if (outcome == Outcome::Landed) {
            showMessage(this, QStringLiteral("Sucesso"),
                        QStringLiteral("Cadastro de ") + record.nome +
                            QStringLiteral(" foi atualizado!"),
                        QMessageBox::Information);
            loadRecords();
            return true;
        }
        if (outcome == Outcome::Changed) {
            showMessage(this, QStringLiteral("Erro ao Atualizar"),
                        QStringLiteral("Este cadastro foi alterado em outra estação depois que "
                                       "você o abriu.\nA lista foi recarregada; confira os dados "
                                       "e salve de novo."),
                        QMessageBox::Critical);
            loadRecords();
            return false;
        }
        showMessage(this, QStringLiteral("Erro ao Atualizar"),
                    QStringLiteral("Falha ao atualizar no PostgreSQL:\n") + vanished(record.id),
                    QMessageBox::Critical);
        loadRecords();
        return false;
    }
    const AccessRecord stored = storedRecord(update.query());
    const QString oldEntry = update.query().value(QStringLiteral("entrada_anterior")).toString();
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("Cadastro de ") + record.nome + QStringLiteral(" foi atualizado!"),
                QMessageBox::Information);
    // Run again, it read as the entry before the one its first run may have stored already.
    if (update.retried()) {
        loadRecords();
        return true;
    }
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
    const bool found = remove.query().next();
    if (!found && !remove.retried()) {
        showMessage(this, QStringLiteral("Erro ao Excluir"),
                    QStringLiteral("Falha ao apagar do PostgreSQL:\n") + vanished(id),
                    QMessageBox::Critical);
        loadRecords();
        return;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                QStringLiteral("O registro foi excluído do sistema."), QMessageBox::Information);
    if (!found) {
        loadRecords();
        return;
    }
    recordList->remove(id, remove.query().value(0).toString());
    showNewest();
}
