// "🏢 Unidades" as an administrator uses it: opened from the sidebar, the condominium's
// spreadsheet imported through the file dialog, a unit deactivated and active again.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "units/ui/UnitsDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using DialogFields::rows;

namespace {

// The dialog is worked through the captions of its buttons and the labels of its fields, and
// judged by the rows its two tables show, by the database and by the newest audit event. The
// answers to modal windows are queued in a ModalAnswerer before the click that opens those
// windows, and after the click the test checks that they were all used. importThrough() wraps that
// for an import and returns the box shown at its end. The dialogs are built over tables that
// init() has just emptied, so each test makes the units it needs.
const QString entendi = QStringLiteral("Entendi");

// Chooses the file in the dialog's file dialog, then answers the box that follows.
ModalAnswerer::SeenBox importThrough(UnitsDialog &dialog, const QString &path)
{
    // The steps run in the order queued: the file dialog takes the path, then the box with the
    // result is closed.
    ModalAnswerer answerer;
    answerer
        .thenOrClose([&](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            // A failed check returns from the lambda alone, not from the test function, which goes
            // on with the failure recorded.
            QVERIFY2(files, modal->metaObject()->className());
            QVERIFY(DialogFields::openFile(files, path));
        })
        .click(entendi);
    // Two windows are answered but one box is expected in the list: the file dialog is not among
    // the boxes. When a step fails the caller gets an empty box, whose title then fails its
    // comparison.
    if (!DialogFields::click(&dialog, QStringLiteral("📥 Importar CSV")) ||
        !answerer.waitUntilDone() || answerer.boxes.size() != 1)
        return {};
    return answerer.boxes.first();
}

} // namespace

class TestUnitsDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QByteArray &contents)
    {
        // The name is the same in each call, so a later file replaces the earlier one. The
        // temporary directory is a member and lasts as long as the test object, well beyond the
        // import that reads the file.
        const QString path = dir.filePath(QStringLiteral("condominio.csv"));
        QFile file(path);
        // write() returns the number of bytes written, or -1 on an error, so a short write is
        // noticed too. This is no slot and cannot fail the test by itself; it warns and leaves the
        // failure to the import that follows.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(contents) != contents.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestDatabase::useOwnDatabase(QStringLiteral("zt_unitsdialog"));
        QVERIFY(TestDatabase::connect());
        // Set before the first window exists; cleanupTestCase() puts the real camera back after
        // the last test.
        TestVideo::useNoCamera();
    }

    void init()
    {
        TestDatabase::reset();
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // Administrators have it in the sidebar; operators do not see it.
    void inTheAdministratorsSidebar()
    {
        {
            // The inner block destroys the administrator's window before the operator's is built.
            WindowFixture admin;
            const WindowFixture::OpenedDialog opened =
                admin.openFromSidebar(QStringLiteral("🏢 Unidades"));
            QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(u'\n')));
            QCOMPARE(opened.title, QStringLiteral("Unidades"));
            QCOMPARE(opened.parent, admin.window.get());
        }
        WindowFixture user(QStringLiteral("comum"), QStringLiteral("Operador"),
                           QStringLiteral("user"));
        QAbstractButton *button =
            DialogFields::button(user.window.get(), QStringLiteral("🏢 Unidades"));
        // Either a missing button or a hidden one will do. isVisibleTo() asks whether the button
        // would show if the window did; isVisible() would also be false just because the window is
        // not on the screen.
        QVERIFY(!button || !button->isVisibleTo(user.window.get()));
    }

    void importThenDeactivate()
    {
        UnitsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                    QStringLiteral("admin")});
        dialog.show();
        // The two tables are told apart by their place among the dialog's children: units first,
        // residents second. A layout that creates them the other way round breaks the indexes here
        // and in the tests below.
        const QList<QTableView *> tables = dialog.findChildren<QTableView *>();
        // Checked before at(1), which asserts on a shorter list.
        QCOMPARE(tables.size(), 2);
        QTableView *units = tables.at(0);
        QTableView *residents = tables.at(1);
        QVERIFY(rows(units).isEmpty());

        // Plain line feeds and no byte-order mark this time. The first two lines repeat A 101 with
        // different residents, so three lines make two units and two residents.
        const ModalAnswerer::SeenBox done = importThrough(
            dialog, writeFile("Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza\n"
                              "A;101;;Morador Um;(11) 90000-0001;;Sim\n"
                              "A;101;;Moradora Dois;;;Não\n"
                              "B;9;;;;;\n"));
        QCOMPARE(done.title, QStringLiteral("Importação Concluída"));
        QCOMPARE(done.text, QStringLiteral("Unidades: 2 incluídas, 0 alteradas. Moradores: 2 "
                                           "incluídos, 0 alterados."));
        // The columns are the unit, its description, its number of residents and its state; the
        // two bars together are the empty description.
        QCOMPARE(rows(units), (QStringList{QStringLiteral("Bloco A · 101||2|Ativa"),
                                           QStringLiteral("Bloco B · 9||0|Ativa")}));
        // The test has selected nothing: after an import the first unit is the chosen one, and the
        // second table lists its residents.
        QCOMPARE(rows(residents), (QStringList{QStringLiteral("Morador Um|(11) 90000-0001||Sim"),
                                               QStringLiteral("Moradora Dois|||Não")}));

        // Bloco A · 101 is chosen: deactivated, kept in the list, active again.
        QVERIFY(DialogFields::click(&dialog, QStringLiteral("🚫 Desativar")));
        // Deactivating leaves the count of residents at 2; only the state of the unit changes.
        QCOMPARE(rows(units).first(), QStringLiteral("Bloco A · 101||2|Inativa"));
        QVERIFY(!TestDatabase::scalar(QStringLiteral("SELECT ativa FROM Unidades WHERE bloco = "
                                                     "'A'"))
                     .toBool());
        // Read before the next click, since last() gives the newest event and the reactivation
        // will add its own.
        AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::unitDeactivated);
        QCOMPARE(event.registro, QStringLiteral("Bloco A · 101"));
        QVERIFY(DialogFields::click(&dialog, QStringLiteral("✅ Reativar")));
        // The unit was not selected again between the two clicks, so the choice has to survive the
        // refresh of the list.
        QCOMPARE(rows(units).first(), QStringLiteral("Bloco A · 101||2|Ativa"));
        QCOMPARE(AuditRows::last().acao, AuditAction::unitReactivated);
    }

    // Units and residents by their forms: a unit written as people write it, one that exists
    // already refused, a resident added, changed and deactivated; each change audited.
    void unitsAndResidentsByTheirForms()
    {
        UnitsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                    QStringLiteral("admin")});
        dialog.show();
        QTableView *units = dialog.findChildren<QTableView *>().at(0);
        QTableView *residents = dialog.findChildren<QTableView *>().at(1);
        // Returns the step to queue, not its result. Block and number are captured by value
        // because the step runs later, when the parameters of this call are gone.
        const auto fillUnit = [](const QString &block, const QString &number) {
            return [block, number](QWidget *form) {
                QVERIFY(DialogFields::type(form, {{QStringLiteral("Bloco ou torre:"), block},
                                                  {QStringLiteral("Número:"), number}}));
                QVERIFY(DialogFields::click(form, QStringLiteral("Salvar")));
            };
        };
        {
            ModalAnswerer answerer;
            answerer.thenOrClose(fillUnit(QStringLiteral("c"), QStringLiteral("0303")));
            QVERIFY(DialogFields::click(&dialog, QStringLiteral("➕ Unidade")));
            VERIFY_ALL_ANSWERED(answerer);
        }
        // "c" and "0303" were typed; the list shows the unit in its usual form, with the block in
        // upper case and no leading zero.
        QCOMPARE(rows(units), QStringList{QStringLiteral("Bloco C · 303||0|Ativa")});
        QCOMPARE(AuditRows::last().acao, AuditAction::unitCreated);
        {
            // The same unit again, then a number that is none: each told, the form kept.
            ModalAnswerer answerer;
            // This queue serves both clicks on "➕ Unidade" below: the first meets the unit that
            // exists, the second a number made of letters.
            answerer.thenOrClose(fillUnit(QStringLiteral("C"), QStringLiteral("303")))
                .click(entendi)
                .thenOrClose([](QWidget *form) {
                    // The box about the number opens during the click on "Salvar" inside this
                    // step, so its answer is queued in a second answerer just before that click.
                    // This also lets the step look at the form right after the box has closed.
                    ModalAnswerer inner;
                    inner.click(entendi);
                    QVERIFY(DialogFields::type(
                        form, {{QStringLiteral("Número:"), QStringLiteral("abc")}}));
                    QVERIFY(DialogFields::click(form, QStringLiteral("Salvar")));
                    VERIFY_ALL_ANSWERED(inner);
                    QCOMPARE(inner.boxes.first().title, QStringLiteral("Unidade Inválida"));
                    QVERIFY(form->isVisible());
                    // Leaves the form without saving; the list must still hold one unit
                    // afterwards.
                    QTest::keyClick(form, Qt::Key_Escape);
                });
            QVERIFY(DialogFields::click(&dialog, QStringLiteral("➕ Unidade")));
            QVERIFY(DialogFields::click(&dialog, QStringLiteral("➕ Unidade")));
            VERIFY_ALL_ANSWERED(answerer);
            // Index 0 is the box about the existing unit; the one about the number is in the inner
            // answerer's list.
            QCOMPARE(answerer.boxes.first().text,
                     QStringLiteral("A unidade Bloco C · 303 já existe."));
        }
        QCOMPARE(rows(units).size(), 1);

        {
            ModalAnswerer answerer;
            // Two fields are filled and nothing is ticked, yet the row below ends in "Sim": a new
            // resident may authorise unless told otherwise. The unit is not asked for here; the
            // resident goes to the one chosen in the list, whose count rises from 0 to 1.
            answerer.thenOrClose([](QWidget *form) {
                QVERIFY(DialogFields::type(
                    form, {{QStringLiteral("Nome:"), QStringLiteral("Morador Novo")},
                           {QStringLiteral("Telefone:"), QStringLiteral("(11) 90000-0009")}}));
                QVERIFY(DialogFields::click(form, QStringLiteral("Salvar")));
            });
            QVERIFY(DialogFields::click(&dialog, QStringLiteral("➕ Morador")));
            VERIFY_ALL_ANSWERED(answerer);
        }
        QCOMPARE(rows(residents), QStringList{QStringLiteral("Morador Novo|(11) 90000-0009||Sim")});
        QCOMPARE(rows(units), QStringList{QStringLiteral("Bloco C · 303||1|Ativa")});
        QCOMPARE(AuditRows::last().acao, AuditAction::residentCreated);

        // Chosen by hand, because the button to edit works on the selected resident.
        residents->selectRow(0);
        {
            ModalAnswerer answerer;
            answerer.thenOrClose([](QWidget *form) {
                // Unticks every box of the form, and so both the right to authorise and the active
                // state.
                for (auto *box : form->findChildren<QCheckBox *>())
                    box->setChecked(false);
                QVERIFY(DialogFields::click(form, QStringLiteral("Salvar")));
            });
            QVERIFY(DialogFields::click(&dialog, QStringLiteral("✏️ Morador")));
            VERIFY_ALL_ANSWERED(answerer);
        }
        // An inactive resident leaves the table and the unit's count, which falls back to 0, while
        // the unit stays active.
        QVERIFY(rows(residents).isEmpty());
        QCOMPARE(rows(units), QStringList{QStringLiteral("Bloco C · 303||0|Ativa")});
        const AuditRow changed = AuditRows::last();
        QCOMPARE(changed.acao, AuditAction::residentChanged);
        QCOMPARE(changed.after().value(QStringLiteral("ativo")).toBool(), false);
        // One query for both ticks: the OR would be true if either of them had been kept.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT autoriza OR ativo FROM Moradores"))
                     .toBool(),
                 false);
    }

    void aBadFileIsToldAndStoresNothing()
    {
        UnitsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                    QStringLiteral("admin")});
        dialog.show();
        const ModalAnswerer::SeenBox refused = importThrough(
            dialog, writeFile("Bloco;Número;Descrição;Morador;Telefone;E-mail;Autoriza\n"
                              "A;101;;;;;\n"
                              "A;;;;;;\n"));
        QCOMPARE(refused.title, QStringLiteral("Erro ao Importar"));
        QCOMPARE(refused.text,
                 QStringLiteral("Linha 3: falta o número da unidade.\nNada foi gravado."));
        QVERIFY(rows(dialog.findChildren<QTableView *>().at(0)).isEmpty());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM Unidades")).toInt(), 0);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestUnitsDialog)
#include "tst_unitsdialog.moc"
