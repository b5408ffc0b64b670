#pragma once

#include "storage/AccessRecord.h"

#include <QDialog>
#include <QImage>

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
    // False while an edited record still holds the photo the dialog opened with: that photo is
    // already stored and need not be written again. Always true for a new record.
    bool photoChanged() const;

public slots:
    void updateLiveFeed(const QImage &img);

private:
    void setupUi();
    void toggleCapture();
    void validateAndAccept();
    void showPhoto(const QImage &photo);

    bool photoCaptured = false;
    bool editMode = false;
    bool keptStoredPhoto = false;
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
};
