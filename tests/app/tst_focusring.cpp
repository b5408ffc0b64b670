// The focus frame: around each kind of control that takes the keyboard, in the palette's light
// blue, following the focus from one to the next, and around no label.
#include "app/FocusRing.h"
#include "registration/RegistrationDialog.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

FocusRing *ringOf(QWidget *window)
{
    return window->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly);
}

// The colour on the middle of the ring's top edge, as the window shows it.
QColor topEdge(QWidget *window, const FocusRing *ring)
{
    const QImage shown = window->grab().toImage();
    const QPoint at = ring->geometry().topLeft() + QPoint(ring->width() / 2, 1);
    return shown.pixelColor(at * shown.devicePixelRatio());
}

} // namespace

class TestFocusRing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FocusRing::follow(); }

    void followsTheFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("Botão"));
        auto *edit = new QLineEdit;
        auto *date = new QDateTimeEdit;
        auto *table = new QTableView;
        auto *label = new QLabel(QStringLiteral("Rótulo"));
        QStandardItemModel model(2, 2);
        table->setModel(&model);
        for (QWidget *widget : std::initializer_list<QWidget *>{button, edit, date, table, label})
            layout->addWidget(widget);
        window.resize(400, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        for (QWidget *control : std::initializer_list<QWidget *>{button, edit, date, table}) {
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(ringOf(&window));
            FocusRing *ring = ringOf(&window);
            QVERIFY(ring->isVisible());
            QCOMPARE(ring->widget(), control);
            QVERIFY2(ring->geometry().contains(control->geometry().center()),
                     control->metaObject()->className());
            QCOMPARE(topEdge(&window, ring), QColor(QStringLiteral("#58a6ff")));
        }
        // A label takes no focus of its own: the ring stays where it was.
        label->setFocus();
        QCOMPARE(ringOf(&window)->widget(), static_cast<QWidget *>(table));
    }

    // A dialog of the program gets a ring of its own, on the field that has the focus.
    void ringsTheRegistrationForm()
    {
        RegistrationDialog dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_VERIFY(ringOf(&dialog));
        QCOMPARE(ringOf(&dialog)->widget(), QApplication::focusWidget());
    }
};

QTEST_MAIN(TestFocusRing)
#include "tst_focusring.moc"
