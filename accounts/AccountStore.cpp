/*
 * Lists the operator accounts and carries out their changes. An administrator's change opens an
 * AuditedTransaction, has lockFor lock the rows and check the actor, writes, and ends in finish,
 * which adds the audit event and commits both together; a return before that leaves the
 * transaction uncommitted. New passwords become a verifier and a random mark before the
 * transaction opens, and the mark later tells whether a commit whose answer was lost is stored. An
 * operator's own password change takes no administrator locks: it proves the current password by
 * opening the role and relies on the mark against other desks.
 */
#include "accounts/AccountStore.h"

#include "accounts/LoginAttempts.h"
#include "accounts/PasswordPolicy.h"
#include "accounts/RoleSession.h"
#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/Connection.h"
#include "database/PasswordVerifier.h"
#include "database/SqlStatement.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <QUuid>
#include <QVariant>
#include <functional>

namespace {

// accountFrom reads these columns by position, so their order here and in lockAccount must stay
// the same as there.
const char *const listAccounts =
    "SELECT id, nome, login, perfil, ativo, trocar_senha FROM Usuarios ORDER BY id";

// Always first and always in id order: the lock that guards the last administrator.
const char *const lockActiveAdmins =
    "SELECT login FROM Usuarios WHERE perfil = :perfil AND ativo ORDER BY id FOR UPDATE";

const char *const lockAccount =
    "SELECT id, nome, login, perfil, ativo, trocar_senha FROM Usuarios WHERE id = :id FOR UPDATE";

const char *const loginTaken = "SELECT 1 FROM Usuarios WHERE login = :l";

const char *const activeAdmin =
    "SELECT 1 FROM Usuarios WHERE login = :l AND perfil = :perfil AND ativo";

// The insert fires the trigger that creates the account's role, so the password can be set only
// after it, in the same transaction.
const char *const insertAccount = "INSERT INTO Usuarios (nome, login, perfil, ativo, trocar_senha) "
                                  "VALUES (:nome, :login, :perfil, :ativo, :trocar) RETURNING id";

// The login is left out on purpose: the role's name is derived from it, and the trigger on
// Usuarios raises an error when it changes.
const char *const updateAccount =
    "UPDATE Usuarios SET nome = :nome, perfil = :perfil WHERE id = :id";

// The trigger carries this over to the role: false takes it out of its group and sets NOLOGIN,
// true puts it back into the group of its profile and sets LOGIN.
const char *const updateActive = "UPDATE Usuarios SET ativo = :ativo WHERE id = :id";

// The password goes to the account's role as a SCRAM verifier, with a new mark; an operator's own
// change only while the mark is still the one read before the current password was checked,
// since another desk may have changed it.
const char *const setRolePassword =
    "SELECT zandrel_definir_senha(:l, :verificador, :antiga, :nova, :trocar)";

// Read by position in changeOwnPassword: 0 is the id, 1 the active flag, 2 the must-change flag, 3
// the name, 4 the mark and 5 the name of the role to open.
const char *const ownAccount = "SELECT id, ativo, trocar_senha, nome, senha_marca, "
                               "zandrel_papel(login) FROM Usuarios WHERE login = :l";

// The trigger compares perfil with this exact text to choose the administrators' group; another
// value would land in the common group, which is why profileProblem accepts just these two.
const QString adminProfile = QStringLiteral("admin");
const QString commonProfile = QStringLiteral("comum");
// PostgreSQL's SQLSTATE for a unique violation; create turns it into the message about a login in
// use.
const QString uniqueViolation = QStringLiteral("23505");

// Compared with QString::size, which counts UTF-16 units: a name of 100 passes and one of 101 is
// refused.
constexpr int maxNameLength = 100;
constexpr int maxLoginLength = 50;

Account accountFrom(const QSqlQuery &query)
{
    Account account;
    account.id = query.value(0).toInt();
    account.nome = query.value(1).toString();
    account.login = query.value(2).toString();
    account.perfil = query.value(3).toString();
    account.ativo = query.value(4).toBool();
    account.trocarSenha = query.value(5).toBool();
    return account;
}

// What the trail keeps of an account: never its password.
QJsonObject auditValues(const Account &account)
{
    // The keys are the column names, and both sides of a change go through here, so a field added
    // to Account reaches the trail only when it is added here too.
    return {{QStringLiteral("nome"), account.nome},
            {QStringLiteral("login"), account.login},
            {QStringLiteral("perfil"), account.perfil},
            {QStringLiteral("ativo"), account.ativo},
            {QStringLiteral("trocar_senha"), account.trocarSenha}};
}

// Names the record by its login, which is the same before and after, since no change here touches
// it.
AuditEvent changeEvent(const QString &actor, const QString &action, const Account &before,
                       const Account &after)
{
    const Audit::Change change = Audit::changedFields(auditValues(before), auditValues(after));
    return {actor, action, after.login, change.before, change.after};
}

// Expects a name already trimmed, so that one made of spaces counts as empty. An empty result
// means no problem, as in the other checks of this kind.
QString nameProblem(const QString &nome)
{
    if (nome.isEmpty())
        return QStringLiteral("Informe o nome do operador.");
    if (nome.size() > maxNameLength)
        return QStringLiteral("O nome pode ter no máximo %1 caracteres.").arg(maxNameLength);
    return {};
}

QString profileProblem(const QString &perfil)
{
    if (perfil != adminProfile && perfil != commonProfile)
        return QStringLiteral("Perfil inválido: use \"admin\" ou \"comum\".");
    return {};
}

QString loginProblem(const QString &login)
{
    if (login.isEmpty())
        return QStringLiteral("Informe o login.");
    if (login.size() > maxLoginLength)
        return QStringLiteral("O login pode ter no máximo %1 caracteres.").arg(maxLoginLength);
    // The callers trim the ends, so this finds spaces inside the login; isSpace covers tabs and
    // other Unicode spaces as well.
    for (const QChar c : login) {
        if (c.isSpace())
            return QStringLiteral("O login não pode conter espaços.");
    }
    return {};
}

QString takenMessage(const QString &login)
{
    return QStringLiteral("O login \"%1\" já está em uso. Escolha outro.").arg(login);
}

// The rows an administrator's change needs, locked in the transaction.
struct Locked {
    // Starts as a success, so the caller goes on unless lockFor replaced it; the other two members
    // are of use only then.
    AccountResult refusal = AccountResult::success();
    QStringList activeAdmins;
    Account target;
};

// The administrators' rows are locked before the target and stay locked until the transaction
// ends. Say A and B are the active administrators and each deactivates the other at once: A gets
// the locks, B waits, and at PostgreSQL's default isolation level B's query then drops the row
// that is no longer active. B is missing from its own list and is refused, so A stays.
Locked lockFor(AuditedTransaction &tx, const QString &actor, int id)
{
    Locked locked;
    QSqlQuery admins(tx.database());
    tx.prepare(admins, lockActiveAdmins);
    admins.bindValue(QStringLiteral(":perfil"), adminProfile);
    if (!tx.run(admins)) {
        locked.refusal = AccountResult::failed(tx.errorText());
        return locked;
    }
    while (admins.next())
        locked.activeAdmins << admins.value(0).toString();
    // Checked by the server, not the window: the actor may have lost the right meanwhile.
    if (!locked.activeAdmins.contains(actor)) {
        locked.refusal = AccountResult::refused(
            QStringLiteral("Apenas administradores ativos podem gerenciar operadores."));
        return locked;
    }
    // create passes 0, as its account has no row yet; target then keeps the defaults of Account.
    if (id <= 0)
        return locked;
    QSqlQuery target(tx.database());
    tx.prepare(target, lockAccount);
    target.bindValue(QStringLiteral(":id"), id);
    if (!tx.run(target)) {
        locked.refusal = AccountResult::failed(tx.errorText());
        return locked;
    }
    // The row was deleted after the caller learned its id.
    if (!target.next()) {
        locked.refusal = AccountResult::refused(QStringLiteral("Essa conta não existe mais."));
        return locked;
    }
    locked.target = accountFrom(target);
    return locked;
}

// Reliable only while the locks of lockFor are held, as otherwise the count could change before
// the commit. With one name in the list and an active administrator as target, the target is that
// one; it is also the actor, whom lockFor requires to be in the list.
bool isLastActiveAdmin(const Locked &locked)
{
    return locked.target.ativo && locked.target.perfil == adminProfile &&
           locked.activeAdmins.size() == 1;
}

// One column of the account, as text, read anew over the reconnect; null when it cannot be read
// or there is no such account.
QString storedColumn(const char *statement, const QString &key, const QVariant &value)
{
    SqlStatement select(statement, [&](QSqlQuery &query) { query.bindValue(key, value); });
    // The null result equals neither a mark nor another non-empty value, so a read that fails here
    // makes the change count as not stored.
    if (!select.exec() || !select.query().next())
        return QString();
    return select.query().value(0).toString();
}

// What a change whose answer was lost looks for, by the account's id or login.
const char *const storedMarkByLogin = "SELECT senha_marca FROM Usuarios WHERE login = :l";
const char *const storedMarkById = "SELECT senha_marca FROM Usuarios WHERE id = :id";
// Joins both columns so that one read answers for them: the name Ana with the profile admin gives
// Ana, a line break and admin, the same text that update builds to compare.
const char *const storedNameAndProfile =
    "SELECT concat_ws(E'\\n', nome, perfil) FROM Usuarios WHERE id = :id";
// PostgreSQL casts a boolean to the words true and false, which setActive compares with.
const char *const storedActive = "SELECT CAST(ativo AS TEXT) FROM Usuarios WHERE id = :id";

QString storedById(const char *statement, int id)
{
    return storedColumn(statement, QStringLiteral(":id"), id);
}

// Whether a change whose commit met a broken connection is stored, asked only then: the desk then
// says it succeeded instead of offering the same action again.
using Landed = std::function<bool()>;

// The event is appended inside the change's own transaction, and the commit is tried only if that
// worked, so neither is stored without the other. With an uncertain commit and no landed function,
// or one that answers false, the operator gets the error.
AccountResult finish(AuditedTransaction &tx, const AuditEvent &event, const Landed &landed = {})
{
    if (tx.append(event) && tx.commit())
        return AccountResult::success();
    if (tx.uncertain() && landed && landed())
        return AccountResult::success();
    return AccountResult::failed(tx.errorText());
}

// A password the estimator finds easy to guess; empty result when it is strong enough.
AccountResult weak(const QString &password, const QStringList &userWords)
{
    const QString reason = PasswordPolicy::weakness(password, userWords);
    if (reason.isEmpty())
        return AccountResult::success();
    return {false, PasswordPolicy::weakTitle, PasswordPolicy::weakText(reason), Notice::Warning};
}

// For an empty verifier, which the callers test before they open their transaction, so nothing has
// been written by then.
AccountResult verifierFailed()
{
    return {false, QStringLiteral("Erro ao Salvar"),
            QStringLiteral("Não foi possível proteger a senha. Tente novamente."),
            Notice::Critical};
}

// A fresh mark for a password about to be set, and the verifier of the password itself.
struct NewPassword {
    QString verifier;
    QString mark;
};

// The mark is a random UUID, so finding it in the row later proves that this very attempt was
// stored and not another desk's. The verifier is empty on failure and must be tested before use.
NewPassword protect(const QString &login, const QString &password)
{
    return {PasswordVerifier::scram(QSqlDatabase::database(), login, password),
            QUuid::createUuid().toString(QUuid::WithoutBraces)};
}

// Sets the role's password inside the transaction; false when the server refused it or the mark
// was no longer `previous` (an empty previous sets it whatever the mark).
bool setRolePasswordIn(AuditedTransaction &tx, const QString &login, const NewPassword &fresh,
                       const QString &previous, bool mustChange, bool *applied)
{
    QSqlQuery query(tx.database());
    tx.prepare(query, setRolePassword);
    query.bindValue(QStringLiteral(":l"), login);
    query.bindValue(QStringLiteral(":verificador"), fresh.verifier);
    // SQL NULL is what makes the server function skip its comparison of marks; creation and an
    // administrator's reset use it, while an operator's own change sends the mark it read.
    query.bindValue(QStringLiteral(":antiga"),
                    previous.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : previous);
    query.bindValue(QStringLiteral(":nova"), fresh.mark);
    query.bindValue(QStringLiteral(":trocar"), mustChange);
    // Two answers are kept apart here: a statement that fails, such as one refused for lack of
    // permission, returns false and leaves *applied as it was. One that ran returns true, and
    // *applied is false when the login has no row or the mark had moved on.
    if (!tx.run(query))
        return false;
    *applied = query.next() && query.value(0).toBool();
    return true;
}

} // namespace

