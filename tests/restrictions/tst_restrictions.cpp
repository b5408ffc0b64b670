// Who may not come in: a restriction by name, document or plate matched as the desk types, the
// attempt denied and stored, an administrator's release and none for an operator, and the
// server's own check against a desk that did not know the restriction yet.
#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "RegistrationForm.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "audit/AuditAction.h"
#include "database/Settings.h"
#include "registration/RegistrationDialog.h"
#include "restrictions/RestrictionStore.h"
#include "storage/RecordStore.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace DialogFields;

namespace {

// The label of the button that closes a message box. The window cases hand it to ModalAnswerer.
const QString entendi = QStringLiteral("Entendi");

// A restriction entered by the administrator, in SQL as another desk would have stored it.
int restrict(const QString &column, const QString &value)
{
    // The column name goes into the text with arg(), because a placeholder can only stand for a
    // value, so callers pass a literal column of Restricoes. The value itself is bound. RETURNING
    // hands back the id that a release has to name later.
    return TestDatabase::scalar(
               QStringLiteral("INSERT INTO Restricoes (%1, motivo, criada_por) VALUES (:v, "
                              "'Ex-funcionário', 'admin') RETURNING id")
                   .arg(column),
               {{QStringLiteral(":v"), value}})
        .toInt();
}

QString today()
{
    // Asked of the server and not of this process, so that the expected text follows the clock and
    // time zone of the session, in the day/month/year form the band uses.
    return TestDatabase::scalar(QStringLiteral("SELECT to_char(now(), 'DD/MM/YYYY')")).toString();
}

QString bandOf(QWidget *dialog)
{
    auto *band = dialog->findChild<QWidget *>(QStringLiteral("RestrictionBand"));
    // A missing band and a hidden one both read as empty. isVisible() is true only when the
    // parents are shown as well, so a dialog has to be shown before its band is read here.
    if (!band || !band->isVisible())
        return {};
    return band->findChild<QLabel *>(QStringLiteral("RestrictionText"))->text();
}

AccessRecord visitor(const QString &name, const QString &document = {}, const QString &plate = {})
{
    // Document and plate are overwritten even when empty, so that nothing the builder filled in
    // can take part in the match. The number is the same in each call, which is enough because a
    // case stores one such visitor at most.
    AccessRecord r = RecordBuilder(1).name(name);
    r.documento = document;
    r.placa = plate;
    return r;
}

// An insert as an operator's session would send it, with the release set in its transaction.
QString insertAs(const QString &login, const QString &password, int released)
{
    QString outcome;
    {
        // The inner block ends the lives of `db` and `query` before removeDatabase() below, since
        // Qt wants no handle or query left on a connection that is removed.
        QSqlDatabase db = TestDatabase::openConnection(QStringLiteral("zt-restricted-desk"),
                                                       Settings::load().databaseName,
                                                       TestAccounts::role(login), password);
        QSqlQuery query(db);
        // The release is set with the third argument of set_config true, so it lasts only until
        // this transaction ends. Without the transaction each statement would be its own, and the
        // setting would be gone by the time of the INSERT.
        db.transaction();
        query.exec(
            QStringLiteral("SELECT set_config('zandrel.liberacao', '%1', true)").arg(released));
        // Plain SQL passes by the form and RecordStore, so a refusal can only come from the
        // server. The outcome is then its SQLSTATE, such as ZE010, while an empty outcome means
        // that the row was committed.
        if (query.exec(QStringLiteral("INSERT INTO ControleAcesso (id, nome, status) VALUES "
                                      "('#TX-31', 'Pessoa Restrita', 'AUTHORIZED')")))
            db.commit();
        else
            outcome = query.lastError().nativeErrorCode();
        // After a refusal this ends the aborted transaction. After a commit there is no
        // transaction left and it changes nothing.
        db.rollback();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("zt-restricted-desk"));
    return outcome;
}

} // namespace

