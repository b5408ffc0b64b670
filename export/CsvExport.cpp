/*
 * Writes access records to a semicolon-separated UTF-8 file and tells the operator how it went.
 * The export asks a replaceable chooser for the path, then formats the records into a buffer that
 * is flushed piece by piece. The bytes go to a temporary file, which takes the place of the target
 * only at the commit. The caller's check runs between the last write and the commit and can still
 * stop the export, so a failure before the commit leaves an existing file untouched.
 */
#include "export/CsvExport.h"

#include "app/MessageBox.h"
#include "storage/AccessRecord.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace CsvExport {

namespace {

// Spreadsheets recognise UTF-8 by this mark; without it they may misread accented letters, the
// header's own included.
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray header = QStringLiteral("Código;Nome;Telefone;E-mail;Placa;Modelo;Entrada;Saída;"
                                         "Status\r\n")
                              .toUtf8();

// Leading characters that make a spreadsheet read a cell as a formula.
const QString formulaStarts = QStringLiteral("=+-@\t\r");

// Rows are handed to the file in pieces of about this size, not as one copy of the whole file.
constexpr qsizetype chunkBytes = 64 * 1024;

// The separate QToolButton padding must follow the shared button rule: both are equally specific,
// so the later one wins.
const QString dialogRules = QStringLiteral(
    "QFileDialog, QMessageBox { background-color: #161b22; color: #c9d1d9; }"
    "QLabel { color: #c9d1d9; }"
    "QLineEdit, QComboBox, QListView, QTreeView { background-color: #0d1117; color: #c9d1d9; "
    "border: 1px solid #30363d; selection-background-color: #1f6feb; }"
    "QHeaderView::section { background-color: #161b22; color: #8b949e; border: none; }"
    "QPushButton, QToolButton { background-color: #30363d; color: #c9d1d9; "
    "border: 1px solid #8b949e; border-radius: 4px; padding: 6px 16px; }"
    "QToolButton { padding: 4px; }"
    "QPushButton:hover, QToolButton:hover { background-color: #8b949e; color: #0d1117; }");

// The apostrophe goes in before the quoting, so that it ends up inside the quotes. "=1+1" becomes
// "'=1+1", and a phone number that starts with a plus gets one too. A field with a separator,
// quote or line break is wrapped and its quotes doubled: a;"b" becomes "a;""b""".
void appendField(QByteArray &row, const QString &text)
{
    QString field = text;
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    const bool quoted = field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"')) ||
                        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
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
    // The order must match the nine columns of the header, as nothing else ties a value to its
    // title.
    const QString *const fields[] = {&r.id,     &r.nome,         &r.telefone,   &r.email, &r.placa,
                                     &r.modelo, &r.data_entrada, &r.data_saida, &r.status};
    bool first = true;
    for (const QString *field : fields) {
        if (!first)
            out += ';';
        first = false;
        appendField(out, *field);
    }
    out += "\r\n";
}

// A short write counts as a failure, as does the -1 of an error.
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

// Falls back to the home folder when the documents folder is unknown or does not exist.
QString proposedPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(proposedFileName(QDate::currentDate()));
}

// The error pointer must not be null, as failures are written through it. An empty list still
// gives a file with the mark and the header.
bool writeFile(const QList<AccessRecord> &records, const QString &path, QString *error,
               const BeforeCommit &beforeCommit)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray chunk = byteOrderMark + header;
    bool ok = true;
    for (const AccessRecord &record : records) {
        appendRecord(chunk, record);
        // Checked after whole records, so a piece may pass 65536 bytes by part of a row, and no
        // row is split between two pieces.
        if (chunk.size() >= chunkBytes) {
            ok = put(file, chunk);
            if (!ok)
                break;
            chunk.clear();
        }
    }
    // Writes what the loop left over: for a short list that is the whole file, header included.
    ok = ok && put(file, chunk);
    if (!ok) {
        *error = file.errorString();
        // The temporary file goes with the object; the path keeps what it held.
        file.cancelWriting();
        return false;
    }
    // Called once the bytes are written, with the number of records. On a refusal its own text in
    // the error is what the operator sees, so it should fill it in.
    if (beforeCommit && !beforeCommit(int(records.size()), error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString askSavePath(QWidget *parent, const QString &proposedPath)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar Registros"), proposedPath,
                       QStringLiteral("Planilha CSV (*.csv)"));
    // The toolkit's own dialog wears the program's palette; a native one would not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the name typed has no extension.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog.setStyleSheet(dialogRules);
    dialog.selectFile(proposedPath);
    // Cancelling gives an empty path, which the export takes as a silent end.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// False stands for both a cancelled choice and a failed write; only the failure shows a message.
// The chooser is called without a check and must be set, while the check before the commit may be
// empty.
bool exportRecords(QWidget *parent, const QList<AccessRecord> &records,
                   const PathChooser &choosePath, const BeforeCommit &beforeCommit)
{
    const QString path = choosePath(parent, proposedPath());
    if (path.isEmpty())
        return false;
    const QString shownPath = QDir::toNativeSeparators(path);
    QString error;
    if (!writeFile(records, path, &error, beforeCommit)) {
        showMessage(parent, QStringLiteral("Erro ao Exportar"),
                    QStringLiteral("Falha ao gravar o arquivo ") + shownPath +
                        QStringLiteral(":\n") + error,
                    QMessageBox::Critical);
        return false;
    }
    showMessage(parent, QStringLiteral("Exportação Concluída"),
                QString::number(records.size()) + QStringLiteral(" registros exportados para ") +
                    shownPath + QStringLiteral("."),
                QMessageBox::Information);
    return true;
}

} // namespace CsvExport
