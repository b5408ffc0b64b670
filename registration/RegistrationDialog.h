#pragma once

#include "storage/AccessRecord.h"

#include <QDialog>
#include <QImage>
#include <QVariantList>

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

    AccessRecord getRecord();
    // Without a camera the preview says so, and a record may be saved without a photo once the
    // operator agrees.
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
