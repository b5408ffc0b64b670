#include "privacy/DataSubjectSearch.h"

#include "database/SqlStatement.h"
#include "privacy/Anonymisation.h"
#include "search/SearchText.h"
#include "storage/RecordColumns.h"
#include "storage/StoredRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// The visits that may match, found by an index: the phone's digits exactly as the program takes
// them (controleacesso_telefone_digitos), a name's or an e-mail's search key, coarser than the
// program's folding (zandrel_chave_busca). The program's own comparison then keeps those that
// match, the same as the search of the records table.
#define ZANDREL_VISIT_COLUMNS "SELECT " ZANDREL_RECORD_COLUMNS " FROM ControleAcesso "
const char *const selectByPhone =
    ZANDREL_VISIT_COLUMNS "WHERE regexp_replace(telefone, '[^0-9]', '', 'g') = :chave "
                          "ORDER BY ControleAcesso.data_entrada DESC";
const char *const selectByEmail =
    ZANDREL_VISIT_COLUMNS "WHERE zandrel_chave_busca(email) = zandrel_chave_busca(:chave) "
                          "ORDER BY ControleAcesso.data_entrada DESC";
const char *const selectByName =
    ZANDREL_VISIT_COLUMNS "WHERE zandrel_chave_busca(nome) = zandrel_chave_busca(:chave) "
                          "ORDER BY ControleAcesso.data_entrada DESC";
#undef ZANDREL_VISIT_COLUMNS

const char *statementFor(DataSubjectSearch::Key key)
{
    switch (key) {
    case DataSubjectSearch::Key::Phone:
        return selectByPhone;
    case DataSubjectSearch::Key::Email:
        return selectByEmail;
    case DataSubjectSearch::Key::Name:
        break;
    }
    return selectByName;
}

QString foldedName(const QString &text)
{
    return SearchText::fold(text).simplified();
}

QString foldedEmail(const QString &text)
{
    QString folded = SearchText::fold(text);
    folded.removeIf([](QChar ch) { return ch.isSpace(); });
    return folded;
}

// The form in which the key and the visit's field are compared.
QString formOf(DataSubjectSearch::Key key, const QString &text)
{
    switch (key) {
    case DataSubjectSearch::Key::Phone:
        return SearchText::digits(text);
    case DataSubjectSearch::Key::Email:
        return foldedEmail(text);
    case DataSubjectSearch::Key::Name:
        break;
    }
    return foldedName(text);
}

const QString &fieldOf(DataSubjectSearch::Key key, const AccessRecord &record)
{
    switch (key) {
    case DataSubjectSearch::Key::Phone:
        return record.telefone;
    case DataSubjectSearch::Key::Email:
        return record.email;
    case DataSubjectSearch::Key::Name:
        break;
    }
    return record.nome;
}

} // namespace

namespace DataSubjectSearch {

QString kindName(Key key)
{
    switch (key) {
    case Key::Phone:
        return QStringLiteral("telefone");
    case Key::Email:
        return QStringLiteral("email");
    case Key::Name:
        break;
    }
    return QStringLiteral("nome");
}

bool isUsable(Key key, const QString &typed)
{
    const QString form = formOf(key, typed);
    switch (key) {
    case Key::Phone:
        return form.size() >= minimumPhoneDigits;
    case Key::Email:
        return form.contains(u'@');
    case Key::Name:
        break;
    }
    return std::any_of(form.cbegin(), form.cend(), [](QChar ch) { return ch.isLetter(); });
}

bool sameKey(Key key, const QString &typed, const QString &text)
{
    return !text.isEmpty() && formOf(key, text) == formOf(key, typed);
}

bool matches(Key key, const QString &typed, const AccessRecord &record)
{
    return isUsable(key, typed) && !Anonymisation::isAnonymised(record) &&
           formOf(key, fieldOf(key, record)) == formOf(key, typed);
}

QList<AccessRecord> find(Key key, const QString &typed, bool *ok, QString *error)
{
    QList<AccessRecord> found;
    *ok = true;
    if (!isUsable(key, typed))
        return found;
    const QString wanted = formOf(key, typed);
    // The phone's digits are the key itself; a name or an e-mail goes as typed, and the server
    // takes its key.
    const QString sent = key == Key::Phone ? wanted : typed;
    SqlStatement select(statementFor(key), [&sent](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":chave"), sent);
    });
    // Read once, in order, without the driver keeping every row.
    select.setForwardOnly(true);
    *ok = select.exec();
    QSqlQuery &query = select.query();
    if (*ok) {
        while (query.next()) {
            AccessRecord rec = storedRecord(query);
            if (!Anonymisation::isAnonymised(rec) && formOf(key, fieldOf(key, rec)) == wanted)
                found.append(std::move(rec));
        }
        // The rows come one by one: the connection can fail after the first ones.
        *ok = query.lastError().type() == QSqlError::NoError;
        if (!*ok)
            *error = query.lastError().text();
    } else {
        *error = select.errorText();
    }
    if (!*ok)
        return {};
    return found;
}

} // namespace DataSubjectSearch
