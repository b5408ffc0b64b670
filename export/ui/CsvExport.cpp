#include "export/ui/CsvExport.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "app/ProgressWait.h"
#include "storage/AccessRecord.h"

#include <QDir>
#include <QtConcurrent>
#include <atomic>

namespace CsvExport {

// The file is opened and committed here, where the audit event of the export is written before
// it.
bool writeInBackground(QWidget *parent, const QList<AccessRecord> &records, const QString &path,
                       const BeforeCommit &beforeCommit, bool *stopped, QString *error)
{
    CsvFile file(path);
    if (!file.open(error))
        return false;
    // This function waits for the write to end, stopped or not: it may lend it its locals.
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
    QString writeError;
    QFuture<bool> writing = QtConcurrent::run([&] {
        return file.write(
            records,
            [&](int rows) {
                written.store(rows);
                return !stop.load();
            },
            &writeError);
    });
    const ProgressWait::Steps steps{
        QStringLiteral("Exportar Registros"), [&written] { return qint64(written.load()); },
        [&records] { return qint64(records.size()); },
        [](qint64 rows, qint64 total) {
            return QStringLiteral("Exportando… %L1 de %L2").arg(rows).arg(total);
        }};
    if (!ProgressWait::wait(parent, QFuture<void>(writing), steps))
        stop.store(true);
    // A stop is taken at the next few thousand rows; the file and the list live until then.
    writing.waitForFinished();
    if (!writing.result()) {
        *stopped = file.stopped();
        *error = writeError;
        return false;
    }
    if (stop.load()) {
        *stopped = true;
        return false;
    }
    return file.commit(int(records.size()), beforeCommit, error);
}

QString askSavePath(QWidget *parent, const QString &proposedPath)
{
    return FileDialog::choose(parent, FileDialog::Mode::Save, QStringLiteral("Exportar Registros"),
                              proposedPath, QStringLiteral("Planilha CSV (*.csv)"),
                              QStringLiteral("csv"));
}

bool exportRecords(QWidget *parent, const QList<AccessRecord> &records,
                   const PathChooser &choosePath, const BeforeCommit &beforeCommit)
{
    const QString path = choosePath(parent, proposedPath());
    if (path.isEmpty())
        return false;
    const QString shownPath = QDir::toNativeSeparators(path);
    QString error;
    bool stopped = false;
    if (!writeInBackground(parent, records, path, beforeCommit, &stopped, &error)) {
        // Stopped by the operator: nothing was written, nothing to tell.
        if (stopped)
            return false;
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