namespace AccountStore {

// An empty list may mean no accounts or a failed read; only ok tells them apart. Both pointers may
// be null.
QList<Account> list(bool *ok, QString *errorText)
{
    QList<Account> accounts;
    // Guarded and reconnected as every statement of the desk.
    SqlStatement select(listAccounts, [](QSqlQuery &) {});
    const bool done = select.exec();
    if (ok)
        *ok = done;
    if (!done) {
        if (errorText)
            *errorText = select.errorText();
        return accounts;
    }
    while (select.query().next())
        accounts << accountFrom(select.query());
    return accounts;
}

// False also when the query fails. errorText is written only in that case and not cleared
// otherwise, so a caller that needs the difference passes in an empty string.
bool isActiveAdmin(const QString &login, QString *errorText)
{
    SqlStatement select(activeAdmin, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":l"), login);
        query.bindValue(QStringLiteral(":perfil"), adminProfile);
    });
    if (!select.exec()) {
        if (errorText)
            *errorText = select.errorText();
        return false;
    }
    return select.query().next();
}

AccountResult create(const QString &actor, const Account &account, const QString &password)
{
    // The caller's flags are overridden: a new account starts active and must change the password
    // that somebody else chose for it.
    Account created = account;
    created.nome = account.nome.trimmed();
    created.login = account.login.trimmed();
    created.ativo = true;
    created.trocarSenha = true;
    // All four checks run, and the first problem in this order is the one shown. The empty second
    // argument of PasswordPolicy::problem stands where an own change passes the current password;
    // here there is none.
    for (const QString &problem :
         {nameProblem(created.nome), loginProblem(created.login), profileProblem(created.perfil),
          PasswordPolicy::problem(created.login, QString(), password)}) {
        if (!problem.isEmpty())
            return AccountResult::refused(problem);
    }
    if (const AccountResult refused = weak(password, {created.login, created.nome}); !refused.ok)
        return refused;
    // Done before the transaction opens, so the administrators' rows are not locked while the
    // verifier is made.
    const NewPassword fresh = protect(created.login, password);
    if (fresh.verifier.isEmpty())
        return verifierFailed();

    AuditedTransaction tx;
    // There is no target to lock, but the actor must still be an active administrator.
    const Locked locked = lockFor(tx, actor, 0);
    if (!locked.refusal.ok)
        return locked.refusal;
    QSqlQuery taken(tx.database());
    tx.prepare(taken, loginTaken);
    taken.bindValue(QStringLiteral(":l"), created.login);
    if (!tx.run(taken))
        return AccountResult::failed(tx.errorText());
    if (taken.next())
        return AccountResult::refused(takenMessage(created.login));

    QSqlQuery insert(tx.database());
    tx.prepare(insert, insertAccount);
    insert.bindValue(QStringLiteral(":nome"), created.nome);
    insert.bindValue(QStringLiteral(":login"), created.login);
    insert.bindValue(QStringLiteral(":perfil"), created.perfil);
    insert.bindValue(QStringLiteral(":ativo"), created.ativo);
    insert.bindValue(QStringLiteral(":trocar"), created.trocarSenha);
    if (!tx.run(insert)) {
        // Another desk took the login after the check above.
        if (insert.lastError().nativeErrorCode() == uniqueViolation)
            return AccountResult::refused(takenMessage(created.login));
        return AccountResult::failed(tx.errorText());
    }
    if (insert.next())
        created.id = insert.value(0).toInt();
    // The insert's trigger has made the role by now. If the password cannot be set, the return
    // comes before the commit, so no account is left without one.
    bool applied = false;
    if (!setRolePasswordIn(tx, created.login, fresh, QString(), true, &applied) || !applied)
        return AccountResult::failed(tx.errorText());
    // The empty before part marks a record that did not exist; the after part holds the whole
    // account.
    return finish(tx, {actor, AuditAction::accountCreated, created.login, {}, auditValues(created)},
                  [&] {
                      // The mark is this attempt's alone.
                      return storedColumn(storedMarkByLogin, QStringLiteral(":l"), created.login) ==
                             fresh.mark;
                  });
}

