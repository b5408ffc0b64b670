#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;
struct pg_result;

// A statement that runs often, prepared once on each connection and run through libpq. The
// driver prepares, executes and deallocates every statement, three round trips, and writes each
// value, a photo too, into the statement's text, which the server then parses; here a value
// travels as it is, and the server plans the statement once (a generic plan, when asked for).
//
// The text names its values as ":name", as for QSqlQuery, and they are bound the same way: a
// null QString or QByteArray, or a null or invalid QVariant, is NULL; a QByteArray is sent as
// bytes; every other value as its text.
class PreparedStatement {
public:
    // name: the statement's name on the server, unique in the program.
    PreparedStatement(const char *name, const char *sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    void bindValue(const QString &placeholder, const QVariant &value);
    // Runs the statement, in the transaction open on db if there is one. With generic, its plan
    // is the one made for any values. False with the error as the driver words it.
    bool exec(QSqlDatabase &db, bool generic, QSqlError *error);

    // The rows returned.
    int rows() const;
    // The value of a column of a row as text; a null QString for NULL.
    QString text(int row, const char *column) const;

private:
    struct Result;

    const char *const name;
    QByteArray positionalSql;
    QList<QString> names;
    QList<QVariant> values;
    std::unique_ptr<Result> result;
};
