/*
 * Builds access records with predictable texts and works out, apart from the window, what a search
 * should show. A test starts a RecordBuilder with a number, chains setters for the fields it cares
 * about and lets it convert to an AccessRecord. The remaining functions check drawn ids, compute
 * entry times and pick records or single fields out of lists.
 */
#include "TestRecords.h"

#include "search/SearchQuery.h"

#include <QDateTime>
#include <QRegularExpression>

// Number 7 gives the phone (11) 90000-0007 and the plate ABC7D07. The widths are minimums, so 123
// gives the plate ABC3D123.
RecordBuilder::RecordBuilder(int number, const QString &entry)
{
    record.id = QStringLiteral("VIS-%1").arg(number);
    record.nome = QStringLiteral("Visitante %1").arg(number);
    record.telefone = QStringLiteral("(11) 90000-%1").arg(number, 4, 10, QLatin1Char('0'));
    record.email = QStringLiteral("visitante%1@exemplo.com").arg(number);
    record.placa = QStringLiteral("ABC%1D%2").arg(number % 10).arg(number, 2, 10, QLatin1Char('0'));
    record.modelo = QStringLiteral("Modelo %1").arg(number);
    record.data_entrada = entry;
    record.status = QStringLiteral("AUTHORIZED");
}

// Like the other setters, replaces one field and returns the builder itself, so that calls can be
// chained.
RecordBuilder &RecordBuilder::id(const QString &id)
{
    record.id = id;
    return *this;
}

RecordBuilder &RecordBuilder::name(const QString &name)
{
    record.nome = name;
    return *this;
}

RecordBuilder &RecordBuilder::phone(const QString &phone)
{
    record.telefone = phone;
    return *this;
}

RecordBuilder &RecordBuilder::email(const QString &email)
{
    record.email = email;
    return *this;
}

RecordBuilder &RecordBuilder::plate(const QString &plate)
{
    record.placa = plate;
    return *this;
}

RecordBuilder &RecordBuilder::model(const QString &model)
{
    record.modelo = model;
    return *this;
}

RecordBuilder &RecordBuilder::left(const QString &exit)
{
    // Changes the exit time alone; the status stays AUTHORIZED unless the test sets it too.
    record.data_saida = exit;
    return *this;
}

RecordBuilder &RecordBuilder::status(const QString &status)
{
    record.status = status;
    return *this;
}

RecordBuilder &RecordBuilder::photo(const QImage &photo)
{
    record.imagem = photo;
    return *this;
}

qint64 drawnIdNumber(const QString &id)
{
    // Written out here on purpose rather than taken from the program.
    static const QRegularExpression form(QStringLiteral("^#TX-(0|[1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch match = form.match(id);
    // "#TX-0" gives 0, while "#TX-007" and a number of seven digits give -1.
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

qint64 drawnAfter(const QString &id, qint64 fromMs)
{
    const qint64 number = drawnIdNumber(id);
    // The remainder of a negative number is negative in C++, so a million is added and the
    // remainder taken again. Number 5 with fromMs 1999998 gives -999993, then 7: the draw came 7
    // ms later, past the wrap.
    return number < 0 ? -1 : ((number - fromMs) % 1000000 + 1000000) % 1000000;
}

QString entryDaysAgo(double days)
{
    // Fractions of a day count, to the whole second: 0.5 goes back 43200 seconds. The time is the
    // local clock of this machine.
    return QDateTime::currentDateTime()
        .addSecs(-qint64(days * 24 * 60 * 60))
        .toString(RecordFormat::dateTimeFormat);
}

QList<AccessRecord> recordsLetThrough(const QString &text, bool onSiteOnly)
{
    const SearchQuery query(text);
    QList<AccessRecord> records;
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const AccessRecord &record : std::as_const(accessRecords)) {
        if ((!onSiteOnly || record.status == QLatin1String("AUTHORIZED")) && query.matches(record))
            records << record;
    }
    return records;
}

QStringList textsOf(const QList<AccessRecord> &records, QString AccessRecord::*field)
{
    QStringList texts;
    for (const AccessRecord &record : records)
        texts << record.*field;
    return texts;
}
