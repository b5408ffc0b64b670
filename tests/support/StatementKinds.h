#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Each kind of statement the program runs on the default connection, run once as the operator
// "admin" would, for the tests that hold it against a held lock or a silent server. The database
// holds the visit VIS-1, still inside, and the two seeded accounts.
namespace StatementKinds {

enum class Kind {
    Load,
    Insert,
    Update,
    Delete,
    Departure,
    Login,
    PasswordChange,
    AccountAction,
    AuditPage,
    IntegrityCheck,
    Settings,
    Retention,
    DataSubject,
    Export,
};

struct Run {
    bool ok = false;
    QString error; // the text the operator would read; empty when it worked
};

QList<Kind> all();
QString nameOf(Kind kind);
// What another session holds to make this kind wait for a lock.
QString lockFor(Kind kind);
Run run(Kind kind);
// A data row of a test per kind, in a column "kind".
void addRows();

} // namespace StatementKinds

Q_DECLARE_METATYPE(StatementKinds::Kind)
