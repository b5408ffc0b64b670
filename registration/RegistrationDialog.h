#pragma once

#include "storage/AccessRecord.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QVariantList>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The form in which a visitor is registered or corrected, with the live camera picture and the
// photo taken from it.
class RegistrationDialog : public QDialog {
    Q_OBJECT

public:
    explicit RegistrationDialog(QWidget *parent = nullptr, const AccessRecord *record = nullptr);
    ~RegistrationDialog() override;

    // The size of the live picture; the camera shrinks its frames to fit it.
    static constexpr QSize previewSize{320, 240};

    AccessRecord getRecord();
    // Where a capture takes its photo from: the camera's frame at full resolution, current at
    // the time of the click. Without one, the frame on view becomes the photo.
    void setPhotoSource(std::function<QImage()> source);
    // False once the camera is known not to work: the preview says so, and a record may be
    // saved without a photo once the operator agrees. While a camera is opening or open the
    // preview waits for its frames and a photo is required.
    void setCameraAvailable(bool available);

    // Closing a form that holds changes asks first; an unchanged one closes at once.
    void reject() override;

public slots:
    void updateLiveFeed(const QImage &img);

private:
    void setupUi();
    void toggleCapture();
    void validateAndAccept();
    void showPhoto(const QImage &photo);
    void showCameraState();
    QVariantList formState() const;

    bool photoCaptured = false;
    bool editMode = false;
    QString editRecordId;
    QImage lastFrame;
    QImage capturedPhoto;
    std::function<QImage()> photoSource;
    QLabel *previewLabel = nullptr;
    QPushButton *captureButton = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *phoneEdit = nullptr;
    QLineEdit *emailEdit = nullptr;
    QLineEdit *plateEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QDateTimeEdit *entryEdit = nullptr;
    QDateTimeEdit *exitEdit = nullptr;
    bool cameraAvailable = true;
    QVariantList openingState;
};
