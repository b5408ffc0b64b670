/*
 * Finds widgets by caption or text, sends them key events and clicks, and reads tables back as
 * lines. A lookup that finds nothing gives null or false, which the typing and clicking helpers
 * pass on for the test to check. Both file dialog helpers go through chooseFile and differ only in
 * the button text.
 */
#include "DialogFields.h"

#include <QTest>

namespace DialogFields {

QLineEdit *edit(QWidget *dialog, const QString &caption)
{
    return field<QLineEdit>(dialog, caption);
}

QStringList rows(const QTableView *table)
{
    QStringList lines;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        // An empty cell keeps its place: "A", "" and "B" give "A||B".
        lines << cells.join(u'|');
    }
    return lines;
}

QAbstractButton *button(QWidget *root, const QString &text)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

bool type(QWidget *dialog, const QList<QPair<QString, QString>> &values)
{
    // Stops at the first missing caption; fields already typed into keep their new text.
    for (const auto &[caption, text] : values) {
        QLineEdit *e = edit(dialog, caption);
        if (!e)
            return false;
        e->clear();
        QTest::keyClicks(e, text);
    }
    return true;
}

bool click(QWidget *dialog, const QString &text)
{
    QAbstractButton *b = button(dialog, text);
    if (!b)
        return false;
    b->click();
    return true;
}

namespace {

bool chooseFile(QWidget *fileDialog, const QString &path, const QString &button)
{
    // The name Qt gives the line edit in its own file dialog; a native dialog has no such child.
    auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setText(path);
    return click(fileDialog, button);
}

} // namespace

bool saveFileAs(QWidget *fileDialog, const QString &path)
{
    return chooseFile(fileDialog, path, QStringLiteral("Salvar"));
}

bool openFile(QWidget *fileDialog, const QString &path)
{
    return chooseFile(fileDialog, path, QStringLiteral("Abrir"));
}

} // namespace DialogFields
