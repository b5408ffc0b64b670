#pragma once

#include "deliveries/DeliveryStore.h"

#include <QDialog>

// "Etiqueta da Encomenda": a parcel's shelf label on view, printed through the system's printing
// dialog or saved as a PDF.
class ParcelLabelDialog : public QDialog {
    Q_OBJECT

public:
    explicit ParcelLabelDialog(const DeliveryStore::Parcel &parcel, QWidget *parent = nullptr);

private:
    void print();
    void savePdf();

    const DeliveryStore::Parcel parcel;
};
