// The program's file dialog: its columns readable, its answer the path typed.
#include "ModalAnswerer.h"
#include "app/FileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The width the view's own entries ask of a column.
struct ColumnWidths : QTreeView {
    // sizeHintForColumn() is protected in QTreeView, so a derived type is needed to reach it from
    // the test.
    int widest(int column) const { return sizeHintForColumn(column); }
};

class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    // Every column of the detailed list is at least as wide as its header and its widest entry.
    void columnsAreNotCutOff()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The long name makes the name column the hard one to fit, and its ending matches the
        // filter passed below, so the file is listed.
        QFile file(dir.filePath(QStringLiteral(
            "exportacao-de-visitantes-do-condominio-de-janeiro-a-dezembro-2026.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("nome;telefone\n");
        file.close();

        ModalAnswerer answerer;
        QStringList cut;
        // Handed over before choose() is called, because choose() does not return until its dialog
        // is closed. A failed QVERIFY in here leaves only this lambda, not the test.
        answerer.thenOrClose([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(files);
            // The file model fills in from another thread. Without a row the widest entry would
            // measure nothing and the widths would prove little.
            QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
            QTest::qWait(100);
            const QHeaderView *header = files->header();
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column))
                    continue;
                // Sections can be wider than needed, but not narrower than either the header's
                // text or the widest entry.
                const int needed = std::max(header->sectionSizeHint(column),
                                            static_cast<ColumnWidths *>(files)->widest(column));
                if (header->sectionSize(column) < needed)
                    cut << files->model()->headerData(column, Qt::Horizontal).toString();
            }
            // Ends the dialog's loop, so that choose() returns and the collected columns can be
            // checked.
            dialog->reject();
        });
        FileDialog::choose(nullptr, FileDialog::Mode::Save, QStringLiteral("Exportar"),
                           dir.filePath(QStringLiteral("visitantes.csv")),
                           QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