AccountResult update(const QString &actor, int id, const QString &nome, const QString &perfil)
{
    const QString name = nome.trimmed();
    for (const QString &problem : {nameProblem(name), profileProblem(perfil)}) {
        if (!problem.isEmpty())
            return AccountResult::refused(problem);
    }
    AuditedTransaction tx;
    const Locked locked = lockFor(tx, actor, id);
    if (!locked.refusal.ok)
        return locked.refusal;
    // Only a change away from admin is stopped: the last active administrator can still be renamed
    // as long as perfil stays admin.
    if (perfil != adminProfile && isLastActiveAdmin(locked))
        return AccountResult::refused(
            QStringLiteral("O último administrador ativo não pode deixar de ser administrador."));
    Account after = locked.target;
    after.nome = name;
    after.perfil = perfil;
    // Compared with the locked row, not with what the window showed. Nothing differs, so nothing
    // is written and the trail gets no event.
    if (after.nome == locked.target.nome && after.perfil == locked.target.perfil)
        return AccountResult::success();

    QSqlQuery query(tx.database());
    tx.prepare(query, updateAccount);
    query.bindValue(QStringLiteral(":nome"), after.nome);
    query.bindValue(QStringLiteral(":perfil"), after.perfil);
    query.bindValue(QStringLiteral(":id"), id);
    if (!tx.run(query))
        return AccountResult::failed(tx.errorText());
    return finish(tx, changeEvent(actor, AuditAction::accountChanged, locked.target, after), [&] {
        return storedById(storedNameAndProfile, id) == after.nome + u'\n' + after.perfil;
    });
}

