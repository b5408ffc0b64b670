#pragma once

#include <QDateTime>
#include <QWidget>

struct AccessRecord;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class RecordListEditor;
class Zandrel;

// The end of the details panel: the line with the exit time of a visitor who left or the time
// a visitor has been inside, refreshed each minute, and the "🚪 Registrar Saída" button, which
// writes the departure of the visitor shown while the visitor is inside.
class DeparturePanel : public QWidget {
    Q_OBJECT

public:
    // The boxes have the window as their parent; a departure changes its record in place
    // through the list editor and selects it again in the table.
    DeparturePanel(Zandrel *window, RecordListEditor *records, QTableView *table);

    // The record the details panel shows now.
    void showRecord(const AccessRecord &record);
    // The table has no selection: the line stays, but there is no visitor to let out.
    void noSelection();
    // The empty details panel.
    void clear();
    // The keyboard's departure: asks first, since no button was looked at ("Cancelar" is the
    // default), then lets the visitor shown out as the button does.
    void registerAfterAsking();
    QPushButton *button() const { return departureButton; }
    // The departure of the visitor shown, asked for elsewhere already (a pass read).
    void registerNow() { registerDeparture(); }
    // While the list is loaded anew nobody is let out: the button waits for the new list.
    void setHeld(bool held);

private:
    void registerDeparture();
    void refreshStay();
    // Selects the list's row anew, through whatever model the table shows it with, so that the
    // details panel is filled from the changed record.
    void selectListRow(int row);

    Zandrel *window;
    RecordListEditor *records;
    QTableView *table;
    QLabel *stayLabel = nullptr;
    QPushButton *departureButton = nullptr;
    bool held = false;
    // Whether the record shown is inside, and so may leave once nothing holds the button.
    bool inside = false;
    QTimer *stayTimer = nullptr;
    QString recordId;
    QString visitorName;
    QDateTime entry; // of the visitor shown while inside; invalid when not known
};
