#pragma once

#include "camera/CameraLink.h"
#include "deliveries/DeliveryStore.h"
#include "login/UserInfo.h"
#include <QHash>

#include <optional>

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

// "📦 Encomendas", for every operator: the parcels waiting first, oldest first, a parcel waiting
// longer than a week in yellow; "Aguardando", "Retiradas" and "Todas"; a search by unit,
// resident, carrier or code. A parcel is received ("➕ Receber"), handed over with several of its
// unit to whoever takes them ("✅ Entregar"), or returned with its reason ("↩️ Devolver"). A
// parcel's shelf label is printed ("🧾 Imprimir Etiqueta"); its QR code, read by the camera
// ("📷 Ler Etiqueta") or by a USB reader into the search, selects the parcel for the handover.
// The camera is the desk's, lent by the main window; without it the rest works as ever.
class DeliveriesDialog : public QDialog {
    Q_OBJECT

public:
    DeliveriesDialog(const UserInfo &user, const CameraLink &camera = {},
                     QWidget *parent = nullptr);

    // A shelf label read: its parcel, waiting, selected beside those selected before; what
    // became of it, in a line.
    QString selectLabel(const QString &content);
    // The list read again with the filter and search on view; false, told, when it cannot be.
    bool reload();

private:
    QWidget *createFilters();
    QWidget *createButtons();
    QList<DeliveryStore::Parcel> chosen() const;
    void receive();
    void handOver();
    void giveBack();
    void printLabel();
    void readLabels();
    int rowOf(int id) const;
    void select(int row);
    void showPhoto();

    const UserInfo user;
    const CameraLink camera;
    DeliveryStore::Filter filter = DeliveryStore::Filter::Waiting;
    int overdueDays = 7;
    QList<DeliveryStore::Parcel> shown;
    QLineEdit *searchField = nullptr;
    QTimer *searchPause = nullptr;
    QStandardItemModel *model = nullptr;
    QTableView *table = nullptr;
    QButtonGroup *filterButtons = nullptr;
    QLabel *photo = nullptr;
    QLabel *readNote = nullptr;
    // Every unit's id by its key, for a search that names one; read at the first search.
    std::optional<QHash<QString, int>> units;
};
