/*
 * Runs one change on a second thread and connection and keeps its transaction open, so that
 * another session meets its locks. The holding flag releases the constructor; finish joins the
 * thread before it reads the outcome.
 */
#include "HeldChange.h"

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>

HeldChange::HeldChange(const QString &database, const QString &sql, const QVariantMap &values,
                       int holdMs)
{
    // Qt connection names must be unique, so each desk takes the next number.
    static std::atomic<int> desks{0};
    const QString name = QStringLiteral("zt-held-change-%1").arg(++desks);
    desk = std::thread([this, database, sql, values, holdMs, name] {
        {
            QSqlDatabase db = TestDatabase::openConnection(name, database);
            QSqlQuery change(db);
            const bool changed = db.transaction() && change.prepare(sql) && [&] {
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    change.bindValue(it.key(), it.value());
                return change.exec();
            }();
            // Set even when the change failed, or the constructor would wait forever.
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            committed = changed && db.commit();
            db.close();
        }
        // The query and the connection handle must be gone first, hence the inner scope.
        QSqlDatabase::removeDatabase(name);
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

HeldChange::~HeldChange()
{
    if (desk.joinable())
        desk.join();
}

bool HeldChange::finish()
{
    if (desk.joinable())
        desk.join();
    return committed;
}
