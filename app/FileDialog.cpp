/*
 * Runs a modal file dialog for saving or opening one file, dressed in the program's colours and
 * labels, and returns the path chosen.
 */
#include "app/FileDialog.h"

#include "app/Theme.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace {

// Built during static initialisation, before main, so Theme::sheet has to work without an
// application object.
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

namespace FileDialog {

QString choose(QWidget *parent, Mode mode, const QString &title, const QString &proposedPath,
               const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, title, proposedPath, filter);
    // The style sheet, the labels and the search for the inner list below act on Qt's own widgets,
    // which a native dialog does not have.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool saving = mode == Mode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, as saving needs; ExistingFile refuses one.
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added to a name typed without an extension.
    dialog.setDefaultSuffix(suffix);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept,
                        saving ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog.setStyleSheet(dialogRules);
    // The detailed list, as wide as its columns need: name, size, type and date all readable.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(900, 540);
    // "treeView" is the name Qt gives the detailed list inside its dialog; if it is not found, the
    // columns merely keep their default widths.
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = files->header();
        header->setStretchLastSection(false);
        // Column 0, the name, takes the room left over by the others, which fit their contents.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Fills in the proposed name when saving; opening starts with no file chosen.
    if (saving)
        dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace FileDialog
