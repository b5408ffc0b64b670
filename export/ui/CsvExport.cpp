#include "export/ui/CsvExport.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "storage/AccessRecord.h"

#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>
#include <atomic>
#include <memory>

namespace CsvExport {

namespace {

// A long list is written on a thread of its own, so that the window answers; past a moment it
// shows how far it got, with "Cancelar". The file is opened and committed here, where the audit
// event of the export is written before it.
bool writeWithProgress(QWidget *parent, const QList<AccessRecord> &records, const QString &path,
                       const BeforeCommit &beforeCommit, bool *stopped, QString *error)
{
    constexpr int progressAfterMs = 400;
    CsvFile file(path);
    if (!file.open(error))
        return false;
    auto written = std::make_shared<std::atomic<int>>(0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    QString writeError;
    QFuture<bool> writing = QtConcurrent::run([&file, &records, &writeError, written, stop] {
        return file.write(
            records,
            [written, stop](int rows) {
                written->store(rows);
                return !stop->load();
            },
            &writeError);
    });
    QProgressDialog progress(QStringLiteral("Exportando…"), QStringLiteral("Cancelar"), 0,
                             int(records.size()), parent);
    progress.setWindowTitle(QStringLiteral("Exportar Registros"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressAfterMs);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        stop->store(true);
        loop.quit();
    });
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        const int rows = written->load();
        progress.setLabelText(
            QStringLiteral("Exportando… %L1 de %L2").arg(rows).arg(records.size()));
        progress.setValue(rows);
    });
    watcher.setFuture(writing);
    tick.start();
    progress.setValue(0);
    if (!watcher.isFinished())
        loop.exec();
    tick.stop();
    // A stop is taken at the next few thousand rows; the file and the list live until then.
    writing.waitForFinished();
    progress.reset();
    if (!writing.result()) {
        *stopped = file.stopped();
        *error = writeError;
        return false;
    }
    if (stop->load()) {
        *stopped = true;
        return false;
    }
    return file.commit(int(records.size()), beforeCommit, error);
}

} // namespace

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
    if (!writeWithProgress(parent, records, path, beforeCommit, &stopped, &error)) {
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
