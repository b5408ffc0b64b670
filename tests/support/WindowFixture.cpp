#include "WindowFixture.h"

#include "TestVideo.h"
#include "mainwindow/RecordActionsDelegate.h"

WindowFixture::WindowFixture(const QString &profile, const QString &name)
{
    TestVideo::useNoCamera();
    window = std::make_unique<Zandrel>(UserInfo{name, QStringLiteral("login"), profile});
    table = window->findChild<QTableWidget *>();
    // The details labels, in the order the panel lays them out after its title.
    const QList<QLabel *> panel =
        window->findChild<QWidget *>(QStringLiteral("DetailsPanel"))->findChildren<QLabel *>();
    photoLabel = panel.value(1);
    nameLabel = panel.value(2);
    vehicleLabel = panel.value(3);
    entryLabel = panel.value(4);
}

QPoint WindowFixture::buttonCentre(int row, bool edit) const
{
    const QRect cell = table->visualRect(table->model()->index(row, 4));
    return RecordActionsDelegate::buttonRect(cell, edit ? RecordActionsDelegate::Button::Edit
                                                        : RecordActionsDelegate::Button::Delete)
        .center();
}

int WindowFixture::selectedRow() const
{
    const QList<QTableWidgetItem *> items = table->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

QVariant nullPhoto()
{
    return QVariant(QMetaType::fromType<QByteArray>());
}

AccessRecord sampleRecord(int number, const QString &entry)
{
    AccessRecord r;
    r.id = QStringLiteral("VIS-%1").arg(number);
    r.nome = QStringLiteral("Visitante %1").arg(number);
    r.telefone = QStringLiteral("(11) 90000-%1").arg(number, 4, 10, QLatin1Char('0'));
    r.email = QStringLiteral("visitante%1@exemplo.com").arg(number);
    r.placa = QStringLiteral("ABC%1D%2").arg(number % 10).arg(number, 2, 10, QLatin1Char('0'));
    r.modelo = QStringLiteral("Modelo %1").arg(number);
    r.data_entrada = entry;
    r.data_saida = entry.isEmpty() ? QString() : QStringLiteral("2026-12-31 23:00:00");
    r.status = QStringLiteral("AUTHORIZED");
    return r;
}
