#pragma once

#include "camera/CameraLink.h"
#include "login/UserInfo.h"
#include "units/UnitDirectory.h"
#include "units/UnitStore.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

// "Receber Encomenda": a parcel's unit, resident, carrier, code and description, and a photo of
// it from the desk camera if wanted. The code is typed, typed by a USB reader (with Enter, which
// receives the parcel), or read from the label's barcode or QR code by the camera ("📷 Ler
// Código"). The form stays open for the next parcel of the same delivery, its unit and carrier
// kept, until closed. Without a camera typing and readers work as ever.
class ReceiveForm : public QDialog {
    Q_OBJECT

public:
    ReceiveForm(const UserInfo &user, const UnitStore::Listing &units, const CameraLink &camera,
                QWidget *parent = nullptr);

signals:
    // A parcel was stored: the list behind shows it.
    void received();

private:
    QWidget *createFields();
    QWidget *createPhoto();
    QWidget *createButtons();
    void showResidents();
    void receive();
    void readCode();
    void takePhoto();
    void showLive(const QImage &frame);
    void setCameraAvailable(bool available);

    const UserInfo user;
    const UnitStore::Listing listing;
    const UnitDirectory units;
    const CameraLink camera;
    QLineEdit *unitEdit = nullptr;
    QStringListModel *unitList = nullptr;
    QComboBox *residentBox = nullptr;
    QLineEdit *carrierEdit = nullptr;
    QLineEdit *codeEdit = nullptr;
    QLineEdit *descriptionEdit = nullptr;
    QLabel *receivedNote = nullptr;
    QLabel *photoLabel = nullptr;
    QPushButton *photoButton = nullptr;
    QPushButton *readButton = nullptr;
    // The photo taken for the next parcel; null while the picture is live.
    QImage taken;
};