AccountResult setActive(const QString &actor, int id, bool active)
{
    AuditedTransaction tx;
    const Locked locked = lockFor(tx, actor, id);
    if (!locked.refusal.ok)
        return locked.refusal;
    // Asking for the state the account already has succeeds without an event; this comes before
    // the refusals below, which concern real deactivations.
    if (locked.target.ativo == active)
        return AccountResult::success();
    // Deactivating takes the role out of its group, which would end the actor's own rights, in
    // sessions already open too.
    if (!active && locked.target.login == actor)
        return AccountResult::refused(
            QStringLiteral("Você não pode desativar a sua própria conta."));
    if (!active && isLastActiveAdmin(locked))
        return AccountResult::refused(
            QStringLiteral("O último administrador ativo não pode ser desativado."));

    Account after = locked.target;
    after.ativo = active;
    QSqlQuery query(tx.database());
    tx.prepare(query, updateActive);
    query.bindValue(QStringLiteral(":ativo"), active);
    query.bindValue(QStringLiteral(":id"), id);
    if (!tx.run(query))
        return AccountResult::failed(tx.errorText());
    // After a lost answer the stored flag decides. It carries no trace of who set it, but a row in
    // the requested state is what the operator asked for.
    return finish(
        tx,
        changeEvent(actor,
                    active ? AuditAction::accountReactivated : AuditAction::accountDeactivated,
                    locked.target, after),
        [&] { return storedById(storedActive, id) == QLatin1String(active ? "true" : "false"); });
}

