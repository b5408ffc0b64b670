// A new visit of someone still inside: the question, its three answers, and a departure that
// goes with the new visit or not at all.
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"

#include <QTest>

namespace {

// Title of the open-visit box. The tests join it to the text with a bar, the form registerVisit()
// gives the boxes it saw.
const QString question = QStringLiteral("Visitante no Local");

} // namespace

// The cases share registerVisit(), which plays the operator and returns what was shown; they then
// compare that with the rows and audit events in the database. init() puts back one open visit and
// one finished visit, so a case starts at two records and a stored new visit makes three.
class TestOpenVisit : public QObject {
    Q_OBJECT

    // Registers through the window's dialog with this name and phone, saved without a photo
    // (the tests have no camera); the answer to the open-visit question is then given, or none
    // is expected ("-"). A form sent back is given up.
    static QStringList registerVisit(WindowFixture &f, const QString &name, const QString &phone,
                                     const QString &answer)
    {
        ModalAnswerer answerer;
        // Queued here and run once the dialog is up. The steps must stand in the order the boxes
        // appear, and all of them before clickNew(), which sets the sequence going.
        answerer.thenOrClose([&](QWidget *dialog) {
            const RegistrationForm form(dialog);
            typeText(form.name, name);
            typeText(form.phone, phone);
            QTest::mouseClick(form.save, Qt::LeftButton);
        });
        // The photo question comes before the open-visit question, so its answer is queued first.
        answerer.click(QStringLiteral("Salvar sem Foto"));
        // Return goes to the box without naming a button, so this shows which one is the default.
        if (answer == QLatin1String("enter")) {
            answerer.press(Qt::Key_Return);
        } else if (answer != QLatin1String("-")) {
            answerer.click(answer);
        }
        // Both answers store nothing and lead back to the form, so the rest of the sequence
        // differs from that of a save.
        const bool backToTheForm =
            answer == QLatin1String("Cancelar") || answer == QLatin1String("enter");
        if (backToTheForm) {
            // The form comes back with what was typed.
            answerer.thenOrClose([&](QWidget *dialog) {
                const RegistrationForm form(dialog);
                // An empty string is appended when the name survived; it is taken out again below,
                // leaving "name lost" as the sign of a failure.
                answerer.problems.append(form.name->text() == name ? QString()
                                                                   : QStringLiteral("name lost"));
                dialog->close();
            });
            // Closing a form that has something typed in it brings up one more question, answered
            // here.
            answerer.click(QStringLiteral("Descartar"));
        } else {
            answerer.click(QStringLiteral("Entendi"));
        }
        f.clickNew();
        if (!answerer.waitUntilDone())
            return {QStringLiteral("not answered")};
        QStringList seen;
        // One entry per box, as title|text, so a caller can look for an exact box with contains().
        for (const ModalAnswerer::SeenBox &box : answerer.boxes)
            seen << box.title + u'|' + box.text;
        answerer.problems.removeAll(QString());
        return seen + answerer.problems;
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_openvisit"));
        QVERIFY(TestDatabase::connect());
        // The missing camera is what brings up the "Salvar sem Foto" question that the queued
        // answers count on.
        TestVideo::useNoCamera();
    }

