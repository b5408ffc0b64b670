// Zandrel members: the flows that run the registration dialog.
#include "app/MessageBox.h"
#include "mainwindow/Zandrel.h"
#include "registration/RegistrationDialog.h"
#include "storage/RecordPhoto.h"

namespace {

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

void Zandrel::openNewRecordDialog()
{
    RegistrationDialog dialog(this);
    dialog.setCameraAvailable(cameraAvailable());
    connect(this, &Zandrel::frameReady, &dialog, &RegistrationDialog::updateLiveFeed);
    runUntilStored(dialog,
                   [this](const AccessRecord &newRecord) { return insertRecord(newRecord); });
}

void Zandrel::openEditRecordDialog(const QString &id)
{
    AccessRecord targetRecord;
    bool found = false;
    for (const AccessRecord &rec : std::as_const(accessRecords)) {
        if (rec.id == id) {
            targetRecord = rec;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    // The list holds no photos: the dialog gets the stored one, read now. Without it a save
    // would store the record without its photo, so no dialog opens when the read fails.
    QString error;
    if (!readRecordPhoto(targetRecord.id, &targetRecord.imagem, &error)) {
        showMessage(this, QStringLiteral("Erro de Conexão"),
                    QStringLiteral("Não foi possível consultar o banco de dados:\n") + error,
                    QMessageBox::Critical);
        return;
    }

    RegistrationDialog dialog(this, &targetRecord);
    dialog.setCameraAvailable(cameraAvailable());
    connect(this, &Zandrel::frameReady, &dialog, &RegistrationDialog::updateLiveFeed);
    runUntilStored(
        dialog, [this](const AccessRecord &updatedRecord) { return updateRecord(updatedRecord); });
}
