#include "export/CsvWriter.h"

#include "storage/AccessRecord.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace CsvExport {

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
// The columns of whom the visit came to see after the earlier ones, so that a sheet that reads
// those by position still reads them.
const QByteArray header = QStringLiteral("Código;Nome;Telefone;E-mail;Placa;Modelo;Entrada;Saída;"
                                         "Status;Documento;Destino;Autorizado por\r\n")
                              .toUtf8();

// Leading characters that make a spreadsheet read a cell as a formula.
const QString formulaStarts = QStringLiteral("=+-@\t\r");

// Rows are handed to the file in pieces of about this size, not as one copy of the whole file.
constexpr qsizetype chunkBytes = 64 * 1024;

void appendField(QByteArray &row, const QString &text)
{
    // Most visits name no document, destination or host.
    if (text.isEmpty())
        return;
    const bool formula = formulaStarts.contains(text.front());
    bool ascii = true;
    bool quoted = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80)
            ascii = false;
        else if (c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            quoted = true;
    }
    // Nearly every field: its characters written as they are, without a copy of the text or an
    // encoded one, a million records' fields many millions.
    if (ascii && !quoted) {
        if (formula)
            row += '\'';
        const qsizetype at = row.size();
        row.resize(at + text.size());
        char *out = row.data() + at;
        for (const QChar ch : text)
            *out++ = char(ch.unicode());
        return;
    }
    QString field = text;
    if (formula)
        field.prepend(QLatin1Char('\''));
    if (!quoted) {
        row += field.toUtf8();
        return;
    }
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    row += '"';
    row += field.toUtf8();
    row += '"';
}

void appendRecord(QByteArray &out, const AccessRecord &r)
{
    const QString *const fields[] = {&r.id,     &r.nome,      &r.telefone,     &r.email,
                                     &r.placa,  &r.modelo,    &r.data_entrada, &r.data_saida,
                                     &r.status, &r.documento, &r.destino,      &r.autorizado_por};
    bool first = true;
    for (const QString *field : fields) {
        if (!first)
            out += ';';
        first = false;
        appendField(out, *field);
    }
    out += "\r\n";
}

bool put(QSaveFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}

} // namespace

QString proposedFileName(const QDate &day)
{
    return QStringLiteral("acessos-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".csv");
}

QString proposedPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(proposedFileName(QDate::currentDate()));
}

CsvFile::CsvFile(const QString &path)
    : file(path)
{
}

bool CsvFile::open(QString *error)
{
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The visitors' data, for the operator's account alone: the file is made so before a byte is
    // written, whatever the umask or the file it replaces allowed.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool CsvFile::write(const QList<AccessRecord> &records, const Progress &progress, QString *error)
{
    QByteArray chunk = byteOrderMark + header;
    bool ok = true;
    int written = 0;
    for (const AccessRecord &record : records) {
        appendRecord(chunk, record);
        ++written;
        if (chunk.size() >= chunkBytes) {
            ok = put(file, chunk);
            if (!ok)
                break;
            chunk.clear();
            if (progress && !progress(written)) {
                wasStopped = true;
                // The temporary file goes with the object; the path keeps what it held.
                file.cancelWriting();
                return false;
            }
        }
    }
    ok = ok && put(file, chunk);
    if (!ok) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool CsvFile::commit(int rows, const BeforeCommit &beforeCommit, QString *error)
{
    if (beforeCommit && !beforeCommit(rows, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool writeFile(const QList<AccessRecord> &records, const QString &path, QString *error,
               const BeforeCommit &beforeCommit)
{
    CsvFile file(path);
    return file.open(error) && file.write(records, {}, error) &&
           file.commit(int(records.size()), beforeCommit, error);
}

} // namespace CsvExport
