#pragma once

#include "camera/CameraLink.h"
#include "expected/ExpectedStore.h"
#include "login/UserInfo.h"
#include "mainwindow/RecordsLoad.h"
#include "storage/AccessRecord.h"
#include "storage/RecordBinding.h"
#include "storage/RecordStore.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class CameraController;
class DeparturePanel;
class LiveRecords;
class PreparedStatement;
class QLabel;
class QPushButton;
class QSqlQuery;
class QTableView;
class QUuid;
class RecordActionsDelegate;
class RecordListEditor;
class RegistrationDialog;
class RecordsFilterModel;
class RecordsTableModel;
class SearchBar;
class VisitDetails;
class PassButton;
class PassDeparture;
namespace RecordStore {
struct Write;
}

// The gatehouse main window: the records table, the visitor details, the camera and the
// dialogs that register and correct visitors.
class Zandrel : public QMainWindow {
    Q_OBJECT

public:
    // mainwindow/Zandrel.cpp
    explicit Zandrel(const UserInfo &user, QWidget *parent = nullptr);
    ~Zandrel() override;
    // The operator who logged in, whose login the audit trail records for every write.
    const UserInfo &user() const { return currentUser; }

    // Whether an update writes the record's photo or leaves the stored bytes as they are.
    using PhotoUpdate = ::PhotoUpdate;

    // storage/AccessRecordStore.cpp: the store operations, done by RecordStore. The writes tell the
    // operator the outcome and on success change the one record in the list and the table, as a
    // reload would show it; their result lets the dialog flows offer the same form again after a
    // failure. An update or delete that finds no row with the id fails, and reloads. A failed load
    // says so and leaves the list and the table as they were.
    // The load runs in the background (RecordsLoad): the rows on view stay until the new list
    // replaces them, and the writes wait for it (isLoading). The window's first load shows the
    // newest screen first and fills the rest in behind it.
    void loadRecords();
    bool isLoading() const;
    bool insertRecord(const AccessRecord &record);
    // With the visit's key, drawn when its form opened: saved again after an outcome that was not
    // known, the visit is stored once.
    // departing: the same visitor's open visit, let out now in the same transaction.
    // release: an administrator's release of a restriction the visitor meets.
    bool insertRecord(const AccessRecord &record, const QUuid &key,
                      const QString &departing = QString(),
                      const RecordStore::Release &release = {});
    // With a version (the row's xmin when the edit opened), the update is refused when another
    // client changed the row since; the version then becomes the current one, so that saving
    // again overwrites deliberately.
    bool updateRecord(const AccessRecord &record, PhotoUpdate photo = PhotoUpdate::Replace,
                      QString *version = nullptr);
    // listedEntry, the record's data_entrada as listed, finds it without a walk of the list.
    void deleteRecord(const QString &id, const QString &listedEntry = {});
    static void bindRecordValues(QSqlQuery &query, const AccessRecord &record,
                                 PhotoUpdate photo = PhotoUpdate::Replace);
    static void bindRecordValues(PreparedStatement &statement, const AccessRecord &record,
                                 PhotoUpdate photo = PhotoUpdate::Replace);

    // mainwindow/RecordDialogs.cpp: the flows that run the registration dialog.
    // From an authorisation of "📋 Esperados", the form filled from it.
    void openNewRecordDialog(const std::optional<ExpectedStore::Authorisation> &from = {});
    void openEditRecordDialog(const QString &id, const QString &listedEntry = {});
    // "Ler Crachá" (F6): the camera's frames searched for passes, each read let out.
    void readPasses(PassDeparture *departure);
    // The edit dialog of a visit that another desk deletes closes, and says so.
    void closeWhenRemovedElsewhere(RegistrationDialog &dialog, const QString &id);

    // camera/Camera.cpp. The camera opens in the background while the window is shown, so it
    // starts out Opening; Unavailable when it did not open (it is never tried again).
    enum class CameraState { Opening, Ready, Unavailable };
    Q_ENUM(CameraState)
    CameraState cameraState() const;
    // The frame current now at the camera's own resolution, converted now: the photo that a
    // registration dialog takes. Null before the first frame.
    QImage currentPhoto() const;
    // camera/Camera.cpp: the camera lent to a feature's window (parcels, labels).
    CameraLink cameraLink();

signals:
    // While a load runs, every tenth of a second: how far it got.
    void loadProgress(qint64 reached, qint64 total);
    // The first screen of the window's first load is on view, or that load failed and said so.
    void listShown();
    // A load ended, its list on view or its failure told.
    void loadEnded(bool ok);

    // Emitted by camera/Camera.cpp with every frame read, shrunk to fit the registration
    // dialog's preview. Frames are read only while something is connected here.
    void frameReady(const QImage &img);
    void cameraStateChanged(Zandrel::CameraState state);

protected:
    // camera/Camera.cpp: count the receivers of frameReady, which start and stop the reading.
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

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
    // A write's change of the list, then showNewest, unless the newest record, shown before,
    // is another than the one written and still the newest, unchanged.
    void showNewestAfter(const QString &writtenId, const std::function<void()> &change);
    // The row of accessRecords shown in the table's first row when that row alone is selected;
    // -1 otherwise.
    int selectedNewest() const;
    // The size the details panel shows a photo in, when a stored record will be the newest and
    // so shown after its write; otherwise none.
    QSize photoSizeIfNewest(const AccessRecord &stored) const;
    // storage/AccessRecordStore.cpp: tells a write's failure and reloads when it asks; false.
    bool reportFailedWrite(const RecordStore::Write &write);
    // The newest screen of the first load, then the whole list.
    void showFirstRows(const QList<AccessRecord> &newest);
    void showLoaded(RecordsLoad::Loaded *loaded);
    // While a load runs nothing at this desk changes the list, and other desks' changes wait.
    void holdWrites(bool held);
    // storage/AccessRecordStore.cpp: until the load under way, and any asked for meanwhile,
    // ended.
    void waitForLoad();
    void updateDetails();

    // camera/Camera.cpp: camera 0, read by the camera controller while frameReady has receivers.
    void startCamera();
    void recountFrameReceivers();
    void grabFrame();

    UserInfo currentUser;
    CameraController *camera = nullptr;
    int frameReceivers = 0;
    QTableView *recordsTable = nullptr;
    RecordsTableModel *recordsModel = nullptr;
    // The rows of recordsModel that the search bar lets through; the table shows these.
    RecordsFilterModel *recordsFilter = nullptr;
    std::unique_ptr<RecordListEditor> recordList;
    QLabel *photoLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *vehicleLabel = nullptr;
    QLabel *entryLabel = nullptr;
    VisitDetails *visitDetails = nullptr;
    PassButton *passButton = nullptr;
    DeparturePanel *departurePanel = nullptr;
    QPushButton *newRecordButton = nullptr;
    RecordActionsDelegate *actionsDelegate = nullptr;
    // Other desks' changes, applied to the list.
    LiveRecords *liveRecords = nullptr;
    // Set while a write changes the list, which then fills the details panel itself.
    bool panelHeld = false;
    RecordsLoad *recordsLoad = nullptr;
    SearchBar *searchBar = nullptr;
    // The list holds the first load's newest screen; the rest is on its way.
    bool listPartial = false;
    bool firstLoad = true;
};
