#pragma once

#include "login/UserInfo.h"
#include "storage/AccessRecord.h"

#include <QMainWindow>
#include <memory>
#include <opencv2/videoio.hpp>

class QLabel;
class QPushButton;
class QSqlQuery;
class QTableView;
class QTimer;
class RecordActionsDelegate;
class RecordListEditor;
class RecordsFilterModel;
class RecordsTableModel;

// The gatehouse main window: the records table, the visitor details, the camera and the
// dialogs that register and correct visitors.
class Zandrel : public QMainWindow {
    Q_OBJECT

public:
    // mainwindow/Zandrel.cpp
    explicit Zandrel(const UserInfo &user, QWidget *parent = nullptr);
    ~Zandrel() override;

    // storage/AccessRecordStore.cpp: the store operations. The writes tell the operator the
    // outcome and on success change the one record in the list and the table, as a reload would
    // show it; their result lets the dialog flows offer the same form again after a failure.
    void loadRecords();
    bool insertRecord(const AccessRecord &record);
    bool updateRecord(const AccessRecord &record);
    void deleteRecord(const QString &id);
    static void bindRecordValues(QSqlQuery &query, const AccessRecord &record);

    // mainwindow/RecordDialogs.cpp: the flows that run the registration dialog.
    void openNewRecordDialog();
    void openEditRecordDialog(const QString &id);

signals:
    // Emitted by camera/Camera.cpp with every camera frame.
    void frameReady(const QImage &img);

private:
    // mainwindow/Zandrel.cpp: the widget tree, the records table and the details panel.
    void setupUi();
    QWidget *createSidebar();
    QWidget *createDetailsPanel();
    QWidget *createContent();
    QTableView *createRecordsTable();
    void createConnections();
    // After every change of the list: the table shows it as a reload does, with the newest
    // record shown selected, or the empty details panel when none is shown.
    void showNewest();
    void updateDetails();

    // camera/Camera.cpp: camera 0, read on a 33 ms timer.
    void startCamera();
    void grabFrame();

    UserInfo currentUser;
    cv::VideoCapture capture;
    QTimer *frameTimer = nullptr;
    QTableView *recordsTable = nullptr;
    RecordsTableModel *recordsModel = nullptr;
    // The rows of recordsModel that the search bar lets through; the table shows these.
    RecordsFilterModel *recordsFilter = nullptr;
    std::unique_ptr<RecordListEditor> recordList;
    QLabel *photoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *vehicleLabel = nullptr;
    QLabel *entryLabel = nullptr;
    QPushButton *newRecordButton = nullptr;
    RecordActionsDelegate *actionsDelegate = nullptr;
};