    void init()
    {
        TestDatabase::reset();
        // Inside since this morning, and one who left.
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-31 08:15:00"))
                                    .name(QStringLiteral("Joana Souza"))
                                    .phone(QStringLiteral("(11) 98765-4321")));
        // Finished, with a departure time: it proves that a matching name and phone are not enough
        // when the person has left.
        TestDatabase::insertRow(RecordBuilder(2, QStringLiteral("2026-12-31 07:00:00"))
                                    .name(QStringLiteral("Pedro Lima"))
                                    .phone(QStringLiteral("(11) 91111-2222"))
                                    .left(QStringLiteral("2026-12-31 09:00:00"))
                                    .status(QStringLiteral("FINALIZADO")));
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // Who counts as the same person still inside.
    void samePersonStillInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("asked");
        // The stored phone is (11) 98765-4321 and the typed one has bare digits, so punctuation
        // must not count. The name differs, leaving the phone alone to match.
        QTest::newRow("same phone, another name") << "Outra Pessoa"
                                                  << "11987654321" << true;
        // With no phone typed, the name must match by itself: capitals, two blanks and an added
        // accent against "Joana Souza".
        QTest::newRow("same name, case, accents and blanks aside") << "JOANA  SOUZÁ"
                                                                   << "" << true;
        QTest::newRow("nobody inside") << "Maria Alves"
                                       << "11933334444" << false;
        // Name and phone both match the second row, yet no question may come.
        QTest::newRow("the one who left") << "Pedro Lima"
                                          << "11911112222" << false;
    }

    void samePersonStillInside()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(bool, asked);
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        const QStringList seen =
            registerVisit(f, name, phone,
                          asked ? QStringLiteral("Nova Entrada Mesmo Assim") : QStringLiteral("-"));
        // Built from the first row of init(): 2026-12-31 08:15:00 is shown as 31/12/2026 08:15.
        const QString box = question + QStringLiteral("|Joana Souza já está no local desde "
                                                      "31/12/2026 08:15 (VIS-1).");
        QCOMPARE(seen.contains(box), asked);
        // Asked or not, the visit is stored in all four cases: two rows plus one.
        QCOMPARE(TestDatabase::recordCount(), 3);
    }

    // The three answers, and Enter, which is "Cancelar".
    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("firstStatus");
        // The last column is the status of VIS-1 afterwards, not that of the new visit.
        QTest::newRow("Registrar Saída e Nova Entrada")
            << "Registrar Saída e Nova Entrada" << 3 << "FINALIZADO";
        QTest::newRow("Nova Entrada Mesmo Assim")
            << "Nova Entrada Mesmo Assim" << 3 << "AUTHORIZED";
        QTest::newRow("Cancelar") << "Cancelar" << 2 << "AUTHORIZED";
        QTest::newRow("Enter") << "enter" << 2 << "AUTHORIZED";
    }

    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(int, records);
        QFETCH(QString, firstStatus);
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        const QStringList seen =
            registerVisit(f, QStringLiteral("Joana Souza"), QStringLiteral("11987654321"), answer);
        QVERIFY2(!seen.contains(QStringLiteral("name lost")), qPrintable(seen.join('\n')));
        QCOMPARE(TestDatabase::recordCount(), records);
        QCOMPARE(TestDatabase::column(QStringLiteral("status"), QStringLiteral("VIS-1")).toString(),
                 firstStatus);
        const bool departed = firstStatus == QLatin1String("FINALIZADO");
        // Status and departure time must change together: a finished visit has data_saida, an open
        // one has null.
        QCOMPARE(
            TestDatabase::column(QStringLiteral("data_saida"), QStringLiteral("VIS-1")).isNull(),
            !departed);
        QCOMPARE(AuditRows::count(QStringLiteral("saida_registrada")), departed ? 1 : 0);
        // Two rows were there beforehand, so three records mean one insert event and two mean
        // none.
        QCOMPARE(AuditRows::count(QStringLiteral("registro_inserido")), records - 2);
        // The table shows both changes.
        QCOMPARE(f.rowCount(), records);
    }

    // The new visit fails: the departure is not stored either.
    void failedNewVisitKeepsTheOldOneOpen()
    {
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        const QString before = TestDatabase::contents();
        // The failure hits the audit event of the new visit, not that of the departure, so a
        // departure stored on its own would show up below.
        AuditRows::failAppendsOf(QStringLiteral("registro_inserido"));
        ModalAnswerer answerer;
        answerer.thenOrClose([&](QWidget *dialog) {
            const RegistrationForm form(dialog);
            typeText(form.name, QStringLiteral("Joana Souza"));
            QTest::mouseClick(form.save, Qt::LeftButton);
        });
        answerer.click(QStringLiteral("Salvar sem Foto"));
        answerer.click(QStringLiteral("Registrar Saída e Nova Entrada"));
        answerer.click(QStringLiteral("Entendi"));
        // The form comes back; the operator gives up.
        answerer.thenOrClose([](QWidget *dialog) { dialog->close(); });
        answerer.click(QStringLiteral("Descartar"));
        f.clickNew();
        QVERIFY(answerer.waitUntilDone());
        AuditRows::stopFailingAppends();
        // Box 0 is the photo question, box 1 the open visit, box 2 the error.
        QCOMPARE(answerer.boxes.at(2).title, QStringLiteral("Erro ao Salvar"));
        // Comparing the whole contents covers both halves: no new row, and VIS-1 still open.
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(AuditRows::count(QStringLiteral("saida_registrada")), 0);
    }
};

QTEST_MAIN(TestOpenVisit)
#include "tst_openvisit.moc"
