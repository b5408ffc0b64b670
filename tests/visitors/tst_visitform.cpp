// Whom the visitor comes to see, as the desk types it: the document, the destination and who
// authorised in the registration form, the band of an expected visitor, and "📋 Esperados" from
// the sidebar to the visit stored with its authorisation used up.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "database/ServerClock.h"
#include "expected/ui/ExpectedDialog.h"
#include "expected/ui/ExpectedForm.h"
#include "mainwindow/SearchBar.h"
#include "registration/RegistrationDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace DialogFields;

namespace {

// The registration form and the list of expected visitors run here over rows that init() writes
// anew for each test: four units, three residents of whom two may authorise, and one authorisation
// valid now. Tests of the form open it directly with openForm(), which reads the database at that
// moment, so a setting or a row has to be changed before that call. They then type, save, and look
// at the dialog's result, the hints under the fields and getRecord(). The tests of "📋 Esperados"
// start at the main window instead and queue an answer for each modal window before the click that
// opens the first.
const QString entendi = QStringLiteral("Entendi");

// Also runs statements that write: an INSERT with RETURNING hands back its new id as the scalar.
// Without a row the result is 0, which init() takes as a failure.
int idOf(const QString &sql)
{
    return TestDatabase::scalar(sql).toInt();
}

// What the destination's completer offers now.
QStringList offered(QLineEdit *edit)
{
    QStringList rows;
    // completionModel() holds the matches for the text typed so far, not the whole list, so the
    // result depends on what was typed just before.
    QAbstractItemModel *model = edit->completer()->completionModel();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// A photo taken from a frame, so that the save asks nothing about it.
void takePhoto(RegistrationDialog &dialog, const RegistrationForm &form)
{
    // This program has no camera, so the frame is handed to the dialog by the test; it must arrive
    // before the click that captures it.
    dialog.updateLiveFeed(flat(QSize(320, 240), Qt::blue));
    QTest::mouseClick(form.capture, Qt::LeftButton);
}

QString hintUnder(QWidget *dialog, const char *name)
{
    // A missing label and a hidden one both count as no hint. isVisible() is true only while the
    // dialog itself is shown, which openForm() sees to.
    auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisible() ? label->text() : QString();
}

QString bandText(QWidget *dialog)
{
    auto *band = dialog->findChild<QWidget *>(QStringLiteral("ExpectedBand"));
    // A hidden band gives an empty string even if its label still holds an older text.
    if (!band || !band->isVisible())
        return {};
    return band->findChild<QLabel *>(QStringLiteral("ExpectedText"))->text();
}

} // namespace

class TestVisitForm : public QObject {
    Q_OBJECT

    int expected = 0;