AccountResult setPassword(const QString &actor, int id, const QString &password)
{
    // The rules need the login; it never changes, so an unlocked read is enough for them.
    QString login;
    // Goes to the strength check together with the login, as words the password is judged against.
    QString nome;
    for (const Account &account : list()) {
        if (account.id == id) {
            login = account.login;
            nome = account.nome;
        }
    }
    if (login.isEmpty())
        return AccountResult::refused(QStringLiteral("Essa conta não existe mais."));
    const QString problem = PasswordPolicy::problem(login, QString(), password);
    if (!problem.isEmpty())
        return AccountResult::refused(problem);
    if (const AccountResult refused = weak(password, {login, nome}); !refused.ok)
        return refused;
    const NewPassword fresh = protect(login, password);
    if (fresh.verifier.isEmpty())
        return verifierFailed();

    // Opened only after the password passed its rules and has a verifier. lockFor then reads the
    // account again under lock, and the event is built from that row, not from the list above.
    AuditedTransaction tx;
    const Locked locked = lockFor(tx, actor, id);
    if (!locked.refusal.ok)
        return locked.refusal;
    // Mirrors in the event what the server function writes for the true passed below: the operator
    // must choose another password at the next login.
    Account after = locked.target;
    after.trocarSenha = true;
    bool applied = false;
    // The empty previous mark lets an administrator's reset win over whatever password was set
    // before it.
    if (!setRolePasswordIn(tx, login, fresh, QString(), true, &applied))
        return AccountResult::failed(tx.errorText());
    if (!applied)
        return AccountResult::refused(QStringLiteral("Essa conta não existe mais."));
    // auditValues holds nothing about passwords, so the fact of the reset has to be added to the
    // event by hand.
    AuditEvent event = changeEvent(actor, AuditAction::passwordReset, locked.target, after);
    // The trail says that the password was set, never what it is or its hash.
    event.after.insert(QStringLiteral("senha"), QStringLiteral("redefinida"));
    return finish(tx, event, [&] { return storedById(storedMarkById, id) == fresh.mark; });
}

