#pragma once

#include "mainwindow/Zandrel.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <memory>

// The main window's title, which its message boxes name as their parent's.
inline const QString mainWindowTitle = QStringLiteral("KTZ - Portaria Eletrônica");

// A real main window for an operator of this profile, with handles on the widgets the tests look
// at. It loads the records when it is built, and waits for that load, and opens the camera that
// TestVideo chose. The login
// is the seeded account's: an edit or a delete checks on the server that it is still an active
// administrator.
struct WindowFixture {
    // Without waiting, the test sees the window as it is at the end of its constructor.
    enum class FirstLoad { Wait, DontWait };
    explicit WindowFixture(const QString &profile = QStringLiteral("admin"),
                           const QString &name = QStringLiteral("Administrador"),
                           const QString &login = QStringLiteral("admin"),
                           FirstLoad firstLoad = FirstLoad::Wait);

    // Shows the window; whether it came on screen with its records table.
    bool show();
    // Loads the list again, as F5 does, and waits for it; whether it ended in time.
    bool reload();
    // Waits for a load under way; whether it ended in time.
    bool waitForLoad();
    // Clicks "➕ Novo Cadastro"; what it opens must have its answers queued already.
    void clickNew();
    // Clicks the details panel's "🚪 Registrar Saída".
    void clickDeparture();
    // Clicks the row's "Editar" or "Excluir" button where a person would.
    void clickEdit(int row) { clickRowButton(row, true); }
    void clickDelete(int row) { clickRowButton(row, false); }
    void clickRowButton(int row, bool edit);
    QPoint buttonCentre(int row, bool edit) const;
    // The row of the first selected cell, as the details panel reads it; -1 for none.
    int selectedRow() const;

    // What the table shows: its rows, the text of a cell, a header, a cell's text colour.
    int rowCount() const;
    QString cell(int row, int column) const;
    QString header(int column) const;
    QColor foreground(int row, int column) const;
    // Every row's texts and status colours, the selected rows and the details panel with its
    // departure button, in one text to compare.
    QString shown() const;

    // What the sidebar button with this caption opened, closed again with Escape: the dialog's
    // title and parent, and what went wrong (no such button, no dialog, a box in its place).
    struct OpenedDialog {
        QString title;
        QWidget *parent = nullptr;
        QStringList problems;
    };
    OpenedDialog openFromSidebar(const QString &buttonText);

    // The records model behind the table's filter, where the rows are all the list holds.
    QAbstractItemModel *recordsModel() const;

    std::unique_ptr<Zandrel> window;
    QTableView *table = nullptr;
    QLabel *photoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *vehicleLabel = nullptr;
    QLabel *entryLabel = nullptr;
    // The line under the entry: the exit time, or how long the visitor has been inside.
    QLabel *stayLabel = nullptr;
    QLabel *destinationLabel = nullptr;
    QLabel *documentLabel = nullptr;
    QPushButton *departureButton = nullptr;
};

// The ids of the latest load, in the order of the table's rows.
QStringList loadedIds();
