// The settings every desk shares, and their dialog: where the long-stay threshold comes from, the
// count and the question before new periods change records, what is stored and audited, the
// sidebar's buttons, and a photo period set through the dialog that the next start finds done.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RetentionRun.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "database/Settings.h"
#include "privacy/DeskSettings.h"
#include "privacy/ui/SettingsDialog.h"

#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogFields;

namespace {

// The tests find the spin boxes by these captions, so a label reworded in the dialog has to be
// reworded here too, or the lookups stop finding their box.
const QString photoCaption = QStringLiteral("Guardar fotos por (dias)");
const QString dataCaption = QStringLiteral("Guardar dados pessoais por (dias)");
const QString overstayCaption = QStringLiteral("Permanência longa a partir de (horas)");

// Handed to the dialogs that a test builds without a window; the audit rows they write are then
// expected to carry "admin" as operador.
const UserInfo admin{QStringLiteral("Administrador"), QStringLiteral("admin"),
                     QStringLiteral("admin")};

const QString settingsButton = QStringLiteral("⚙️ Configurações");
const QString subjectButton = QStringLiteral("🔎 Titular de Dados");

QSpinBox *spin(QWidget *dialog, const QString &caption)
{
    return field<QSpinBox>(dialog, caption);
}

// Visits 1 to 4 with a photo, 400, 200, 100 and 10 days old, and visit 5, 200 days old,
// without one.
void insertVisits()
{
    // The ages are spaced so that each tested period cuts them differently: 90 days takes in
    // visits 1, 2, 3 and 5, 150 and 180 days take in 1, 2 and 5, 300 days only visit 1, and 1000
    // days none. Changing an age changes the counts in the data rows below.
    const double ages[] = {400, 200, 100, 10, 200};
    for (int number = 1; number <= 5; ++number)
        TestDatabase::insertRow(RecordBuilder(number, entryDaysAgo(ages[number - 1])),
                                number == 5 ? TestDatabase::nullPhoto()
                                            : QVariant(jpegBytes({64, 48}, Qt::darkCyan)));
}

// A plain INSERT, so a test stores a key once, after init() has reset the database. A QVERIFY that
// fails in here leaves only this helper: the calling test is marked as failed but runs on.
void storeValue(const QString &key, const QString &value)
{
    QVERIFY(TestDatabase::exec(
        QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, :v)"),
        {{QStringLiteral(":k"), key}, {QStringLiteral(":v"), value}}));
}

QString storedValue(const QString &key)
{
    // A key without a row gives an invalid QVariant, which becomes "(none)". That keeps "never
    // saved" apart from a stored "0", which is a real value for the two periods.
    const QVariant value =
        TestDatabase::scalar(QStringLiteral("SELECT valor FROM Configuracoes WHERE chave = :k"),
                             {{QStringLiteral(":k"), key}});
    return value.isValid() ? value.toString() : QStringLiteral("(none)");
}

// The three settings as stored, "(none)" for a key not there.
QStringList storedSettings()
{
    // The order is photo days, data days, overstay hours. Tests compare the whole list at once, so
    // their expected lists follow the same order.
    return {storedValue(DeskSettings::photoDaysKey), storedValue(DeskSettings::dataDaysKey),
            storedValue(DeskSettings::overstayHoursKey)};
}

