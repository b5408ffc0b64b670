// Zandrel members: the store operations on table ControleAcesso. The records store does the work
// and returns its outcome; these members tell the operator and change the list.
#include "app/MessageBox.h"
#include "database/PreparedStatement.h"
#include "mainwindow/DeskClock.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/Zandrel.h"

#include "pass/ui/PassButton.h"
#include "storage/RecordOrder.h"
#include "storage/RecordPhoto.h"
#include "storage/RecordStore.h"
#include "storage/VisitStatus.h"

#include <QEventLoop>
#include <QLabel>
#include <QSqlQuery>

void Zandrel::loadRecords()
{
    holdWrites(true);
    recordsLoad->start(firstLoad ? RecordsLoad::firstScreenRows : 0);
}

void Zandrel::waitForLoad()
{
    // The window goes on answering meanwhile; its writes wait for the load (holdWrites).
    QEventLoop wait;
    connect(this, &Zandrel::loadEnded, &wait, [this, &wait] {
        if (!isLoading())
            wait.quit();
    });
    if (isLoading())
        wait.exec();
}

bool Zandrel::isLoading() const
{
    return recordsLoad && recordsLoad->running();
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
    // The list is read while the operator reads the box; the form that may open again after it
    // shows the data that list holds.
    if (write.reload)
        loadRecords();
    showMessage(this, write.title, write.message, write.notice);
    if (write.reload)
        waitForLoad();
    return false;
}

bool Zandrel::insertRecord(const AccessRecord &record)
{
    return insertRecord(record, QUuid::createUuid());
}

bool Zandrel::insertRecord(const AccessRecord &record, const QUuid &key, const QString &departing,
                           const RecordStore::Release &release)
{
    const QString exitTime =
        departing.isEmpty() ? QString() : DeskClock::now().toString(RecordFormat::dateTimeFormat);
    const RecordStore::Write write =
        RecordStore::insert(record, currentUser.login, key, departing, exitTime, release);
    if (!write.ok)
        return reportFailedWrite(write);
    JustStoredPhoto storedPhoto(write.stored.id, write.photo, photoSizeIfNewest(write.stored));
    // The visitor's pass is offered beside the success; a denied attempt has none.
    bool printPass = false;
    if (write.stored.status == VisitStatus::denied)
        showMessage(this, write.title, write.message, write.notice);
    else
        printPass = showMessageOffering(this, write.title, write.message, write.notice,
                                        QStringLiteral("🖨️ Imprimir Crachá"));
    storedPhoto.serve();
    if (write.reload)
        loadRecords();
    else
        showNewestAfter(write.stored.id, [&] {
            if (write.departed)
                recordList->update(*write.departed, write.departed->data_entrada);
            recordList->insert(write.stored);
        });
    if (printPass)
        passButton->openFor(write.stored);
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
