#include "export/ui/CsvExport.h"

#include "app/FileDialog.h"
#include "app/MessageBox.h"
#include "storage/AccessRecord.h"

#include <QDir>

namespace CsvExport {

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
