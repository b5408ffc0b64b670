#pragma once

#include "codes/ui/CodeReaderDialog.h"

#include <QImage>
#include <functional>

class QLabel;

// "Ler Crachá": the desk camera's picture, each frame searched for a pass's QR code, the visit of
// the pass read shown beside it with its photo and name.
class PassReaderDialog : public CodeReaderDialog {
    Q_OBJECT

public:
    // handle: what became of the pass read, in a line.
    using Handle = std::function<QString(const QString &content, PassReaderDialog *reader)>;
    explicit PassReaderDialog(const Handle &handle, QWidget *parent = nullptr);

    // The visit of the pass read, its photo and name beside the picture while it is asked about.
    void showVisit(const QString &name, const QImage &photo);

private:
    QLabel *visitPhoto = nullptr;
    QLabel *visitName = nullptr;
};
