#pragma once

#include "camera/CameraLink.h"
#include "login/UserInfo.h"

#include <QPushButton>

// The sidebar's "📦 Encomendas (12)", for every operator: the count of parcels waiting in the
// caption, read again whenever the window closes and whenever any desk changes a parcel.
class DeliveriesButton : public QPushButton {
    Q_OBJECT

public:
    DeliveriesButton(const UserInfo &user, const CameraLink &camera, QWidget *parent = nullptr);
    ~DeliveriesButton() override;

    void showCount();

private:
    const UserInfo user;
    const CameraLink camera;
};
