#pragma once

#include "login/UserInfo.h"
#include "storage/AccessRecord.h"

#include <QMainWindow>
#include <opencv2/videoio.hpp>

class QLabel;
class QSqlQuery;
class QTableWidget;
class QTimer;
class RecordActionsDelegate;

// The gatehouse main window: the records table, the visitor details, the camera and the
// dialogs that register and correct visitors.
class Zandrel : public QMainWindow {
    Q_OBJECT

public:
    explicit Zandrel(const UserInfo &user, QWidget *parent = nullptr);
    ~Zandrel() override;

    // Store operations. The writes tell the operator the outcome and reload on success; their
    // result lets the dialog flows offer the same form again after a failure.
    void loadRecords();
    bool insertRecord(const AccessRecord &record);
    bool updateRecord(const AccessRecord &record);
    void deleteRecord(const QString &id);
    static void bindRecordValues(QSqlQuery &query, const AccessRecord &record);
    // The photo of one record, read and decoded on demand.
    static QImage loadRecordPhoto(const QString &id);

    void openNewRecordDialog();
    void openEditRecordDialog(const QString &id);
    // Whether camera 0 opened when the window was built; it is never opened again.
    bool cameraAvailable() const { return capture.isOpened(); }

signals:
    void frameReady(const QImage &img);

private:
    void setupUi();
    void refreshTable();
    void updateDetails();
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
    RecordActionsDelegate *actionsDelegate = nullptr;
};
