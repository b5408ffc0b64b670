// Zandrel members: the flows that run the registration dialog.
#include "app/MessageBox.h"
#include "mainwindow/LiveRecords.h"
#include "mainwindow/PassDeparture.h"
#include "mainwindow/RecordListEditor.h"
#include "mainwindow/Zandrel.h"
#include "pass/ui/PassReaderDialog.h"
#include "registration/OpenVisitQuestion.h"
#include "registration/RegistrationDialog.h"
#include "restrictions/RestrictionStore.h"
#include "storage/RecordPhoto.h"
#include "storage/VisitStatus.h"
#include "sync/RecordChanges.h"

#include <QUuid>

namespace {

// The live picture comes shrunk on frameReady; the photo is taken from the camera at its full
// resolution when the operator captures. The preview waits while the camera is opening and
// says so when it turns out unavailable, also while the dialog is open.
void feedCamera(Zandrel *window, RegistrationDialog &dialog)
{
    const CameraLink camera = window->cameraLink();
    camera.subscribe(
        &dialog, [&dialog](const QImage &frame) { dialog.updateLiveFeed(frame); },
        [&dialog](bool available) { dialog.setCameraAvailable(available); });
    dialog.setPhotoSource(camera.photo);
}

// Runs the dialog until the store accepts what it assembled or the operator gives up. After a
// failed save the same dialog comes back as it was, so nothing typed or captured is lost.
template <typename Store>
void runUntilStored(RegistrationDialog &dialog, Store store)
{
    while (dialog.exec() == QDialog::Accepted) {
        if (store(dialog.getRecord()))
            return;
    }
}

} // namespace

void Zandrel::openNewRecordDialog(const std::optional<ExpectedStore::Authorisation> &from)
{
    RegistrationDialog dialog(this, nullptr,
                              VisitContext::load(currentUser.profile == QLatin1String("admin")));
    if (from)
        dialog.useAuthorisation(*from);
    feedCamera(this, dialog);
    // One key for every save of this form: a save whose outcome was not known, tried again,
    // stores the visit once.
    const QUuid key = QUuid::createUuid();
    runUntilStored(dialog, [this, &key, &dialog](const AccessRecord &newRecord) {
        const RecordStore::Release release = dialog.release();
        bool stored = false;
        // A denied attempt lets nobody in and nobody out.
        if (newRecord.status == VisitStatus::denied) {
            stored = insertRecord(newRecord, key);
        } else {
            // Someone still inside is asked about first; "Cancelar" goes back to the form.
            QString openId;
            switch (OpenVisitQuestion::ask(this, newRecord, &openId)) {
            case OpenVisitQuestion::Answer::Cancel:
                return false;
            case OpenVisitQuestion::Answer::DepartAndEnter:
                stored = insertRecord(newRecord, key, openId, release);
                break;
            case OpenVisitQuestion::Answer::NotInside:
            case OpenVisitQuestion::Answer::EnterAnyway:
                stored = insertRecord(newRecord, key, QString(), release);
                break;
            }
        }
        // The server may know a restriction this form did not: the form shows it on return.
        if (!stored)
            dialog.setRestrictions(RestrictionStore::inForce().restrictions);
        return stored;
    });
}

void Zandrel::readPasses(PassDeparture *departure)
{
    PassReaderDialog reader(
        [departure](const QString &content, PassReaderDialog *shownIn) {
            return departure->handle(content, [shownIn](const QString &name, const QImage &photo) {
                shownIn->showVisit(name, photo);
            });
        },
        this);
    reader.useCamera(cameraLink());
    reader.exec();
}

void Zandrel::closeWhenRemovedElsewhere(RegistrationDialog &dialog, const QString &id)
{
    if (!liveRecords)
        return;
    // Told at once, while the list's own pass waits for the dialog: a visit deleted elsewhere
    // cannot be saved, so the form goes, without its question, and the operator is told.
    connect(liveRecords->changes(), &RecordChanges::changed, &dialog,
            [this, &dialog, id](const QString &changed) {
                if (changed != id || !dialog.isVisible())
                    return;
                QHash<QString, AccessRecord> stored;
                if (!RecordChanges::read({id}, &stored) || stored.contains(id))
                    return;
                dialog.done(QDialog::Rejected);
                showMessage(this, QStringLiteral("Registro Removido"),
                            QStringLiteral("O registro ") + id +
                                QStringLiteral(" foi apagado em outra estação."),
                            QMessageBox::Warning);
            });
}

void Zandrel::openEditRecordDialog(const QString &id, const QString &listedEntry)
{
    const int row = recordList->rowOf(id, listedEntry);
    if (row < 0)
        return;
    AccessRecord targetRecord = recordList->records().at(row);
    // The list holds no photos: the dialog gets the stored one, read now at the size it shows
    // it. A photo the operator keeps is not written back, so that size is all it needs. Without
    // it the dialog would show no photo, so none opens when the read fails.
    // The version read with it lets the save refuse to overwrite another desk's change.
    QString error;
    QString version;
    if (!readRecordPhoto(targetRecord.id, &targetRecord.imagem, &error,
                         RegistrationDialog::previewSize, &version)) {
        showMessage(this, QStringLiteral("Erro de Conexão"),
                    QStringLiteral("Não foi possível consultar o banco de dados:\n") + error,
                    QMessageBox::Critical);
        return;
    }

    RegistrationDialog dialog(this, &targetRecord, VisitContext::load());
    feedCamera(this, dialog);
    closeWhenRemovedElsewhere(dialog, targetRecord.id);
    runUntilStored(dialog, [this, &dialog, &version](const AccessRecord &updatedRecord) {
        return updateRecord(updatedRecord,
                            dialog.photoChanged() ? PhotoUpdate::Replace : PhotoUpdate::Keep,
                            version.isEmpty() ? nullptr : &version);
    });
}
