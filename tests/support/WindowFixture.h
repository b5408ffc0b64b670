#pragma once

#include "TestImages.h"
#include "mainwindow/Zandrel.h"

#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <memory>

// A real main window without a camera, with handles on the widgets the tests look at.
struct WindowFixture {
    explicit WindowFixture(const QString &profile = QStringLiteral("admin"),
                           const QString &name = QStringLiteral("Administrador"));

    std::unique_ptr<Zandrel> window;
    QTableWidget *table = nullptr;
    QLabel *photoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *vehicleLabel = nullptr;
    QLabel *entryLabel = nullptr;

    // Where a person clicks the row's "Editar" or "Excluir" button, in viewport coordinates.
    QPoint buttonCentre(int row, bool edit) const;
    int selectedRow() const;
};

// A NULL value for the photo column.
QVariant nullPhoto();
// A record with every text filled, distinct per number.
AccessRecord sampleRecord(int number, const QString &entry);
