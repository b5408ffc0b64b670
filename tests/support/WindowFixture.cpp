/*
 * Drives a real main window for the tests and reads its state back as plain values. The
 * constructor builds the window and looks up its widgets, and later calls work through those
 * stored pointers, which are valid only while the window lives. Clicks are sent as real mouse
 * events, and waits keep the event loop running. Rows and columns are those of the table's own
 * model, so with a search on they count the rows found, not the list's.
 */
#include "WindowFixture.h"

#include "DialogFields.h"
#include "ModalAnswerer.h"

#include "mainwindow/RecordActionsDelegate.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QCryptographicHash>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

WindowFixture::WindowFixture(const QString &profile, const QString &name, const QString &login,
                             FirstLoad firstLoad)
{
    // The braces fill UserInfo as name, login, profile, while this constructor takes the profile
    // first.
    window = std::make_unique<Zandrel>(UserInfo{name, login, profile});
    table = window->findChild<QTableView *>();
    // The details labels, in the order the panel lays them out after its title.
    auto *details = window->findChild<QWidget *>(QStringLiteral("DetailsPanel"));
    // Index 0 is the panel's title. value() gives null instead of asserting when the panel has
    // fewer labels, so a changed panel layout means renumbering these indexes.
    const QList<QLabel *> panel = details->findChildren<QLabel *>();
    photoLabel = panel.value(1);
    nameLabel = panel.value(2);
    vehicleLabel = panel.value(3);
    entryLabel = panel.value(4);
    // The destination's, the document's and the parcels' lines come between.
    stayLabel = panel.value(8);
    destinationLabel = details->findChild<QLabel *>(QStringLiteral("DestinationLine"));
    documentLabel = details->findChild<QLabel *>(QStringLiteral("DocumentLine"));
    for (QPushButton *button : details->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("🚪 Registrar Saída"))
            departureButton = button;
    // A constructor has no result to return, so a load that times out leaves a warning and the
    // test goes on. With DontWait the wait is not even started.
    if (firstLoad == FirstLoad::Wait && !waitForLoad())
        qWarning("the window's first load did not end");
}

bool WindowFixture::reload()
{
    window->loadRecords();
    return waitForLoad();
}

bool WindowFixture::waitForLoad()
{
    // The condition is tested before any waiting, so this returns at once when nothing loads.
    // While it waits, events are still handled, which lets the window finish its load.
    return QTest::qWaitFor([this] { return !window->isLoading(); }, 30000);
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

void WindowFixture::clickDeparture()
{
    QVERIFY(departureButton);
    QTest::mouseClick(departureButton, Qt::LeftButton);
}

void WindowFixture::clickRowButton(int row, bool edit)
{
    // Column 4 holds the row's buttons. A row the model lacks gives an invalid rectangle, and the
    // click would land on an unrelated point.
    QVERIFY(table->visualRect(table->model()->index(row, 4)).isValid());
    // visualRect works in the viewport's coordinates, so the click goes to the viewport and not to
    // the table around it.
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
    const QModelIndexList indexes = table->selectionModel()->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

int WindowFixture::rowCount() const
{
    return table->model()->rowCount();
}

QString WindowFixture::cell(int row, int column) const
{
    return table->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QString WindowFixture::header(int column) const
{
    return table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QColor WindowFixture::foreground(int row, int column) const
{
    // A cell without a colour of its own yields a default brush, which reads as black.
    return table->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
}

QString WindowFixture::shown() const
{
    QStringList lines;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            cells << cell(row, column);
        // Column 3's colour goes in as one more field, such as #ff0000 for red, so that a change
        // of colour alone changes the text.
        cells << foreground(row, 3).name();
        lines << cells.join(QLatin1Char('|'));
    }
    QStringList selected;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        selected << QString::number(index.row());
    lines << QStringLiteral("selected: ") + selected.join(QLatin1Char(','));
    lines << QStringLiteral("current: %1,%2")
                 .arg(table->currentIndex().row())
                 .arg(table->currentIndex().column());
    lines << nameLabel->text() << vehicleLabel->text() << entryLabel->text() << stayLabel->text()
          << photoLabel->text();
    lines << QStringLiteral("departure enabled: %1").arg(departureButton->isEnabled());
    // The picture by its pixels.
    const QImage photo = photoLabel->pixmap().toImage();
    lines << QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(photo.constBits(), photo.sizeInBytes()),
                                 QCryptographicHash::Md5)
            .toHex());
    return lines.join(QLatin1Char('\n'));
}

QStringList loadedIds()
{
    QStringList ids;
    for (const AccessRecord &record : std::as_const(accessRecords))
        ids << record.id;
    return ids;
}

QAbstractItemModel *WindowFixture::recordsModel() const
{
    QAbstractItemModel *shown = table->model();
    // Takes off one proxy layer; a table without a proxy gives its own model.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(shown))
        return proxy->sourceModel();
    return shown;
}

WindowFixture::OpenedDialog WindowFixture::openFromSidebar(const QString &buttonText)
{
    OpenedDialog opened;
    QAbstractButton *target = DialogFields::button(window.get(), buttonText);
    if (!target) {
        opened.problems << QStringLiteral("no button ") + buttonText;
        return opened;
    }
    // The answer must be queued before the click, because a modal dialog keeps click() from
    // returning until it is closed.
    ModalAnswerer answerer;
    answerer.then([&opened](QWidget *dialog) {
        opened.title = dialog->windowTitle();
        opened.parent = dialog->parentWidget();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    target->click();
    if (!answerer.waitUntilDone())
        opened.problems << QStringLiteral("no dialog opened from ") + buttonText;
    opened.problems << answerer.problems;
    return opened;
}
