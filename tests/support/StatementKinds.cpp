/*
 * Maps each kind of database work to a row name, to the SQL another session holds against it, and
 * to one real call of the program's own code. A data-driven test gets its rows from addRows(),
 * fetches the kind, and passes it to lockFor() and run(). The stores report in different ways, by
 * bool, result struct or enum, and run() folds them all into one Run.
 */
#include "StatementKinds.h"

#include "TestDatabase.h"
#include "TestRecords.h"
#include "accounts/AccountStore.h"
#include "accounts/LoginCheck.h"
#include "audit/AuditLog.h"
#include "audit/ChainCheckTask.h"
#include "privacy/DataSubjectSearch.h"
#include "privacy/DeskSettings.h"
#include "retention/RetentionJob.h"
#include "retention/SettingsUpdate.h"
#include "storage/DepartureStore.h"
#include "storage/RecordAudit.h"
#include "storage/RecordStore.h"

#include <QDeadlineTimer>
#include <QTest>
#include <limits>

namespace StatementKinds {

namespace {

const QString admin = QStringLiteral("admin");
// One advisory key serves insert, login and export. The lock belongs to the transaction, so the
// session holding it must keep that transaction open for as long as the kind is to wait.
const QString chainLock = QStringLiteral("SELECT pg_advisory_xact_lock(7305961442350817345)");

// Text is kept only on failure, so a message that comes with a success never reaches the test as
// an error.
Run of(bool ok, const QString &error)
{
    return {ok, ok ? QString() : error};
}

// The seeded "user", created after "admin"; not read here, where the server may be silent.
constexpr int userId = 2;

} // namespace

// Written out by hand: a kind added to the enum but not here gets no test row, and nothing reports
// it.
QList<Kind> all()
{
    return {Kind::Load,        Kind::Insert,         Kind::Update,         Kind::Delete,
            Kind::Departure,   Kind::Login,          Kind::PasswordChange, Kind::AccountAction,
            Kind::AuditPage,   Kind::IntegrityCheck, Kind::Settings,       Kind::Retention,
            Kind::DataSubject, Kind::Export};
}

// Call it from a test's _data function; the row names come from nameOf(), so these must stay
// distinct to tell failures apart.
void addRows()
{
    QTest::addColumn<Kind>("kind");
    for (Kind kind : all())
        QTest::newRow(qPrintable(nameOf(kind))) << kind;
}

QString nameOf(Kind kind)
{
    // There is no default case, which lets compilers that check enum switches warn about a kind
    // left out. The empty return after the switch is reached only by a value outside the enum.
    switch (kind) {
    case Kind::Load:
        return QStringLiteral("load");
    case Kind::Insert:
        return QStringLiteral("insert");
    case Kind::Update:
        return QStringLiteral("update");
    case Kind::Delete:
        return QStringLiteral("delete");
    case Kind::Departure:
        return QStringLiteral("departure");
    case Kind::Login:
        return QStringLiteral("login");
    case Kind::PasswordChange:
        return QStringLiteral("password change");
    case Kind::AccountAction:
        return QStringLiteral("account action");
    case Kind::AuditPage:
        return QStringLiteral("audit page");
    case Kind::IntegrityCheck:
        return QStringLiteral("integrity check");
    case Kind::Settings:
        return QStringLiteral("settings");
    case Kind::Retention:
        return QStringLiteral("retention");
    case Kind::DataSubject:
        return QStringLiteral("data subject");
    case Kind::Export:
        return QStringLiteral("export");
    }
    return {};
}

// The strength of the lock follows what the kind does. In PostgreSQL a plain SELECT passes row
// locks, so kinds that read need ACCESS EXCLUSIVE on the table, while a change to an existing row
// already waits for FOR UPDATE on it. The statements need an open transaction, as the locks end
// with it.
QString lockFor(Kind kind)
{
    switch (kind) {
    case Kind::Load:
    case Kind::Retention:
    case Kind::DataSubject:
        return QStringLiteral("LOCK TABLE ControleAcesso IN ACCESS EXCLUSIVE MODE");
    case Kind::Update:
    case Kind::Delete:
    case Kind::Departure:
        // This locks a row only if VIS-1 exists; without it the SELECT succeeds, holds no row, and
        // nothing would wait.
        return QStringLiteral("SELECT 1 FROM ControleAcesso WHERE id = 'VIS-1' FOR UPDATE");
    case Kind::PasswordChange:
    case Kind::AccountAction:
        return QStringLiteral("SELECT 1 FROM Usuarios FOR UPDATE");
    case Kind::AuditPage:
    case Kind::IntegrityCheck:
        return QStringLiteral("LOCK TABLE Auditoria IN ACCESS EXCLUSIVE MODE");
    case Kind::Settings:
        return QStringLiteral("LOCK TABLE Configuracoes IN ACCESS EXCLUSIVE MODE");
    case Kind::Insert:
    case Kind::Login:
    case Kind::Export:
        return chainLock;
    }
    return {};
}

// Calls the stores directly, without any dialog, and blocks until the statement ends. Several
// kinds leave changes behind: Delete removes the visit that Departure needs, and PasswordChange
// replaces the password that Login passes in. Start each kind from freshly seeded data rather than
// running them in sequence on one database.
Run run(Kind kind)
{
    switch (kind) {
    case Kind::Load: {
        QList<AccessRecord> records;
        QString error;
        // The records are dropped; only whether the load worked and its error text matter here.
        const bool ok = RecordStore::load(&records, &error);
        return of(ok, error);
    }
    case Kind::Insert: {
        const RecordStore::Write write =
            RecordStore::insert(RecordBuilder(50, QStringLiteral("2026-12-02 10:00:00")), admin);
        return of(write.ok, write.message);
    }
    case Kind::Update: {
        AccessRecord record = RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"));
        record.nome = QStringLiteral("Nome Novo");
        // PhotoUpdate::Keep goes with a null photo, so this is a change of text fields only.
        const RecordStore::Write write =
            RecordStore::update(record, PhotoUpdate::Keep, nullptr, admin);
        return of(write.ok, write.message);
    }
    case Kind::Delete: {
        const RecordStore::Write write = RecordStore::remove(QStringLiteral("VIS-1"), admin);
        return of(write.ok, write.message);
    }
    case Kind::Departure: {
        AccessRecord stored;
        QString error;
        const DepartureStore::Outcome outcome = DepartureStore::record(
            admin, QStringLiteral("VIS-1"), QStringLiteral("2026-12-01 12:00:00"), &stored, &error);
        // Any outcome other than Recorded counts as a failure, even one that left the error text
        // empty.
        return of(outcome == DepartureStore::Outcome::Recorded, error);
    }
    case Kind::Login: {
        const LoginCheck::Result result = LoginCheck::verify(admin, TestDatabase::adminPassword());
        return of(result.ok, result.message);
    }
    case Kind::PasswordChange: {
        const AccountResult result = AccountStore::changeOwnPassword(
            admin, TestDatabase::adminPassword(), QStringLiteral("Guarita-Norte-7412-Azul"));
        return of(result.ok, result.message);
    }
    case Kind::AccountAction: {
        const AccountResult result = AccountStore::update(
            admin, userId, QStringLiteral("Operador Renomeado"), QStringLiteral("comum"));
        return of(result.ok, result.message);
    }
    case Kind::AuditPage: {
        QList<AuditLog::Event> page;
        QString error;
        const bool ok =
            AuditLog::readPage({}, std::numeric_limits<qint64>::max(), 50, &page, &error);
        return of(ok, error);
    }
    case Kind::IntegrityCheck: {
        // As the audit window runs it: on a thread of its own, the event loop going on.
        ChainCheckTask task(false);
        // Bounds the wait at 30 seconds, looking every 10 ms.
        QDeadlineTimer deadline(30000);
        while (!task.future().isFinished() && !deadline.hasExpired())
            QTest::qWait(10);
        // Checked before result(), which would block this thread until the task finished and so
        // defeat the deadline.
        if (!task.future().isFinished())
            return of(false, QStringLiteral("the check did not end"));
        const AuditLog::Verdict verdict = task.future().result();
        // A chain that could not be read explains itself in its own error text; otherwise the
        // verdict's text applies. A check that ran but found the log not intact is also a failed
        // run.
        return of(verdict.intact(),
                  verdict.chain.readable ? verdict.errorText : verdict.chain.errorText);
    }
    case Kind::Settings: {
        DeskSettings::Values values;
        values.photoDays = 30;
        values.dataDays = 365;
        RetentionJob::Counts applied;
        QString error;
        const bool ok =
            SettingsUpdate::save(admin, values, QDateTime::currentDateTime(), &applied, &error);
        return of(ok, error);
    }
    case Kind::Retention: {
        const RetentionJob::Outcome outcome = RetentionJob(admin).runScheduled();
        // Only Failed counts against the run, so a result in which the job had nothing to do, or
        // did not finish for another reason, still reports ok.
        return of(outcome.result != RetentionJob::Result::Failed, outcome.error);
    }
    case Kind::DataSubject: {
        bool ok = false;
        QString error;
        DataSubjectSearch::find(DataSubjectSearch::Key::Phone, QStringLiteral("11988880001"), &ok,
                                &error);
        // The matches are ignored: ok comes from the search itself, not from whether it found a
        // visitor.
        return of(ok, error);
    }
    case Kind::Export: {
        QString error;
        const bool ok = RecordAudit::appendExported(admin, 1, {}, &error);
        return of(ok, error);
    }
    }
    return {};
}

} // namespace StatementKinds