// Each case enters its restriction with restrict() and then meets it on one of three levels: the
// server alone, through RecordStore or insertAs(); the registration form alone, read through
// bandOf(); or the whole main window, whose modal dialogs a ModalAnswerer works through in the
// order its steps were queued. What was stored is then read back from the database and the audit
// rows.
class TestRestrictions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The database has to be chosen before connect(), which opens the connection that the
        // cases and their helpers share.
        TestDatabase::useOwnDatabase(QStringLiteral("zt_restrictions"));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    // Qt Test calls this before each case and each data row, so a restriction entered by one row
    // cannot refuse the visitor of the next.
    void init() { TestDatabase::reset(); }

    // The server's check, whatever the desk knew: a visitor restricted by name, document or
    // plate is refused in the band's words and nothing is stored; a lifted or ended restriction,
    // another person, or the attempt stored as denied pass.
    void theServerChecksEveryInsert_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("restricted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<bool>("refused");
        QTest::newRow("name, as written") << "nome"
                                          << "Pessoa Restrita"
                                          << "Pessoa Restrita"
                                          << ""
                                          << "" << true;
        // Case, accents and the number of blanks do not count: both spellings come down to "jose
        // da conceicao".
        QTest::newRow("name, other case, accents, blanks") << "nome"
                                                           << "José da Conceição"
                                                           << "  JOSE   DA  conceicao "
                                                           << ""
                                                           << "" << true;
        // The whole name is compared. Were a part enough, one restricted "José da Conceição" would
        // keep out every José.
        QTest::newRow("name, not whole") << "nome"
                                         << "José da Conceição"
                                         << "José"
                                         << ""
                                         << "" << false;
        // The name differs on purpose, so that the document alone has to match: without its marks
        // 529.982.247-25 is 52998224725, as typed.
        QTest::newRow("document, other marks") << "documento"
                                               << "529.982.247-25"
                                               << "Outro Nome"
                                               << "52998224725"
                                               << "" << true;
        // The hyphen and the case are ignored, which makes abc-1d23 the restricted ABC1D23.
        QTest::newRow("plate, other marks") << "placa"
                                            << "ABC1D23"
                                            << "Outro Nome"
                                            << ""
                                            << "abc-1d23" << true;
        // One character off, 4 for 3, is another vehicle: plates match exactly once marks and case
        // are gone.
        QTest::newRow("another plate") << "placa"
                                       << "ABC1D23"
                                       << "Outro Nome"
                                       << ""
                                       << "ABC1D24" << false;
    }

    void theServerChecksEveryInsert()
    {
        QFETCH(QString, column);
        QFETCH(QString, restricted);
        QFETCH(QString, name);
        QFETCH(QString, document);
        QFETCH(QString, plate);
        QFETCH(bool, refused);
        restrict(column, restricted);
        // RecordStore is called without a form, so no band or desk check stands before the
        // server's own.
        const RecordStore::Write write =
            RecordStore::insert(visitor(name, document, plate), QStringLiteral("admin"));
        QCOMPARE(!write.ok, refused);
        // `restricted` tells this refusal from any other failed write. A row that expects no
        // refusal thus needs `ok` true and `restricted` false together.
        QCOMPARE(write.restricted, refused);
        if (!refused)
            return;
        QCOMPARE(write.title, QStringLiteral("Entrada Restrita"));
        // Only the start is compared, up to the bracket after the date, because the message may go
        // on after the words of the band.
        QVERIFY2(write.message.startsWith(QStringLiteral("⛔ Entrada restrita: Ex-funcionário "
                                                         "(registrada por admin em ") +
                                          today() + u')'),
                 qPrintable(write.message));
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt(), 0);
        // Lifted, it lets the visitor in.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "UPDATE Restricoes SET levantada_em = now(), motivo_levantamento = 'Acordo'")));
        // The same visitor who was refused above now passes, which shows that the restriction
        // alone was the reason. The UPDATE needs no WHERE, as the table holds just the one row
        // entered here.
        QVERIFY(RecordStore::insert(visitor(name, document, plate), QStringLiteral("admin")).ok);
    }

    // Only an administrator's session releases a restricted visitor, and only the restriction it
    // names; an operator's release is refused by the server as by the form.
    void onlyAnAdministratorReleases()
    {
        const int id = restrict(QStringLiteral("nome"), QStringLiteral("Pessoa Restrita"));
        // The operator names the right restriction, so the refusal can only rest on who is asking.
        QCOMPARE(insertAs(QStringLiteral("user"), TestDatabase::operatorPassword(), id),
                 QStringLiteral("ZE010"));
        // No restriction has the number id + 1 here. The administrator's session is in order but
        // the release does not fit this visitor, so the server answers with the same code.
        QCOMPARE(insertAs(QStringLiteral("admin"), TestDatabase::adminPassword(), id + 1),
                 QStringLiteral("ZE010"));
        // The accepted insert comes last: all three use the id '#TX-31', which stays free only as
        // long as the server refuses.
        QCOMPARE(insertAs(QStringLiteral("admin"), TestDatabase::adminPassword(), id), QString());
    }

    // As the name, the document or the plate is typed, the band tells the restriction; the
    // form is then saved only as a denied attempt.
    void matchedAsAPersonTypes_data()
    {
        // `field` is the label by which edit() finds the input, and `column` the one in Restricoes
        // that holds the restriction.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("by name") << "nome"
                                 << "Nome Completo:"
                                 << "pessoa  restrita";
        QTest::newRow("by document") << "documento"
                                     << "Documento:"
                                     << "529.982.247-25";
        QTest::newRow("by plate, typed last") << "placa"
                                              << "Placa do Veículo:"
                                              << "abc1d23";
    }

    void matchedAsAPersonTypes()
    {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        // The stored value is written differently from the typed one: the document as bare digits
        // against 529.982.247-25, the plate as ABC-1D23 against abc1d23, the name with capitals
        // and a single blank.
        restrict(column, column == QLatin1String("nome")        ? QStringLiteral("Pessoa Restrita")
                         : column == QLatin1String("documento") ? QStringLiteral("52998224725")
                                                                : QStringLiteral("ABC-1D23"));
        // The restriction is stored before the context is loaded and the form opens, so the form
        // can know it. One entered later is the matter of theServerRefusesAStaleDesk().
        RegistrationDialog dialog(nullptr, nullptr, VisitContext::load(false));
        // Shown at once, because the visibility of the band and of the buttons, and the focus
        // checked below, mean nothing in a dialog that is not on screen.
        dialog.show();
        const RegistrationForm form(&dialog);
        // An unrestricted name first, so that in the document and plate rows the band can come
        // only from the other field. The name row then replaces it.
        typeText(form.name, QStringLiteral("Visitante Teste"));
        if (column == QLatin1String("nome"))
            retype(form.name, typed);
        else
            typeText(edit(&dialog, field), typed);
        QCOMPARE(bandOf(&dialog),
                 QStringLiteral("⛔ Entrada restrita: Ex-funcionário (registrada por admin em ") +
                     today() + u')');
        // No release for an operator.
        QVERIFY(!button(&dialog, QStringLiteral("Liberar Mesmo Assim"))->isVisible());
        // A frame to capture gives the form its photo. Without one, saving would ask about the
        // missing photo, as the window cases below show with "Salvar sem Foto".
        dialog.updateLiveFeed(flat(QSize(320, 240), Qt::blue));
        QTest::mouseClick(form.capture, Qt::LeftButton);
        QTest::mouseClick(form.save, Qt::LeftButton);
        // A save that went through would have closed the dialog. It stays open instead and moves
        // the focus to the one way on, the denial.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(),
                 static_cast<QWidget *>(button(&dialog, QStringLiteral("Negar Entrada"))));
        // Another person again: the band goes.
        if (column == QLatin1String("nome")) {
            retype(form.name, QStringLiteral("Outra Pessoa"));
            QCOMPARE(bandOf(&dialog), QString());
        }
    }

    // "Negar Entrada" at the main window: the attempt stored as DENIED, its exit its entry, shown
    // in red with "Entrada negada", audited.
    void denyStoresTheAttempt()
    {
        restrict(QStringLiteral("nome"), QStringLiteral("Pessoa Restrita"));
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        ModalAnswerer answerer;
        // The steps are queued before clickNew(), because the form it opens is modal and has to be
        // answered while that call is still running.
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                typeText(form.name, QStringLiteral("Pessoa Restrita"));
                // Unlike a normal save without a photo, no "Salvar sem Foto" step is queued: a
                // denial goes through without that question.
                QVERIFY(click(modal, QStringLiteral("Negar Entrada")));
            })
            .click(entendi);
        f.clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answerer.boxes.value(0).text,
                 QStringLiteral("Tentativa de entrada negada registrada."));
        const QString id = TestDatabase::idOf(QStringLiteral("Pessoa Restrita"));
        QCOMPARE(TestDatabase::column(QStringLiteral("status"), id).toString(),
                 QStringLiteral("DENIED"));
        // Compared in SQL, so no formatting of the two times can hide a difference. Were the exit
        // NULL, the comparison would be NULL too, which toBool() turns into false.
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT data_saida = data_entrada FROM "
                                                    "ControleAcesso WHERE id = :id"),
                                     {{QStringLiteral(":id"), id}})
                    .toBool());
        QCOMPARE(AuditRows::last().acao, AuditAction::recordInserted);
        // The list is loaded again after the attempt is stored, and its first row can be read only
        // once that load is done.
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.cell(0, 3), QStringLiteral("DENIED"));
        QCOMPARE(f.foreground(0, 3), QColor(QStringLiteral("#f85149")));
        QVERIFY2(f.stayLabel->text().contains(QStringLiteral("Entrada negada")),
                 qPrintable(f.stayLabel->text()));
    }

    // An administrator releases with a reason: the visit is registered as usual, and its event
    // carries the restriction and the reason.
    void anAdministratorReleases()
    {
        const int id = restrict(QStringLiteral("placa"), QStringLiteral("ABC1D23"));
        WindowFixture f;
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *modal) {
                auto *dialog = qobject_cast<RegistrationDialog *>(modal);
                const RegistrationForm form(modal);
                typeText(form.name, QStringLiteral("Visitante Liberado"));
                typeText(form.plate, QStringLiteral("ABC1D23"));
                // This click opens the "Liberar Entrada" dialog, which the next queued step
                // answers while click() has not returned yet. The lines after it therefore see the
                // form with the release already given.
                QVERIFY(click(modal, QStringLiteral("Liberar Mesmo Assim")));
                // The restriction stays in the band and the reason is added on a line of its own,
                // hence the comparison of the end.
                QVERIFY2(bandOf(modal).endsWith(QStringLiteral("\nLiberada: Ordem do síndico")),
                         qPrintable(bandOf(modal)));
                // The form holds the id of the restriction it releases, the same number the server
                // compares in onlyAnAdministratorReleases().
                QCOMPARE(dialog->release().restriction, id);
                QTest::mouseClick(form.save, Qt::LeftButton);
            })
            .thenOrClose([&](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("Liberar Entrada"));
                typeText(edit(modal, QStringLiteral("Motivo da liberação:")),
                         QStringLiteral("Ordem do síndico"));
                QVERIFY(click(modal, QStringLiteral("Liberar")));
            })
            .click(QStringLiteral("Salvar sem Foto"))
            .click(entendi);
        f.clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        const QString visit = TestDatabase::idOf(QStringLiteral("Visitante Liberado"));
        QCOMPARE(TestDatabase::column(QStringLiteral("status"), visit).toString(),
                 QStringLiteral("AUTHORIZED"));
        // The release is an object of its own inside the event's state after the change, so that
        // the log tells which restriction was passed over and why.
        const QJsonObject release =
            AuditRows::last().after().value(QStringLiteral("liberacao")).toObject();
        QCOMPARE(release.value(QStringLiteral("restricao")).toInt(), id);
        QCOMPARE(release.value(QStringLiteral("motivo")).toString(),
                 QStringLiteral("Ordem do síndico"));
    }

    // "⛔ Restrições" from an administrator's sidebar: one entered by its form, then lifted with a
    // reason, each audited; an operator's sidebar has no such button.
    void administratorsEnterAndLift()
    {
        {
            // The block closes the operator's window before the administrator's is built, so that
            // two main windows never stand side by side.
            WindowFixture operatorDesk(QStringLiteral("comum"), QStringLiteral("Operador"),
                                       QStringLiteral("user"));
            QVERIFY(!button(operatorDesk.window.get(), QStringLiteral("⛔ Restrições")));
        }
        WindowFixture f;
        // Counted after both windows were opened, so that mid(events) below yields only what the
        // steps of this case wrote.
        const int events = int(AuditRows::all().size());
        ModalAnswerer answerer;
        // The list stays open throughout: the first, third and fifth steps act on it, the second
        // and fourth on the form that it opened in between.
        answerer
            .thenOrClose([&](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("Restrições"));
                QVERIFY(click(modal, QStringLiteral("➕ Nova Restrição")));
            })
            .thenOrClose([&](QWidget *modal) {
                // Typed in lower case, while the list in the next step shows ABC1D23.
                QVERIFY(type(modal, {{QStringLiteral("Placa:"), QStringLiteral("abc1d23")}}));
                typeText(edit(modal, QStringLiteral("Motivo:")),
                         QStringLiteral("Veículo envolvido em furto"));
                QVERIFY(click(modal, QStringLiteral("Salvar")));
            })
            .thenOrClose([&](QWidget *modal) {
                // rows() joins the cells of a row with '|'. The form was given no end, which the
                // list shows as "Para sempre".
                QCOMPARE(rows(modal->findChild<QTableView *>()),
                         QStringList{QStringLiteral("ABC1D23|Veículo envolvido em furto||Para "
                                                    "sempre|admin em ") +
                                     today()});
                QVERIFY(click(modal, QStringLiteral("✅ Levantar")));
            })
            .thenOrClose([&](QWidget *modal) {
                QVERIFY(type(modal, {{QStringLiteral("Motivo:"), QStringLiteral("Recuperado")}}));
                QVERIFY(click(modal, QStringLiteral("Salvar")));
            })
            .thenOrClose([&](QWidget *modal) {
                // A lifted restriction leaves the list but not the table, where the query below
                // still finds who lifted it and why.
                QVERIFY(rows(modal->findChild<QTableView *>()).isEmpty());
                QVERIFY(click(modal, QStringLiteral("Fechar")));
            });
        QVERIFY(click(f.window.get(), QStringLiteral("⛔ Restrições")));
        VERIFY_ALL_ANSWERED(answerer);
        QStringList actions;
        for (const AuditRow &row : AuditRows::all().mid(events))
            actions << row.acao;
        QCOMPARE(actions,
                 (QStringList{AuditAction::restrictionCreated, AuditAction::restrictionLifted}));
        // In SQL, joining with a NULL gives NULL, so the comparison fails if either of the two
        // columns was left unset.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT levantada_por || '|' || "
                                                     "motivo_levantamento FROM Restricoes"))
                     .toString(),
                 QStringLiteral("admin|Recuperado"));
        // A desk whose list still shows it lifts it again: the server refuses, in its words.
        RestrictionStore::Restriction stale;
        // Only the id is filled in, which is all that this refused call needs to name the
        // restriction.
        stale.id = TestDatabase::scalar(QStringLiteral("SELECT id FROM Restricoes")).toInt();
        const StoreResult again =
            RestrictionStore::lift(stale, QStringLiteral("Outro motivo"), QStringLiteral("admin"));
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("Esta restrição já foi levantada."));
        // Still the two events of entering and lifting: the refused second lift leaves none.
        QCOMPARE(AuditRows::all().size(), events + 2);
    }

    // A restriction entered at another desk after this form opened: the server refuses the
    // save, the desk says so, and the form comes back with the band.
    void theServerRefusesAStaleDesk()
    {
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        ModalAnswerer answerer;
        QString bandAfter;
        answerer
            .thenOrClose([&](QWidget *modal) {
                const RegistrationForm form(modal);
                typeText(form.name, QStringLiteral("Pessoa Restrita"));
                // No band yet, for the restriction is entered only on the next line and the name
                // is not typed again. The form goes into the save without having shown anything.
                QCOMPARE(bandOf(modal), QString());
                restrict(QStringLiteral("nome"), QStringLiteral("Pessoa Restrita"));
                QTest::mouseClick(form.save, Qt::LeftButton);
            })
            .click(QStringLiteral("Salvar sem Foto"))
            .click(entendi)
            .thenOrClose([&](QWidget *modal) {
                // Kept in a variable outside the step, because the dialog is gone by the time the
                // checks after clickNew() run.
                bandAfter = bandOf(modal);
                qobject_cast<QDialog *>(modal)->done(QDialog::Rejected);
            });
        f.clickNew();
        VERIFY_ALL_ANSWERED(answerer);
        // Box 0 is the question about the missing photo and box 1 the refusal. The forms
        // themselves are not counted among the boxes.
        QCOMPARE(answerer.boxes.value(1).title, QStringLiteral("Entrada Restrita"));
        QVERIFY(bandAfter.startsWith(QStringLiteral("⛔ Entrada restrita: Ex-funcionário")));
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt(), 0);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestRestrictions)
#include "tst_restrictions.moc"