AccountResult changeOwnPassword(const QString &login, const QString &current,
                                const QString &password)
{
    // Comes before the role is opened, so that during the wait a guess is not even tried against
    // the server. The refusal is still reported.
    if (LoginAttempts::mustWait(login)) {
        LoginAttempts::refused(login, LoginAttempts::Refusal::Throttled);
        return {false, LoginAttempts::waitTitle, LoginAttempts::waitText, Notice::Warning};
    }
    SqlStatement read(ownAccount,
                      [&login](QSqlQuery &query) { query.bindValue(QStringLiteral(":l"), login); });
    if (!read.exec())
        return AccountResult::failed(read.errorText());
    // A reference into read, whose row is used until the last lines of this function, so read must
    // not be executed again or moved on in between.
    QSqlQuery &own = read.query();
    const bool found = own.next();
    // Only the server can tell whether the current password is right: it opens the role or not.
    if (!found ||
        RoleSession::open(own.value(5).toString(), current).proof != RoleSession::Proof::Accepted) {
        // An unknown login gets the same report and the same message as a wrong password, so the
        // answer does not tell which it was.
        LoginAttempts::refused(login, LoginAttempts::Refusal::WrongCurrentPassword);
        return AccountResult::refused(QStringLiteral("A senha atual está incorreta."));
    }
    if (!own.value(1).toBool())
        return AccountResult::refused(QStringLiteral("Esta conta está desativada."));
    // Here the rules get the current password as well, which creation and reset do not have.
    const QString problem = PasswordPolicy::problem(login, current, password);
    if (!problem.isEmpty())
        return AccountResult::refused(problem);
    if (const AccountResult refused = weak(password, {login, own.value(3).toString()}); !refused.ok)
        return refused;
    const NewPassword fresh = protect(login, password);
    if (fresh.verifier.isEmpty())
        return verifierFailed();

    // These values come from the read made before the password was proved. That order matters for
    // the mark: a change by another desk since then makes the marks differ.
    const int id = own.value(0).toInt();
    const bool mustChangeBefore = own.value(2).toBool();
    // A password never set through a role has no mark yet: any value stands for it.
    const QString previous = own.value(4).isNull() ? QString() : own.value(4).toString();
    AuditedTransaction tx;
    bool applied = false;
    // Two desks that both read mark M1 cannot both succeed: the first stores M2, and the second,
    // still sending M1, gets applied false. The false for the forced change is needed too, as the
    // server lets a common operator set a password only without it.
    if (!setRolePasswordIn(tx, login, fresh, previous, false, &applied))
        return AccountResult::failed(tx.errorText());
    if (!applied)
        return AccountResult::refused(
            QStringLiteral("A senha desta conta acabou de ser alterada em outra estação. "
                           "Tente novamente."));
    // Built by hand, as there is no locked Account to compare. If the forced change was pending,
    // trocar_senha goes from true to false beside the senha entry; otherwise the senha entry
    // stands alone.
    AuditEvent event{login, AuditAction::passwordChanged, login, {}, {}};
    if (mustChangeBefore) {
        event.before.insert(QStringLiteral("trocar_senha"), true);
        event.after.insert(QStringLiteral("trocar_senha"), false);
    }
    event.after.insert(QStringLiteral("senha"), QStringLiteral("alterada"));
    // Kept instead of returned at once, because the connection may learn the new password only
    // when it is stored, which includes a commit confirmed afterwards by its mark. Told of a
    // failed change, it would reconnect with a password the role does not have.
    const AccountResult result =
        finish(tx, event, [&] { return storedById(storedMarkById, id) == fresh.mark; });
    // A desk that works as this role reconnects with the new password from now on.
    if (result.ok)
        Connection::passwordChanged(own.value(5).toString(), password);
    return result;
}

} // namespace AccountStore
