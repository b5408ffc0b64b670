/*
 * Runs SQL texts in order through one query; no transaction is opened here, so undoing the steps
 * before a failure is the caller's matter.
 */
#include "database/SchemaSteps.h"

#include <QSqlError>
#include <QSqlQuery>

bool runSchemaSteps(QSqlDatabase &db, const char *const *steps, std::size_t count, QString *error)
{
    QSqlQuery query(db);
    for (std::size_t step = 0; step < count; ++step) {
        // UTF-8: a function's messages are Portuguese.
        if (!query.exec(QString::fromUtf8(steps[step]))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}
