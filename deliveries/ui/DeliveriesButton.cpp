/*
 * Keeps a button's caption in step with the number of parcels waiting and opens the parcels window
 * on a click. The constructor, the notifications and the end of the modal window lead to
 * showCount(), which asks the store anew. The listening begun in the constructor is ended in the
 * destructor.
 */
#include "deliveries/ui/DeliveriesButton.h"

#include "deliveries/DeliveriesSchema.h"
#include "deliveries/DeliveryStore.h"
#include "deliveries/ui/DeliveriesDialog.h"
#include "sync/Notifications.h"

DeliveriesButton::DeliveriesButton(const UserInfo &user, const CameraLink &camera, QWidget *parent)
    : QPushButton(parent)
    , user(user)
    , camera(camera)
{
    setObjectName(QStringLiteral("BtnDeliveries"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("padding: 6px 4px; font-size: 13px;"));
    showCount();
    // A parcel received or handed over at any desk changes the count at every desk.
    Notifications::listen(this, DeliveriesSchema::channel,
                          [this](const QString &, bool) { showCount(); });
    connect(this, &QPushButton::clicked, this, [this] {
        DeliveriesDialog dialog(this->user, this->camera, window());
        dialog.exec();
        showCount();
    });
}

void DeliveriesButton::showCount()
{
    const int waiting = DeliveryStore::waitingCount();
    // A failed count is -1 and shows the plain caption, just as when none wait.
    setText(waiting > 0 ? QStringLiteral("📦 Encomendas (%1)").arg(waiting)
                        : QStringLiteral("📦 Encomendas"));
}

DeliveriesButton::~DeliveriesButton()
{
    Notifications::stop(DeliveriesSchema::channel);
}
