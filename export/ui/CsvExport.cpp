#include "export/ui/CsvExport.h"

#include "app/MessageBox.h"
#include "app/Theme.h"
#include "storage/AccessRecord.h"

#include <QDir>
#include <QFileDialog>

namespace CsvExport {

namespace {

const QString dialogRules = Theme::sheet(QStringLiteral(
    "QFileDialog, QMessageBox { background-color: @surface; color: @text; }"
    "QLabel { color: @text; }"
    "QLineEdit, QComboBox, QListView, QTreeView { background-color: @canvas; color: @text; "
    "border: 1px solid @line; selection-background-color: @blue; }"
    "QHeaderView::section { background-color: @surface; color: @muted; border: none; }"
    "QPushButton, QToolButton { background-color: @line; color: @text; "
    "border: 1px solid @muted; border-radius: 4px; padding: 6px 16px; }"
    "QToolButton { padding: 4px; }"
    "QPushButton:hover, QToolButton:hover { background-color: @muted; color: @canvas; }"));

} // namespace

QString askSavePath(QWidget *parent, const QString &proposedPath)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar Registros"), proposedPath,
                       QStringLiteral("Planilha CSV (*.csv)"));
    // The toolkit's own dialog wears the program's palette; a native one would not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog.setStyleSheet(dialogRules);
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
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