    // The form shown as the window opens it, over what the database holds now.
    std::unique_ptr<RegistrationDialog> openForm()
    {
        // What the form knows of the database is loaded in this line; rows changed afterwards are
        // not in that context. The caller owns the dialog, which is destroyed at the end of its
        // test.
        auto dialog = std::make_unique<RegistrationDialog>(nullptr, nullptr, VisitContext::load());
        dialog->show();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_visitform"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void init()
    {
        TestDatabase::reset();
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
        // The rows are chosen to be confusable: 101 exists in two blocks, block A has two units
        // that begin with 10, and 7 has no block.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Unidades (bloco, numero) VALUES ('A', '101'), ('A', '102'), "
            "('B', '101'), ('', '7')")));
        // The residents find their unit by block and number through the join, so no id is assumed.
        // The second one has autoriza false and serves as the resident who must not be offered as
        // a host.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Moradores (unidade, nome, autoriza) SELECT u.id, m.nome, m.autoriza "
            "FROM Unidades u JOIN (VALUES ('A', '101', 'Ana Souza', true), "
            "('A', '101', 'Carlos Teste', false), ('', '7', 'Bruno Lima', true)) "
            "AS m (bloco, numero, nome, autoriza) ON m.bloco = u.bloco AND m.numero = u.numero")));
        // José da Silva is expected at A 101 for the next hour, once.
        expected = idOf(QStringLiteral(
            "INSERT INTO Autorizacoes (unidade, morador, nome, valida_de, valida_ate, criada_por) "
            "SELECT unidade, id, 'José da Silva', localtimestamp - interval '1 hour', "
            "localtimestamp + interval '1 hour', 'admin' FROM Moradores WHERE nome = 'Ana Souza' "
            "RETURNING id"));
        // Zero would mean that the insert found no resident to copy from. The period runs from an
        // hour ago to an hour ahead by the server's clock, so the authorisation is in force while
        // the test runs.
        QVERIFY(expected > 0);
    }

    // As typed: a CPF checked and shown in its usual form, anything else kept as typed.
    void documentAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hint");
        QTest::newRow("cpf of digits") << "52998224725"
                                       << "529.982.247-25"
                                       << "";
        QTest::newRow("cpf as written") << "529.982.247-25"
                                        << "529.982.247-25"
                                        << "";
        // The column "stored" is empty in the refused rows because no record is read there. The
        // digits 529982247 and the first check digit 2 sum to 347 with weights 11 down to 2; that
        // leaves 6 modulo 11, so the last digit has to be 11 - 6 = 5 and not 4.
        QTest::newRow("cpf with a wrong check digit") << "529.982.247-24"
                                                      << ""
                                                      << "CPF inválido";
        // The check digits do fit the arithmetic here; a number made of one repeated digit is
        // refused all the same.
        QTest::newRow("all one digit") << "111.111.111-11"
                                       << ""
                                       << "CPF inválido";
        // Eight digits are no CPF, so nothing is checked. The outer blanks go; the hyphen and the
        // points stay.
        QTest::newRow("an rg") << "  MG-12.345.678  "
                               << "MG-12.345.678"
                               << "";
        QTest::newRow("a passport") << "FR 12AB  34567"
                                    << "FR 12AB 34567"
                                    << "";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }

    void documentAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, hint);
        // The destination is made optional, so that the document is the one thing that can stop
        // the save. The UPDATE changes a row that exists and the INSERT adds one where there is
        // none; after the UPDATE its conflict is simply passed over.
        TestDatabase::exec(QStringLiteral("UPDATE Configuracoes SET valor = '0' WHERE chave = "
                                          "'destino_obrigatorio'"));
        TestDatabase::exec(QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES "
                                          "('destino_obrigatorio', '0') ON CONFLICT DO NOTHING"));
        // Opened after the setting is written, since the form reads it while being built.
        auto dialog = openForm();
        const RegistrationForm form(dialog.get());
        QVERIFY(form.complete());
        typeText(form.name, QStringLiteral("Visitante Teste"));
        typeText(form.document, typed);
        takePhoto(*dialog, form);
        QTest::mouseClick(form.save, Qt::LeftButton);
        QCOMPARE(hintUnder(dialog.get(), "DocumentHint"), hint);
        // A hint and an accepted dialog exclude each other: with a hint the form stays open and
        // its result is not Accepted.
        QCOMPARE(dialog->result() == QDialog::Accepted, hint.isEmpty());
        // The record is read after an accepted save. After a refusal the cursor must be back in
        // the document's field; the cast gives QCOMPARE two pointers of the same type.
        if (hint.isEmpty())
            QCOMPARE(dialog->getRecord().documento, stored);
        else
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget *>(form.document));
    }

    // The destination completes however a unit is said, and only the unit's residents who may
    // authorise are offered as its host.
    void destinationCompletes()
    {
        auto dialog = openForm();
        const RegistrationForm form(dialog.get());
        // The glued beginning of a unit already finds both units of block A that start with 10,
        // and leaves out the 101 of block B.
        typeText(form.destination, QStringLiteral("a10"));
        QCOMPARE(offered(form.destination),
                 (QStringList{QStringLiteral("Bloco A · 101"), QStringLiteral("Bloco A · 102")}));
        for (const QString &said : {QStringLiteral("101 bloco a"), QStringLiteral("bl a ap 101"),
                                    QStringLiteral("A-101")}) {
            retype(form.destination, said);
            // value(0) gives an empty string when nothing is offered, so the comparison fails
            // where at(0) would stop the program. Only the first offer is fixed; others may follow
            // it.
            QCOMPARE(offered(form.destination).value(0), QStringLiteral("Bloco A · 101"));
        }
        retype(form.destination, QStringLiteral("7"));
        QCOMPARE(offered(form.destination).value(0), QStringLiteral("7"));
        // The destination comes first because it decides who is offered as host. Unit A 101 has
        // two residents, and the one who may not authorise has to be missing from the list.
        retype(form.destination, QStringLiteral("a101"));
        typeText(form.host, QStringLiteral("a"));
        QCOMPARE(offered(form.host), QStringList{QStringLiteral("Ana Souza")});
    }

    // What a save takes of the destination and the host, or why it refuses them.
    void destinationChecks_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("destinationHint");
        QTest::addColumn<QString>("hostHint");
        QTest::addColumn<QString>("shown");
        const QString unit = QStringLiteral("Bloco A · 101");
        // One hint at a time: the host is empty too, but nothing is said about it while the
        // destination is missing.
        QTest::newRow("none, while required") << ""
                                              << "" << true << "Destino obrigatório"
                                              << ""
                                              << "";
        QTest::newRow("none, not required") << ""
                                            << "" << false << ""
                                            << ""
                                            << "";
        // The text has the form of a unit, block C and number 999, but no such unit is among the
        // active ones. The host's name belongs to a resident and does not help.
        QTest::newRow("a unit that does not exist")
            << "c999"
            << "Ana Souza" << true << "Unidade não encontrada entre as unidades ativas."
            << ""
            << "";
        // Once a unit is named somebody must have authorised the entry; this resident's prior
        // authorisation for another visitor does not fill the gap.
        QTest::newRow("a unit without its host") << "a101"
                                                 << "" << true << ""
                                                 << "Informe quem autorizou a entrada."
                                                 << "";
        // The host need not be a resident: free text is taken, and the blanks around it are there
        // to be cut off.
        QTest::newRow("a unit and free text") << "a101"
                                              << " portaria " << true << ""
                                              << "" << unit;
        QTest::newRow("as people say it") << "bl a ap 101"
                                          << "Ana Souza" << true << ""
                                          << "" << unit;
        QTest::newRow("without a block") << "7"
                                         << "Bruno Lima" << true << ""
                                         << ""
                                         << "7";
    }

    void destinationChecks()
    {
        QFETCH(QString, destination);
        QFETCH(QString, host);
        QFETCH(bool, required);
        QFETCH(QString, destinationHint);
        QFETCH(QString, hostHint);
        QFETCH(QString, shown);
        // Unlike a plain UPDATE this works whether or not the setting has a row yet: EXCLUDED is
        // the row that could not be inserted, and its value replaces the old one. %1 becomes 1 or
        // 0.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES "
                           "('destino_obrigatorio', '%1') ON CONFLICT (chave) DO UPDATE SET "
                           "valor = EXCLUDED.valor")
                .arg(required ? 1 : 0)));
        auto dialog = openForm();
        const RegistrationForm form(dialog.get());
        typeText(form.name, QStringLiteral("Visitante Teste"));
        typeText(form.destination, destination);
        typeText(form.host, host);
        takePhoto(*dialog, form);
        QTest::mouseClick(form.save, Qt::LeftButton);
        QCOMPARE(hintUnder(dialog.get(), "DestinationHint"), destinationHint);
        QCOMPARE(hintUnder(dialog.get(), "HostHint"), hostHint);
        // No column says whether the save goes through; it follows from the two hints, and rows
        // without a hint must be accepted.
        const bool saved = destinationHint.isEmpty() && hostHint.isEmpty();
        QCOMPARE(dialog->result() == QDialog::Accepted, saved);
        if (!saved)
            return;
        const AccessRecord record = dialog->getRecord();
        // The record takes the unit's usual form and not the text typed: "bl a ap 101" is kept as
        // "Bloco A · 101".
        QCOMPARE(record.destino, shown);
        // Without a destination the unit's id is 0; with one it is a real id.
        QCOMPARE(record.unidade != 0, !shown.isEmpty());
        // " portaria " has to arrive as "portaria".
        QCOMPARE(record.autorizado_por, host.simplified());
        // Typing a destination and a host by hand uses no authorisation, even where that resident
        // has one open: it is for another visitor, and it was not taken over.
        QCOMPARE(record.autorizacao, 0);
    }

    // A condominium that has registered no unit registers visits as before.
    void noUnitsRequireNoDestination()
    {
        // Empties what init() has just filled. The setting is left as it stands after reset(), so
        // the form is opened with no unit to choose from.
        QVERIFY(TestDatabase::exec(QStringLiteral("TRUNCATE Moradores, Unidades CASCADE")));
        auto dialog = openForm();
        const RegistrationForm form(dialog.get());
        typeText(form.name, QStringLiteral("Visitante Teste"));
        takePhoto(*dialog, form);
        QTest::mouseClick(form.save, Qt::LeftButton);
        // result() is an int and QCOMPARE wants both sides of one type, hence the conversion of
        // the enum.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->getRecord().unidade, 0);
    }

    // A name typed another way than the resident wrote it finds the authorisation; one click
    // takes over its destination and host, and the save carries it. Another visitor gets the
    // grey band.
    void expectedVisitorIsOffered()
    {
        auto dialog = openForm();
        const RegistrationForm form(dialog.get());
        // Without a name there is nothing to look up, so neither band is shown.
        QCOMPARE(bandText(dialog.get()), QString());
        typeText(form.name, QStringLiteral("Outra Pessoa"));
        QCOMPARE(bandText(dialog.get()),
                 QStringLiteral("Sem autorização prévia: confirme com o morador."));
        // Differs from the stored name in the accent, the case and a doubled blank; none of these
        // may matter.
        retype(form.name, QStringLiteral("JOSE  DA SILVA"));
        // The band shows the end of the authorisation or the end of today, whichever comes first.
        // At 14:20 the period ends at 15:20 and "15:20" is expected; at 23:40 it ends at 00:40
        // tomorrow, so "23:59" is. The server works it out because the period was written by its
        // clock.
        const QString until =
            TestDatabase::scalar(QStringLiteral("SELECT to_char(LEAST(valida_ate, "
                                                "CAST(CAST(localtimestamp AS DATE) AS TIMESTAMP) "
                                                "+ TIME '23:59:59'), 'HH24:MI') FROM "
                                                "Autorizacoes"))
                .toString();
        QCOMPARE(bandText(dialog.get()),
                 QStringLiteral("✅ Esperado por Ana Souza (Bloco A · 101) — válido até ") + until);
        // Both fields were empty until now; the test types neither, so what they hold next comes
        // from the authorisation.
        QVERIFY(click(dialog.get(), QStringLiteral("Usar Autorização")));
        QCOMPARE(form.destination->text(), QStringLiteral("Bloco A · 101"));
        QCOMPARE(form.host->text(), QStringLiteral("Ana Souza"));
        takePhoto(*dialog, form);
        QTest::mouseClick(form.save, Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const AccessRecord record = dialog->getRecord();
        // The id ties the visit to the authorisation, whose visitor's name was typed without its
        // accent.
        QCOMPARE(record.autorizacao, expected);
        QCOMPARE(record.autorizado_por, QStringLiteral("Ana Souza"));
    }

    // From the sidebar: the authorisation chosen in "📋 Esperados" opens the form filled from
    // it; the visit is stored with it, used up, shown in the details panel and found by its
    // unit; the list no longer offers it.
    void esperadosRegistersTheEntry()
    {
        WindowFixture f;
        ModalAnswerer answerer;
        // Four answers for the four windows in the order they open: the list, the form, the
        // question about the missing photo and the last message. They are queued before the click
        // on the sidebar further down.
        answerer
            .thenOrClose([&](QWidget *modal) {
                auto *dialog = qobject_cast<ExpectedDialog *>(modal);
                QVERIFY2(dialog, modal->metaObject()->className());
                const QStringList listed = rows(dialog->findChild<QTableView *>());
                QCOMPARE(listed.size(), 1);
                // Only the beginning is compared, since the rest of the row holds times that
                // change from run to run.
                QVERIFY2(listed.first().startsWith(
                             QStringLiteral("Bloco A · 101|Ana Souza|José da Silva|")),
                         qPrintable(listed.first()));
                QVERIFY2(listed.first().contains(QStringLiteral("|Válida até ")),
                         qPrintable(listed.first()));
                QVERIFY(click(dialog, QStringLiteral("Registrar Entrada")));
            })
            .thenOrClose([&](QWidget *modal) {
                auto *dialog = qobject_cast<RegistrationDialog *>(modal);
                QVERIFY2(dialog, modal->metaObject()->className());
                const RegistrationForm form(dialog);
                // Name, destination and host come filled from the authorisation; the document is
                // the one field the test adds.
                QCOMPARE(form.name->text(), QStringLiteral("José da Silva"));
                QCOMPARE(form.destination->text(), QStringLiteral("Bloco A · 101"));
                QCOMPARE(form.host->text(), QStringLiteral("Ana Souza"));
                // Typed as bare digits here; the details panel is expected to show it with points
                // and hyphen.
                typeText(form.document, QStringLiteral("52998224725"));
                // This desk has no camera.
                QTest::mouseClick(form.save, Qt::LeftButton);
            })
            .click(QStringLiteral("Salvar sem Foto"))
            .click(entendi);
        QVERIFY(click(f.window.get(), QStringLiteral("📋 Esperados")));
        VERIFY_ALL_ANSWERED(answerer);
        const QString id = TestDatabase::idOf(QStringLiteral("José da Silva"));
        // The link is checked from both sides: the visit names its authorisation, and below the
        // authorisation names the visit that used it up.
        QCOMPARE(TestDatabase::column(QStringLiteral("autorizacao"), id).toInt(), expected);
        // No WHERE is needed, as init() wrote a single authorisation. Both ids are compared as
        // text.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT usada_na_visita FROM Autorizacoes"))
                     .toString(),
                 id);
        // The panel is read after the window has loaded the new visit; before that its labels
        // could still hold what they showed earlier.
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.destinationLabel->text(),
                 QStringLiteral("<b>Destino:</b> Bloco A · 101 — autorizado por Ana Souza"));
        QCOMPARE(f.documentLabel->text(), QStringLiteral("<b>Documento:</b> 529.982.247-25"));
        // The visit is stored with "Bloco A · 101", so a plain search for this text would miss it;
        // the search has to understand it as a unit.
        f.window->findChild<SearchBar *>()->findChild<QLineEdit *>()->setText(
            QStringLiteral("101 bloco a"));
        // Tries again until the count is right or the time is up, because the result does not have
        // to be there when setText() returns.
        QTRY_COMPARE(f.rowCount(), 1);

        ModalAnswerer again;
        again.thenOrClose([&](QWidget *modal) {
            // The period still has most of its hour to run, so the entry is missing because it was
            // used and not because it expired. The label is the text shown in place of the rows.
            QCOMPARE(rows(modal->findChild<QTableView *>()), QStringList());
            QVERIFY(modal->findChild<QLabel *>()->isVisible());
            QVERIFY(click(modal, QStringLiteral("Fechar")));
        });
        QVERIFY(click(f.window.get(), QStringLiteral("📋 Esperados")));
        VERIFY_ALL_ANSWERED(again);
    }

    // An operator enters one while the resident is on the intercom, and revokes another with a
    // reason; both are audited in the operator's name.
    void esperadosEntersAndRevokes()
    {
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        // Events already there when the window is open, such as those of opening it, are cut off
        // later with mid(); this relies on all() giving the oldest first.
        const int events = AuditRows::all().size();
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                QVERIFY(click(modal, QStringLiteral("➕ Nova Autorização")));
            })
            .thenOrClose([&](QWidget *modal) {
                auto *form = qobject_cast<ExpectedForm *>(modal);
                QVERIFY2(form, modal->metaObject()->className());
                auto *unit = form->findChild<QLineEdit *>(QStringLiteral("UnitEdit"));
                // Naming the unit fills the box with its residents who may authorise; unit 7 has
                // one, so he is the current choice without a click.
                typeText(unit, QStringLiteral("7"));
                QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("ResidentBox"))->currentText(),
                         QStringLiteral("Bruno Lima"));
                // No visitor's name is given: a plate is enough for an authorisation. It is typed
                // in lower case and listed in upper case, in the column where the name would
                // stand.
                QVERIFY(type(form, {{QStringLiteral("Placa:"), QStringLiteral("xyz9k87")}}));
                QVERIFY(click(form, QStringLiteral("Salvar")));
            })
            .thenOrClose([&](QWidget *modal) {
                auto *table = modal->findChild<QTableView *>();
                const QStringList listed = rows(table);
                // The authorisation from init() and the new one. The new one is second, which is
                // why row 0 is the one revoked below.
                QCOMPARE(listed.size(), 2);
                QVERIFY2(listed.at(1).startsWith(QStringLiteral("7|Bruno Lima|XYZ9K87|")),
                         qPrintable(listed.join(u'\n')));
                table->selectRow(0);
                QVERIFY(click(modal, QStringLiteral("🚫 Revogar")));
            })
            .thenOrClose([&](QWidget *modal) {
                // The reason is typed into the form that "Revogar" opens; it is looked up in the
                // database at the end.
                QVERIFY(type(modal, {{QStringLiteral("Motivo:"),
                                      QStringLiteral("Visita cancelada pelo morador")}}));
                QVERIFY(click(modal, QStringLiteral("Salvar")));
            })
            .thenOrClose([&](QWidget *modal) {
                // The revoked one is gone from the list at once, although its period has not
                // ended.
                const QStringList listed = rows(modal->findChild<QTableView *>());
                QCOMPARE(listed.size(), 1);
                QVERIFY(listed.first().startsWith(QStringLiteral("7|Bruno Lima|")));
                QVERIFY(click(modal, QStringLiteral("Fechar")));
            });
        // The answers after the first take the dialog that stays open under them.
        QVERIFY(click(f.window.get(), QStringLiteral("📋 Esperados")));
        VERIFY_ALL_ANSWERED(answerer);
        const QList<AuditRow> rowsAfter = AuditRows::all().mid(events);
        QStringList actions;
        for (const AuditRow &row : rowsAfter) {
            // Other events may lie between the two, so only these kinds are picked out and the
            // rest is passed over.
            if (row.acao == AuditAction::authorisationCreated ||
                row.acao == AuditAction::authorisationRevoked) {
                actions << row.acao;
                QCOMPARE(row.operador, QStringLiteral("user"));
            }
        }
        // The lists are compared in order: one creation, then one revocation, and no second event
        // of either kind.
        QCOMPARE(actions, (QStringList{AuditAction::authorisationCreated,
                                       AuditAction::authorisationRevoked}));
        // Asked by id, because the table now holds two authorisations and the reason belongs to
        // the one from init().
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT motivo_revogacao FROM Autorizacoes "
                                                     "WHERE id = %1")
                                          .arg(expected))
                     .toString(),
                 QStringLiteral("Visita cancelada pelo morador"));
    }
};

// The tests show real dialogs and send mouse and key events, so they need the QApplication this
// macro creates.
QTEST_MAIN(TestVisitForm)
#include "tst_visitform.moc"
