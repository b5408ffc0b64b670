#pragma once

#include "storage/AccessRecord.h"
#include "storage/RecordStore.h"
#include "visitors/VisitContext.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QSize>
#include <QVariantList>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class VisitFields;

// The form in which a visitor is registered or corrected, with the live camera picture and the
// photo taken from it.
class RegistrationDialog : public QDialog {
    Q_OBJECT

public:
    // context: the units, residents and authorisations the form completes and matches against.
    explicit RegistrationDialog(QWidget *parent = nullptr, const AccessRecord *record = nullptr,
                                VisitContext context = {});
    ~RegistrationDialog() override;

    // The size of the live picture and of the photo on view: the camera shrinks its frames to fit
    // it, and the edit flow reads the stored photo at this size.
    static constexpr QSize previewSize{320, 240};

    // In edit mode, every field the operator left as it was shown comes back exactly as it was
    // in the edited record, even where the form could not show it (a date before the editors'
    // range, a phone that does not fit the mask); status is always kept.
    AccessRecord getRecord();
    // False while an edited record still holds the photo the dialog opened with: that photo is
    // already stored and need not be written again. Always true for a new record, and true
    // once the operator agreed to save without a photo.
    bool photoChanged() const;
    // Where a capture takes its photo from: the camera's frame at full resolution, current at
    // the time of the click. Without one, the frame on view becomes the photo.
    void setPhotoSource(std::function<QImage()> source);

    // False once the camera is known not to work: the preview says so, and a record may be
    // saved without a photo once the operator agrees. While a camera is opening or open the
    // preview waits for its frames and a photo is required.
    void setCameraAvailable(bool available);

    // The administrator's release of the restriction the visitor meets, when one was given.
    RecordStore::Release release() const;
    // The restrictions in force again, after the server refused a save for one.
    void setRestrictions(const QList<RestrictionStore::Restriction> &restrictions);

    // A visitor of "📋 Esperados": the form filled from the authorisation, which the save uses.
    void useAuthorisation(const ExpectedStore::Authorisation &authorisation);

    // Closing a form that holds changes asks first; an unchanged one closes at once.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void updateLiveFeed(const QImage &img);

private:
    void setupUi(VisitContext context);
    void toggleCapture();
    void validateAndAccept();
    void showPhoto(const QImage &photo);
    void holdRecordPhoto(const QImage &photo);
    void fillFromVisit(const AccessRecord &visit);
    void showCameraState();
    QVariantList formState() const;
    // Whether the exit editor holds a time, not its "—".
    bool hasExit() const;
    void showNameHint(const QString &text);

    // A field of the edited record that getRecord returns unless the operator changed what the
    // form showed of it.
    template <typename Value>
    struct Prefilled {
        QString stored;
        Value shown;
    };

    bool photoCaptured = false;
    // "Negar Entrada": the form is the attempt, refused.
    bool denied = false;
    bool editMode = false;
    bool keptStoredPhoto = false;
    QString editRecordId;
    QString storedStatus;
    Prefilled<QString> nome, telefone, email, placa, modelo;
    Prefilled<QDateTime> entrada, saida;
    QImage lastFrame;
    QImage capturedPhoto;
    std::function<QImage()> photoSource;
    QLabel *previewLabel = nullptr;
    QPushButton *captureButton = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *nameHint = nullptr;
    QTimer *nameHintTimer = nullptr;
    // The text of the last key typed in the name, and whether a save found the name missing.
    QString refusedKey;
    bool typing = false;
    bool nameRequired = false;
    VisitFields *visitFields = nullptr;
    QLineEdit *phoneEdit = nullptr;
    QLineEdit *emailEdit = nullptr;
    QLineEdit *plateEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
    QDateTimeEdit *entryEdit = nullptr;
    QDateTimeEdit *exitEdit = nullptr;
    bool cameraAvailable = true;
    QVariantList openingState;
};
