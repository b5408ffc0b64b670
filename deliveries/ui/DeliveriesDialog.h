#pragma once

#include "deliveries/DeliveryStore.h"
#include "login/UserInfo.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

// "📦 Encomendas", for every operator: the parcels waiting first, oldest first, a parcel waiting
// longer than a week in yellow; "Aguardando", "Retiradas" and "Todas"; a search by unit,
// resident, carrier or code. A parcel is received ("➕ Receber"), handed over with several of its
// unit to whoever takes them ("✅ Entregar"), or returned with its reason ("↩️ Devolver").
class DeliveriesDialog : public QDialog {
    Q_OBJECT

public:
    explicit DeliveriesDialog(const UserInfo &user, QWidget *parent = nullptr);

private:
    QWidget *createFilters();
    QWidget *createButtons();
    bool reload();
    QList<DeliveryStore::Parcel> chosen() const;
    void receive();
    void handOver();
    void giveBack();

    const UserInfo user;
    DeliveryStore::Filter filter = DeliveryStore::Filter::Waiting;
    int overdueDays = 7;
    QList<DeliveryStore::Parcel> shown;
    QLineEdit *searchField = nullptr;
    QTimer *searchPause = nullptr;
    QStandardItemModel *model = nullptr;
    QTableView *table = nullptr;
};
