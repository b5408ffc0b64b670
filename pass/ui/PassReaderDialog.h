#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;

// "Ler Crachá": the desk camera's picture, each frame searched for a pass's QR code. A pass found
// is handed over once, until another one comes, and what became of it is shown under the
// picture; the window goes on reading.
class PassReaderDialog : public QDialog {
    Q_OBJECT

public:
    // handle: what became of the pass read, in a line.
    using Handle = std::function<QString(const QString &content, PassReaderDialog *reader)>;
    explicit PassReaderDialog(Handle handle, QWidget *parent = nullptr);

    void setCameraAvailable(bool available);
    // Where the code is searched for: the camera's frame at its own resolution, of which the
    // picture on view is a shrunk copy. Without one, the picture itself.
    void setFrameSource(std::function<QImage()> source);
    // The visit of the pass read, its photo and name beside the picture while it is asked about.
    void showVisit(const QString &name, const QImage &photo);

public slots:
    void updateFrame(const QImage &frame);

private:
    Handle handle;
    std::function<QImage()> frameSource;
    QLabel *picture = nullptr;
    QLabel *status = nullptr;
    QLabel *visitPhoto = nullptr;
    QLabel *visitName = nullptr;
    QString lastRead;
    bool handling = false;
};
