#pragma once

#include "login/UserInfo.h"
#include "storage/AccessRecord.h"

#include <QMainWindow>
#include <opencv2/videoio.hpp>

class QLabel;
class QPushButton;
class QSqlQuery;
class QTableWidget;
class QTimer;
class RecordActionsDelegate;

// The gatehouse main window: the records table, the visitor details, the camera and the
// dialogs that register and correct visitors.
class Zandrel : public QMainWindow {
    Q_OBJECT

public:
    // mainwindow/Zandrel.cpp
    explicit Zandrel(const UserInfo &user, QWidget *parent = nullptr);
    ~Zandrel() override;

    // Whether an update writes the record's photo or leaves the stored bytes as they are.
    enum class PhotoUpdate { Replace, Keep };

    // storage/AccessRecordStore.cpp: the store operations. The writes tell the operator the
    // outcome and reload on success; their result lets the dialog flows offer the same form
    // again after a failure. An update or delete that finds no row with the id fails, and
    // reloads. A failed load says so and leaves the list and the table as they were.
    void loadRecords();
    bool insertRecord(const AccessRecord &record);
    bool updateRecord(const AccessRecord &record, PhotoUpdate photo = PhotoUpdate::Replace);
    void deleteRecord(const QString &id);
    static void bindRecordValues(QSqlQuery &query, const AccessRecord &record,
                                 PhotoUpdate photo = PhotoUpdate::Replace);

    // mainwindow/RecordDialogs.cpp: the flows that run the registration dialog.
    void openNewRecordDialog();
    void openEditRecordDialog(const QString &id);
    // Whether camera 0 opened when the window was built; it is never opened again.
    bool cameraAvailable() const { return capture.isOpened(); }

signals:
    // Emitted by camera/Camera.cpp with every camera frame.
    void frameReady(const QImage &img);

private:
    // mainwindow/Zandrel.cpp: the widget tree, the records table and the details panel.
    void setupUi();
    QWidget *createSidebar();
    QWidget *createDetailsPanel();
    QWidget *createContent();
    QTableWidget *createRecordsTable();
    void createConnections();
    void refreshTable();
    void updateDetails();

    // camera/Camera.cpp: camera 0, read on a 33 ms timer.
    void startCamera();
    void grabFrame();

    UserInfo currentUser;
    cv::VideoCapture capture;
    QTimer *frameTimer = nullptr;
    QTableWidget *recordsTable = nullptr;
    QLabel *photoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *vehicleLabel = nullptr;
    QLabel *entryLabel = nullptr;
    QPushButton *newRecordButton = nullptr;
    RecordActionsDelegate *actionsDelegate = nullptr;
};
