#pragma once

#include <QObject>
#include <functional>

class QPushButton;
class QTableView;
class QWidget;

// The main window at the keyboard: a shortcut for each of its actions, told in the tooltip of the
// button it stands for. The actions on a row act on the selected one and only while the records
// table has the focus (Enter, Delete); the others work from anywhere in the window, and "/" only
// where no text is being typed.
class WindowShortcuts : public QObject {
    Q_OBJECT

public:
    struct Actions {
        QPushButton *newRecord = nullptr;
        QWidget *searchField = nullptr;
        QPushButton *departure = nullptr;
        // Edits and deletes the selected row's record; empty for operators who may not.
        std::function<void()> editSelected;
        std::function<void()> deleteSelected;
        // Lets the selected visitor out after asking.
        std::function<void()> departSelected;
        std::function<void()> reload;
        // Opens the pass reader.
        std::function<void()> readPass;
    };

    WindowShortcuts(QWidget *window, QTableView *table, const Actions &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusSearch();

    Actions actions;
};
