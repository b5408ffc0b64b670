// Zandrel members: the store operations on table ControleAcesso. The records store does the work
// and returns its outcome; these members tell the operator and change the list.
#include "app/MessageBox.h"
#include "database/PreparedStatement.h"
#include "mainwindow/DeskClock.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/Zandrel.h"
#include "storage/RecordOrder.h"
#include "storage/RecordPhoto.h"
#include "storage/RecordStore.h"

#include <QLabel>
#include <QSqlQuery>

void Zandrel::loadRecords()
{
    QList<AccessRecord> records;
    QString error;
    // No rows and no database must not look alike; the last good load stays on view.
    if (!RecordStore::load(&records, &error)) {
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
    bindRecordFields(query, record, photo);
}

void Zandrel::bindRecordValues(PreparedStatement &statement, const AccessRecord &record,
                               PhotoUpdate photo)
{
    bindRecordFields(statement, record, photo);
}

QSize Zandrel::photoSizeIfNewest(const AccessRecord &stored) const
{
    const bool newest = recordList->records().isEmpty() ||
                        recordList->records().first().id == stored.id ||
                        !RecordOrder::before(recordList->records().first(), stored);
    return newest ? photoLabel->size() : QSize();
}

bool Zandrel::reportFailedWrite(const RecordStore::Write &write)
{
    showMessage(this, write.title, write.message, write.notice);
    if (write.reload)
        loadRecords();
    return false;
}

bool Zandrel::insertRecord(const AccessRecord &record)
{
    return insertRecord(record, QUuid::createUuid());
}

bool Zandrel::insertRecord(const AccessRecord &record, const QUuid &key, const QString &departing)
{
    const QString exitTime =
        departing.isEmpty() ? QString() : DeskClock::now().toString(RecordFormat::dateTimeFormat);
    const RecordStore::Write write =
        RecordStore::insert(record, currentUser.login, key, departing, exitTime);
    if (!write.ok)
        return reportFailedWrite(write);
    JustStoredPhoto storedPhoto(write.stored.id, write.photo, photoSizeIfNewest(write.stored));
    showMessage(this, write.title, write.message, write.notice);
    storedPhoto.serve();
    if (write.reload) {
        loadRecords();
        return true;
    }
    showNewestAfter(write.stored.id, [&] {
        if (write.departed)
            recordList->update(*write.departed, write.departed->data_entrada);
        recordList->insert(write.stored);
    });
    return true;
}

bool Zandrel::updateRecord(const AccessRecord &record, PhotoUpdate photo, QString *version)
{
    const RecordStore::Write write = RecordStore::update(record, photo, version, currentUser.login);
    if (!write.ok)
        return reportFailedWrite(write);
    JustStoredPhoto storedPhoto(write.stored.id, write.photo, photoSizeIfNewest(write.stored));
    showMessage(this, write.title, write.message, write.notice);
    // A transaction run again stored nothing the first time, so the entry it read is the one
    // the list holds.
    storedPhoto.serve();
    showNewestAfter(write.stored.id, [&] { recordList->update(write.stored, write.oldEntry); });
    return true;
}

void Zandrel::deleteRecord(const QString &id, const QString &listedEntry)
{
    // The name tells the operator which visitor the opaque id stands for.
    const int row = recordList->rowOf(id, listedEntry);
    const QString nome = row >= 0 ? recordList->records().at(row).nome : QString();
    const QString question = QStringLiteral("Tem certeza que deseja apagar o registro ") + id +
                             QStringLiteral(" (") + nome +
                             QStringLiteral(")?\nEssa ação não pode ser desfeita.");
    if (!askConfirmation(this, QStringLiteral("Excluir Cadastro"), question))
        return;

    const RecordStore::Write write = RecordStore::remove(id, currentUser.login);
    if (!write.ok) {
        reportFailedWrite(write);
        return;
    }
    showMessage(this, write.title, write.message, write.notice);
    showNewestAfter(id, [&] { recordList->remove(id, write.oldEntry); });
}