// Both halves are needed: a cancelled dialog is hidden too, and only the result tells them apart.
// Tests call show() before they save, since a dialog that was never shown is invisible from the
// start.
bool accepted(const QDialog &dialog)
{
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

// The suite's settings file with more lines at its end, as the program's settings file for as
// long as it lives.
class SettingsFile {
public:
    // ZANDREL_CONFIG must already name a readable settings file. Its whole content is copied, so
    // the suite's other settings stay in force, and an empty extra adds nothing but blank lines.
    explicit SettingsFile(const QByteArray &extra)
        : original(qgetenv("ZANDREL_CONFIG"))
    {
        QFile in(QString::fromLocal8Bit(original));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(dir.filePath(QStringLiteral("zandrel.ini")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The newline in front keeps a section header such as "[desk]" on a line of its own even
        // when the copied file doesn't end with one.
        out.write(in.readAll() + "\n" + extra + "\n");
        // Closing writes out what is buffered. The environment is switched only after that, so
        // whoever opens the new path finds the complete file.
        out.close();
        qputenv("ZANDREL_CONFIG", QFile::encodeName(out.fileName()));
    }
    // The body runs before the members are destroyed, so the environment points back at the
    // original file before the temporary directory and the copy in it are removed.
    ~SettingsFile() { qputenv("ZANDREL_CONFIG", original); }

private:
    QTemporaryDir dir;
    QByteArray original;
};

} // namespace

// Tests reach the dialog in two ways: built directly, to look at one save closely, or opened from
// the sidebar of a WindowFixture, to cover the button as well. In both, the answers to modal boxes
// are queued on a ModalAnswerer before the click that brings the boxes up. The audit table starts
// empty in each test, so the counts of its rows are exact.
class TestDeskSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestVideo::useNoCamera();
        // Each init() resets the database, so the suite works on one of its own, named before
        // connect() opens the connection.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_desksettings"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        // Some tests leave process-wide state behind, and init() also runs before each data row.
        // Without this line the 6 hours of "environment over the file" would still be set in the
        // next row, which expects 8.
        qunsetenv("ZANDREL_OVERSTAY_HOURS");
        // Undoes failAppendsOf(), which one test switches on and doesn't switch off itself.
        AuditRows::stopFailingAppends();
        TestDatabase::reset();
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // The rows fix the precedence: table, then environment, then file, then 8 hours. A value that
    // can't be used gives way to the next source with a warning: "0" in the table over 12 in the
    // file gives 12, and "muitas" with nothing else set gives 8.
    void overstayComesFromTheTableThenTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("fileLine"); // empty: none
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QString>("stored"); // empty: no row
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << "" << 8 << "";
        QTest::newRow("settings file")
            << QByteArray("[desk]\noverstay_hours=12") << QByteArray() << "" << 12 << "";
        QTest::newRow("environment over the file")
            << QByteArray("[desk]\noverstay_hours=12") << QByteArray("6") << "" << 6 << "";
        QTest::newRow("unreadable file value")
            << QByteArray("[desk]\noverstay_hours=oito") << QByteArray() << "" << 8
            << "Limite de permanência inválido \"oito\"";
        QTest::newRow("table over the file")
            << QByteArray("[desk]\noverstay_hours=12") << QByteArray() << "5" << 5 << "";
        QTest::newRow("table over the environment")
            << QByteArray() << QByteArray("6") << "3" << 3 << "";
        // Zero is refused for the threshold, though it is a valid value for the two periods. The
        // warning column holds a fragment that may stand anywhere in the message.
        QTest::newRow("table value out of range")
            << QByteArray("[desk]\noverstay_hours=12") << QByteArray() << "0" << 12
            << "permanencia_longa_horas is not a number";
        QTest::newRow("table value no number") << QByteArray() << QByteArray() << "muitas" << 8
                                               << "permanencia_longa_horas is not a number";
    }

    void overstayComesFromTheTableThenTheSettingsFile()
    {
        QFETCH(QByteArray, fileLine);
        QFETCH(QByteArray, environment);
        QFETCH(QString, stored);
        QFETCH(int, hours);
        QFETCH(QString, warning);
        // Lives to the end of the test, so overstayHours() and the dialog's load() read the same
        // file. It is created even for an empty line, which just means a copy without a threshold.
        const SettingsFile file(fileLine);
        if (!environment.isEmpty())
            qputenv("ZANDREL_OVERSTAY_HOURS", environment);
        // An empty string stands for no row at all, not for a row with an empty value.
        if (!stored.isEmpty())
            storeValue(DeskSettings::overstayHoursKey, stored);
        // One ignoreMessage() covers one message, and the test fails if that message never comes.
        // The value is read twice below, so the warning is announced twice, each time just before
        // the read that causes it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(warning)));
        QCOMPARE(DeskSettings::overstayHours(), hours);
        // The dialog offers the same value.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(warning)));
        SettingsDialog dialog(admin, DeskSettings::load());
        QCOMPARE(spin(&dialog, overstayCaption)->value(), hours);
    }

    void dialogShowsTheStoredValues()
    {
        storeValue(DeskSettings::photoDaysKey, QStringLiteral("90"));
        storeValue(DeskSettings::dataDaysKey, QStringLiteral("0"));
        storeValue(DeskSettings::overstayHoursKey, QStringLiteral("12"));
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"));
        QVERIFY(f.show());
        QStringList shown;
        ModalAnswerer answerer;
        // Queued before the button is clicked, so the answer is already waiting when the dialog
        // opens. The checks inside leave only the lambda when they fail.
        answerer.thenOrClose([&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Configurações"));
            for (const QString &caption : {photoCaption, dataCaption, overstayCaption}) {
                QSpinBox *box = spin(dialog, caption);
                QVERIFY2(box, qPrintable(caption));
                // Takes the text and not the number, so the units are compared as well, and the
                // words that a period of 0 is shown as.
                shown << box->text();
            }
            QVERIFY(click(dialog, QStringLiteral("Cancelar")));
        });
        button(f.window.get(), settingsButton)->click();
        // The list is filled by the answer, so it is compared only once the answers are done.
        QVERIFY(answerer.waitUntilDone());
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(shown, (QStringList{"90 dias", "Para sempre", "12 horas"}));
        QCOMPARE(AuditRows::count(), 0);
    }

    void savingUnchangedValuesStoresNothing()
    {
        SettingsDialog dialog(admin, DeskSettings::load());
        dialog.show();
        // Nothing is queued, because saving unchanged values brings up no box, not even the one
        // that reports success.
        ModalAnswerer answerer;
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        QVERIFY(accepted(dialog));
        QVERIFY(answerer.boxes.isEmpty());
        // The defaults are not written down either: the keys stay without rows instead of becoming
        // "0", "0" and "8".
        QCOMPARE(storedSettings(), (QStringList{"(none)", "(none)", "(none)"}));
        QCOMPARE(AuditRows::count(), 0);
    }

    void savingTheThresholdAloneAsksNothing()
    {
        insertVisits();
        const QString records = TestDatabase::contents();
        SettingsDialog dialog(admin, DeskSettings::load());
        dialog.show();
        // Any value other than the default of 8 makes this a change; the periods stay at 0, so no
        // visit is affected.
        spin(&dialog, overstayCaption)->setValue(10);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Configurações salvas."), QMessageBox::Information);
        QVERIFY(accepted(dialog));
        QVERIFY(!dialog.changedRecords());
        // A save with one change writes all three keys, so the untouched periods go from no row to
        // "0". The audit event below is narrower and names only the key whose value differs.
        QCOMPARE(storedSettings(), (QStringList{"0", "0", "10"}));
        QCOMPARE(DeskSettings::overstayHours(), 10);
        QCOMPARE(TestDatabase::contents(), records);
        QCOMPARE(AuditRows::count(), 1);
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, AuditAction::settingsChanged);
        QCOMPARE(event.operador, QStringLiteral("admin"));
        // The old value is the 8 hours that were in force, although no row had been stored for
        // them.
        QCOMPARE(event.before(), (QJsonObject{{DeskSettings::overstayHoursKey, 8}}));
        QCOMPARE(event.after(), (QJsonObject{{DeskSettings::overstayHoursKey, 10}}));
    }

    void newPeriodsSayWhatTheyChangeAndAsk_data()
    {
        QTest::addColumn<int>("photoDays");
        QTest::addColumn<int>("dataDays");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("photosRemoved");
        QTest::addColumn<int>("anonymised");
        // Visits whose photo went: visit 5 never had one.
        QTest::addColumn<int>("photosGone");
        QTest::addColumn<bool>("apply");
        const QString anonymisedTail =
            QStringLiteral(": nome, telefone, e-mail, placa, modelo e foto são apagados.");
        // Each pair of periods runs twice, once applied and once cancelled, with the same question
        // expected both times.
        for (bool apply : {true, false}) {
            const char *answer = apply ? "Aplicar" : "Cancelar";
            // Visits 1, 2 and 3 are 400, 200 and 100 days old and lose their photos. Visit 4 is
            // too recent, and visit 5 is old enough but has no photo to lose, so it isn't counted.
            QTest::addRow("photos 90 days, %s", answer)
                << 90 << 0 << QStringLiteral("3 registros perdem a foto.") << 3 << 0 << 3 << apply;
            // Only visit 1, at 400 days, is past 300. Its photo goes as part of anonymising it, so
            // it counts as 0 photos removed but as 1 photo gone.
            QTest::addRow("data 300 days, %s", answer)
                << 0 << 300 << QStringLiteral("1 registro é anonimizado") + anonymisedTail << 0 << 1
                << 1 << apply;
            // Visits 1 and 2 are past 150 days, but visit 1 is also past 300 and is counted as
            // anonymised only. That leaves 1 photo removed and 1 record anonymised, with 2 photos
            // gone in all.
            QTest::addRow("photos 150, data 300, %s", answer)
                << 150 << 300
                << QStringLiteral("1 registro perde a foto.\n1 registro é anonimizado") +
                       anonymisedTail
                << 1 << 1 << 2 << apply;
            // Visits 1, 2 and 5 are past 180 days and are anonymised, the last one without a
            // photo. Visit 3, at 100 days, loses only its photo. The photos gone are those of
            // visits 1, 2 and 3.
            QTest::addRow("photos 90, data 180, %s", answer)
                << 90 << 180
                << QStringLiteral("1 registro perde a foto.\n3 registros são anonimizados") +
                       anonymisedTail
                << 1 << 3 << 3 << apply;
        }
    }

    void newPeriodsSayWhatTheyChangeAndAsk()
    {
        QFETCH(int, photoDays);
        QFETCH(int, dataDays);
        QFETCH(QString, changes);
        QFETCH(int, photosRemoved);
        QFETCH(int, anonymised);
        QFETCH(int, photosGone);
        QFETCH(bool, apply);
        insertVisits();
        const QString records = TestDatabase::contents();
        SettingsDialog dialog(admin, DeskSettings::load());
        dialog.show();
        spin(&dialog, photoCaption)->setValue(photoDays);
        spin(&dialog, dataCaption)->setValue(dataDays);
        ModalAnswerer answerer;
        // The first answer goes to the question. A second is queued only when the periods are
        // applied, because a cancelled save shows no further box and an answer left over would
        // fail the check below.
        answerer.click(apply ? QStringLiteral("Aplicar") : QStringLiteral("Cancelar"));
        if (apply)
            answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), apply ? 2 : 1);
        const ModalAnswerer::SeenBox &question = answerer.boxes[0];
        COMPARE_BOX(question, QStringLiteral("Aplicar Períodos"),
                    QStringLiteral("Com os novos períodos, agora mesmo:\n") + changes +
                        QStringLiteral("\nEssa ação não pode ser desfeita."),
                    QMessageBox::Warning);
        QCOMPARE(question.buttons, (QStringList{"Aplicar", "Cancelar"}));
        // With no colour recorded, value(0) gives an invalid QColor, so the comparison fails
        // cleanly instead of reading past the end of the list.
        QCOMPARE(question.buttonColours.value(0), QColor(QStringLiteral("#da3633")));
        // The question belongs to the settings dialog, not to a window behind it.
        QCOMPARE(question.parentTitle, QStringLiteral("Configurações"));

        if (!apply) {
            // Nothing changed, and the dialog keeps what was typed.
            QCOMPARE(TestDatabase::contents(), records);
            QCOMPARE(storedSettings(), (QStringList{"(none)", "(none)", "(none)"}));
            QCOMPARE(AuditRows::count(), 0);
            QVERIFY(dialog.isVisible());
            QCOMPARE(spin(&dialog, photoCaption)->value(), photoDays);
            QCOMPARE(spin(&dialog, dataCaption)->value(), dataDays);
            return;
        }
        // The box reports the run's own counts, which leave out photos that went with an
        // anonymised record. For 150 and 300 days it says 1 and 1, while two visits have no photo
        // any more.
        COMPARE_BOX(answerer.boxes[1], QStringLiteral("Sucesso"),
                    QStringLiteral("Configurações salvas.\nFotos apagadas: %1. Registros "
                                   "anonimizados: %2.")
                        .arg(photosRemoved)
                        .arg(anonymised),
                    QMessageBox::Information);
        QVERIFY(accepted(dialog));
        QVERIFY(dialog.changedRecords());
        // The threshold was never touched, yet it is stored with its default of 8 along with the
        // periods.
        QCOMPARE(storedSettings(),
                 (QStringList{QString::number(photoDays), QString::number(dataDays), "8"}));
        // The flag tells a removed photo from one that never existed: visit 5 has no image either,
        // but isn't marked as expired even when it is anonymised.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso "
                                                     "WHERE foto_expirada AND imagem IS NULL"))
                     .toInt(),
                 photosGone);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso "
                                                     "WHERE nome = 'Visitante anonimizado'"))
                     .toInt(),
                 anonymised);

        // The settings' event, then the run's, in the same transaction.
        const QList<AuditRow> events = AuditRows::all();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].acao, AuditAction::settingsChanged);
        QJsonObject before, after;
        // The event lists only the keys that changed. With 90 and 0 it goes from {photo days: 0}
        // to {photo days: 90} and says nothing of the data period.
        if (photoDays != 0) {
            before.insert(DeskSettings::photoDaysKey, 0);
            after.insert(DeskSettings::photoDaysKey, photoDays);
        }
        if (dataDays != 0) {
            before.insert(DeskSettings::dataDaysKey, 0);
            after.insert(DeskSettings::dataDaysKey, dataDays);
        }
        QCOMPARE(events[0].before(), before);
        QCOMPARE(events[0].after(), after);
        QCOMPARE(events[1].acao, AuditAction::retentionApplied);
        QCOMPARE(events[1].operador, QStringLiteral("admin"));
        QCOMPARE(events[1].after().value(QStringLiteral("fotos_removidas")).toInt(), photosRemoved);
        QCOMPARE(events[1].after().value(QStringLiteral("registros_anonimizados")).toInt(),
                 anonymised);
        // Marks the run as started by saving the settings.
        QCOMPARE(events[1].after().value(QStringLiteral("origem")).toString(),
                 QStringLiteral("configuracoes"));
    }

    void periodsThatChangeNothingNowAskNothing()
    {
        insertVisits();
        const QString records = TestDatabase::contents();
        SettingsDialog dialog(admin, DeskSettings::load());
        dialog.show();
        // Longer than the oldest visit's 400 days, so no record is due and the save goes straight
        // to the success box. The period is stored and audited all the same, but no retention
        // event is written.
        spin(&dialog, photoCaption)->setValue(1000);
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Configurações salvas."), QMessageBox::Information);
        QVERIFY(accepted(dialog));
        QCOMPARE(TestDatabase::contents(), records);
        QCOMPARE(storedValue(DeskSettings::photoDaysKey), QStringLiteral("1000"));
        QCOMPARE(AuditRows::count(AuditAction::settingsChanged), 1);
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), 0);
    }

    void failedSaveStoresNothingAndKeepsTheDialog()
    {
        insertVisits();
        const QString records = TestDatabase::contents();
        // The retention event follows the settings' event, so refusing it lets the save get well
        // under way before it fails. That is what shows whether the earlier writes are undone too.
        AuditRows::failAppendsOf(AuditAction::retentionApplied);
        SettingsDialog dialog(admin, DeskSettings::load());
        dialog.show();
        spin(&dialog, photoCaption)->setValue(90);
        ModalAnswerer answerer;
        // The same two answers as for a save that works; here the second one closes the error box.
        answerer.click(QStringLiteral("Aplicar")).click(QStringLiteral("Entendi"));
        QVERIFY(click(&dialog, QStringLiteral("Salvar")));
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.size(), 2);
        COMPARE_ERROR_BOX(answerer.boxes[1], QStringLiteral("Erro ao Salvar"),
                          QStringLiteral("Falha ao salvar as configurações no PostgreSQL:\n"),
                          QStringLiteral("falha injetada"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(spin(&dialog, photoCaption)->value(), 90);
        // Neither the settings nor their event: one transaction with the run that failed.
        QCOMPARE(storedSettings(), (QStringList{"(none)", "(none)", "(none)"}));
        QCOMPARE(TestDatabase::contents(), records);
        QCOMPARE(AuditRows::count(), 0);
    }

    // The profile has to match "admin" exactly. A capital letter or a leading blank is enough to
    // hide both buttons.
    void sidebarButtonsAreForAdministrators_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("comum") << "comum" << false;
        QTest::newRow("other case") << "Admin" << false;
        QTest::newRow("blank before") << " admin" << false;
        QTest::newRow("empty") << "" << false;
    }

    void sidebarButtonsAreForAdministrators()
    {
        QFETCH(QString, profile);
        QFETCH(bool, shown);
        WindowFixture f(profile);
        QVERIFY(f.show());
        auto *sidebar = f.window->findChild<QWidget *>(QStringLiteral("Sidebar"));
        for (const QString &text : {settingsButton, subjectButton}) {
            QAbstractButton *found = button(sidebar, text);
            // A button that is absent and one that is hidden both count as not shown.
            // isVisibleTo() asks about the button relative to the window, whatever the state of
            // the window itself.
            QCOMPARE(found && found->isVisibleTo(f.window.get()), shown);
        }
    }

    void sidebarOpensEachDialogOverTheWindow_data()
    {
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("settings") << settingsButton << "Configurações";
        QTest::newRow("data subject") << subjectButton << "Titular de Dados";
    }

    void sidebarOpensEachDialogOverTheWindow()
    {
        QFETCH(QString, buttonText);
        QFETCH(QString, dialogTitle);
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"));
        QVERIFY(f.show());
        const WindowFixture::OpenedDialog opened = f.openFromSidebar(buttonText);
        QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(u'\n')));
        QCOMPARE(opened.title, dialogTitle);
        // The parent is compared as an object, so another window with the same title would not
        // pass.
        QCOMPARE(opened.parent, f.window.get());
    }

    void onlyWhoeverIsAnAdministratorNow_data()
    {
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("change");
        for (const QString &text : {settingsButton, subjectButton}) {
            QTest::addRow("%s, demoted", qPrintable(text))
                << text << "UPDATE Usuarios SET perfil = 'comum' WHERE login = 'chefe'";
            QTest::addRow("%s, deactivated", qPrintable(text))
                << text << "UPDATE Usuarios SET ativo = FALSE WHERE login = 'chefe'";
        }
    }

    void onlyWhoeverIsAnAdministratorNow()
    {
        QFETCH(QString, buttonText);
        QFETCH(QString, change);
        // The account has to exist before the window opens in its name, since the change below is
        // made to its row.
        QVERIFY(TestAccounts::add(QStringLiteral("Chefe da Portaria"), QStringLiteral("chefe"),
                                  QStringLiteral("admin")));
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Chefe da Portaria"),
                        QStringLiteral("chefe"));
        QVERIFY(f.show());
        // Made behind the open window, which was started with the profile "admin" and so still
        // shows its buttons. The refusal can therefore only come from asking the database again at
        // the click.
        QVERIFY(TestDatabase::exec(change));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        button(f.window.get(), buttonText)->click();
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Acesso Negado"),
                        QStringLiteral("Apenas administradores ativos podem fazer isso."),
                        QMessageBox::Critical);
        // A QMessageBox is a QDialog as well, so this holds for both: the requested dialog isn't
        // there and the refusal box is gone.
        QVERIFY(!f.window->findChild<QDialog *>());
    }

    // An administrator sets photos to 90 days; the desk's next start finds the older photos gone,
    // with one event that says how many.
    void ninetyDaysOfPhotosFromTheDialogToTheNextStart()
    {
        // Of the four visits, 1 and 2 are past 90 days and have photos, 3 is too recent, and 4 is
        // the oldest but has none. Two photos are due.
        TestDatabase::insertRow(RecordBuilder(1, entryDaysAgo(120)),
                                jpegBytes({640, 480}, Qt::red));
        TestDatabase::insertRow(RecordBuilder(2, entryDaysAgo(95)),
                                jpegBytes({640, 480}, Qt::green));
        TestDatabase::insertRow(RecordBuilder(3, entryDaysAgo(30)),
                                jpegBytes({640, 480}, Qt::blue));
        TestDatabase::insertRow(RecordBuilder(4, entryDaysAgo(200)), TestDatabase::nullPhoto());
        // A digest is enough to show later that the recent photo is still the same, byte for byte.
        const QString recentPhoto =
            TestDatabase::column(QStringLiteral("md5(imagem)"), QStringLiteral("VIS-3")).toString();
        {
            // The block ends the first window's life before the next one is built, as closing and
            // starting the program would.
            WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                            QStringLiteral("admin"), WindowFixture::FirstLoad::DontWait);
            // Created before show(), so that the run which belongs to the start can't go by
            // unobserved.
            FirstRetentionRun firstRun(f);
            QVERIFY(f.show());
            // Both periods are still 0, so the start has nothing to remove and the photos are
            // there when the dialog opens.
            QCOMPARE(firstRun.wait().result, RetentionJob::Result::NothingToDo);
            ModalAnswerer answerer;
            answerer
                .thenOrClose([](QWidget *dialog) {
                    QSpinBox *photos = spin(dialog, photoCaption);
                    QVERIFY(photos);
                    // Selecting the shown text first makes the typed digits replace it instead of
                    // being added to it.
                    photos->selectAll();
                    QTest::keyClicks(photos, QStringLiteral("90"));
                    QVERIFY(click(dialog, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Aplicar"))
                .click(QStringLiteral("Entendi"));
            button(f.window.get(), settingsButton)->click();
            QVERIFY(answerer.waitUntilDone());
            VERIFY_ALL_ANSWERED(answerer);
            QCOMPARE(answerer.boxes[0].text,
                     QStringLiteral("Com os novos períodos, agora mesmo:\n2 registros perdem a "
                                    "foto.\nEssa ação não pode ser desfeita."));
        }

        // An ordinary operator this time: the photos stay gone whoever starts the desk next.
        WindowFixture next(QStringLiteral("comum"), QStringLiteral("Operador"),
                           QStringLiteral("user"), WindowFixture::FirstLoad::DontWait);
        FirstRetentionRun run(next);
        QVERIFY(next.show());
        // Applied when saved; the next start's run finds it done.
        QCOMPARE(run.wait().result, RetentionJob::Result::RecentlyRun);
        for (const char *id : {"VIS-1", "VIS-2"}) {
            QVERIFY(
                TestDatabase::column(QStringLiteral("imagem"), QString::fromLatin1(id)).isNull());
            QCOMPARE(TestDatabase::column(QStringLiteral("foto_expirada"), QString::fromLatin1(id)),
                     QVariant(true));
            // Losing the photo leaves the rest of the record alone. id[4] is the digit after
            // "VIS-", so VIS-2 is expected to be "Visitante 2".
            QCOMPARE(TestDatabase::column(QStringLiteral("nome"), QString::fromLatin1(id)),
                     QVariant(QStringLiteral("Visitante %1").arg(id[4])));
        }
        QCOMPARE(TestDatabase::column(QStringLiteral("md5(imagem)"), QStringLiteral("VIS-3")),
                 QVariant(recentPhoto));
        // The oldest visit never had a photo, so it isn't marked as having lost one.
        QCOMPARE(TestDatabase::column(QStringLiteral("foto_expirada"), QStringLiteral("VIS-4")),
                 QVariant(false));
        // One event for both starts and the save together: neither start's run added one of its
        // own.
        QCOMPARE(AuditRows::count(AuditAction::retentionApplied), 1);
        QCOMPARE(AuditRows::last().acao, AuditAction::retentionApplied);
        QCOMPARE(AuditRows::last().after().value(QStringLiteral("fotos_removidas")).toInt(), 2);

        // Newest first: 30, 95, 120 and 200 days old.
        QCOMPARE(loadedIds(), (QStringList{"VIS-3", "VIS-2", "VIS-1", "VIS-4"}));
        // Row 2 is VIS-1, whose photo was removed, and the label says so in words. Row 3 below is
        // VIS-4, which never had one and gets a picture without text, told by the colour at its
        // centre.
        next.table->selectRow(2);
        QCOMPARE(next.photoLabel->text(), QStringLiteral("Foto expirada"));
        next.table->selectRow(3);
        QVERIFY(next.photoLabel->text().isEmpty());
        QCOMPARE(centreOf(next.photoLabel->pixmap().toImage()), QColor(0x30, 0x36, 0x3d));
    }
};

QTEST_MAIN(TestDeskSettings)
#include "tst_desksettings.moc"
