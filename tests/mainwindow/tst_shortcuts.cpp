// The main window at the keyboard: each shortcut, where it works and where it must not, and the
// tooltips that tell them.
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace {

QLineEdit *searchField(const WindowFixture &f)
{
    return f.window->findChild<QLineEdit *>(QStringLiteral("SearchField"));
}

// The key as a person presses it: to the widget with the focus.
void press(const QKeySequence &keys)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keySequence(focused, keys);
}

} // namespace

class TestShortcuts : public QObject {
    Q_OBJECT

    // A shown, active window whose table has the focus, its first row selected.
    static void ready(WindowFixture &f)
    {
        QVERIFY(f.show());
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.table->setFocus();
        // A shortcut that opened a box left its modifiers pressed for the application: the box
        // took their release. Released here, so that a selection is not a Ctrl+click.
        for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt})
            QTest::keyRelease(f.table, key);
        // Once the table is laid out, a row can be selected by its first column.
        QVERIFY(QTest::qWaitFor([&] {
            f.table->selectRow(0);
            return f.selectedRow() == 0;
        }));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.table));
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_shortcuts"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init()
    {
        TestDatabase::reset();
        TestDatabase::insertRow(RecordBuilder(1, entryDaysAgo(0.1)));
        TestDatabase::insertRow(RecordBuilder(2, entryDaysAgo(0.2)));
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // Each key opens what its button opens, for the profiles that have it; the dialog is closed
    // again with Escape.
    void keysOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("title"); // empty: nothing opens
        const QString newTitle = QStringLiteral("Novo Cadastro de Visitante");
        const QString editTitle = QStringLiteral("Atualizar Cadastro de Visitante");
        for (const QString &profile : {QStringLiteral("admin"), QStringLiteral("comum")}) {
            const bool admin = profile == QLatin1String("admin");
            const QByteArray p = profile.toUtf8();
            QTest::addRow("%s, Ctrl+N", p.constData())
                << profile << QKeySequence(Qt::CTRL | Qt::Key_N) << newTitle;
            QTest::addRow("%s, Enter on the row", p.constData())
                << profile << QKeySequence(Qt::Key_Return) << (admin ? editTitle : QString());
            QTest::addRow("%s, F2", p.constData())
                << profile << QKeySequence(Qt::Key_F2) << (admin ? editTitle : QString());
        }
    }

    void keysOpenTheirDialogs()
    {
        QFETCH(QString, profile);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, title);
        WindowFixture f(profile);
        ready(f);
        QString opened;
        ModalAnswerer answerer;
        if (!title.isEmpty())
            answerer.then([&](QWidget *modal) {
                opened = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
        press(keys);
        if (!title.isEmpty()) {
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(opened, title);
        } else {
            QTest::qWait(200);
            QVERIFY(!QApplication::activeModalWidget());
        }
        VERIFY_ALL_ANSWERED(answerer);
    }

    // Delete asks, and Enter on the question keeps the record; only the answer deletes it.
    void deleteAsksAndEnterKeeps()
    {
        WindowFixture f;
        ready(f);
        const QString before = TestDatabase::contents();
        ModalAnswerer answerer;
        answerer.press(Qt::Key_Return);
        press(QKeySequence(QKeySequence::Delete));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Excluir Cadastro"));
        QCOMPARE(TestDatabase::contents(), before);
        // An operator who may not delete has no such key.
        WindowFixture common(QStringLiteral("comum"));
        ready(common);
        press(QKeySequence(QKeySequence::Delete));
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(TestDatabase::contents(), before);
    }

    // Ctrl+Shift+S asks about the selected visitor by name; "Cancelar", the default, leaves the
    // visit open.
    void departureAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("departed");
        QTest::newRow("Registrar Saída") << "Registrar Saída" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Enter") << "enter" << false;
    }

    void departureAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, departed);
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        ready(f);
        ModalAnswerer answerer;
        if (answer == QLatin1String("enter"))
            answerer.press(Qt::Key_Return);
        else
            answerer.click(answer);
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Registrar Saída"));
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("Registrar a saída de Visitante 1?"));
        QCOMPARE(TestDatabase::column(QStringLiteral("status"), QStringLiteral("VIS-1")).toString(),
                 departed ? QStringLiteral("FINALIZADO") : QStringLiteral("AUTHORIZED"));
    }

    // Ctrl+F and "/" go to the search; "/" typed in a field is a character.
    void searchKeys()
    {
        WindowFixture f;
        ready(f);
        press(QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(searchField(f)));
        f.table->setFocus();
        press(QKeySequence(Qt::Key_Slash));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(searchField(f)));
        QVERIFY(searchField(f)->text().isEmpty());
        press(QKeySequence(Qt::Key_Slash));
        QCOMPARE(searchField(f)->text(), QStringLiteral("/"));
    }

    // F5 reads the list again: a visit stored meanwhile by hand shows.
    void f5Reloads()
    {
        WindowFixture f;
        ready(f);
        QCOMPARE(f.rowCount(), 2);
        TestDatabase::insertRow(RecordBuilder(3, entryDaysAgo(0.05)));
        press(QKeySequence(Qt::Key_F5));
        QVERIFY(QTest::qWaitFor([&] { return f.rowCount() == 3; }, 5000));
    }

    // Tab leaves the table for the next control instead of walking its cells; the arrows, Home
    // and End move the selection.
    void tableKeys()
    {
        WindowFixture f;
        ready(f);
        QTest::keyClick(f.table, Qt::Key_Down);
        QCOMPARE(f.selectedRow(), 1);
        QTest::keyClick(f.table, Qt::Key_Home);
        QCOMPARE(f.selectedRow(), 0);
        QTest::keyClick(f.table, Qt::Key_End);
        QCOMPARE(f.selectedRow(), 1);
        QTest::keyClick(f.table, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != f.table);
    }

    // Each button tells its key.
    void tooltipsTellTheKeys()
    {
        WindowFixture f;
        QVERIFY(f.window->findChild<QPushButton *>(QStringLiteral("BtnNew"))
                    ->toolTip()
                    .contains(QStringLiteral("Ctrl+N")));
        QVERIFY(searchField(f)->toolTip().contains(QStringLiteral("Ctrl+F")));
        QVERIFY(f.departureButton->toolTip().contains(QStringLiteral("Ctrl+Shift+S")));
        // The row's buttons, drawn in the table, tell theirs when the pointer rests on them.
        QVERIFY(f.show());
        for (const auto &[edit, keys] : {std::pair{true, QStringLiteral("Enter ou F2")},
                                         std::pair{false, QStringLiteral("Delete")}}) {
            const QPoint at = f.buttonCentre(0, edit);
            QHelpEvent help(QEvent::ToolTip, at, f.table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(f.table->viewport(), &help);
            QTRY_VERIFY2(QToolTip::text().contains(keys), qPrintable(QToolTip::text()));
            QToolTip::hideText();
        }
    }
};

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
