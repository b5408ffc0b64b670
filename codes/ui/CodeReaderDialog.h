#pragma once

#include "camera/CameraLink.h"
#include "codes/ui/Codes.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QHBoxLayout;
class QLabel;

// A window that reads codes from the desk camera: its picture, each frame searched for a code of
// the kind. A code found is handed over once, until another one comes, and what became of it is
// shown under the picture; the window goes on reading until its handler closes it or the
// operator does.
class CodeReaderDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString heading;
        QString hint;
    };
    // What became of the code read, in a line.
    using Handle = std::function<QString(const QString &content)>;
    CodeReaderDialog(const Texts &texts, Codes::Kind kind, Handle handle,
                     QWidget *parent = nullptr);

    // A handler set after the window is made, when it needs the window.
    void setHandle(Handle handler) { handle = std::move(handler); }
    // The link's frames and state while this window lives. The code is searched for in the
    // camera's frame at its own resolution, of which the picture on view is a shrunk copy.
    void useCamera(const CameraLink &camera);

protected:
    // Beside the picture, for what a reader shows of the code read.
    QHBoxLayout *pictureRow() const { return pictures; }

private:
    void setCameraAvailable(bool available);
    void updateFrame(const QImage &frame);

    const Codes::Kind kind;
    Handle handle;
    std::function<QImage()> frameSource;
    QHBoxLayout *pictures = nullptr;
    QLabel *picture = nullptr;
    QLabel *status = nullptr;
    QString lastRead;
    bool handling = false;
};
