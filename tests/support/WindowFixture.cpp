#include "WindowFixture.h"

#include "mainwindow/RecordActionsDelegate.h"

#include <QPushButton>
#include <QTest>

WindowFixture::WindowFixture(const QString &profile, const QString &name, const QString &login)
{
    window = std::make_unique<Zandrel>(UserInfo{name, login, profile});
    table = window->findChild<QTableWidget *>();
    // The details labels, in the order the panel lays them out after its title.
    const QList<QLabel *> panel =
        window->findChild<QWidget *>(QStringLiteral("DetailsPanel"))->findChildren<QLabel *>();
    photoLabel = panel.value(1);
    nameLabel = panel.value(2);
    vehicleLabel = panel.value(3);
    entryLabel = panel.value(4);
}

bool WindowFixture::show()
{
    window->show();
    return QTest::qWaitForWindowExposed(window.get()) && table;
}

void WindowFixture::clickNew()
{
    auto *button = window->findChild<QPushButton *>(QStringLiteral("BtnNew"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowFixture::clickRowButton(int row, bool edit)
{
    QVERIFY(table->visualRect(table->model()->index(row, 4)).isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, buttonCentre(row, edit));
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

QStringList loadedIds()
{
    QStringList ids;
    for (const AccessRecord &record : std::as_const(accessRecords))
        ids << record.id;
    return ids;
}
