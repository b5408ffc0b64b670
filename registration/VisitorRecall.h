#pragma once

#include "storage/AccessRecord.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

class QLineEdit;
class QWidget;

// Recognises a returning visitor while a new registration is typed: once the phone holds all its
// digits, or the plate or the document is long enough, it looks up the latest visit with the same
// phone, plate or document
// and asks whether to fill the form with it. Each visit found is offered once; a lookup that fails
// offers nothing.
class VisitorRecall : public QObject {
    Q_OBJECT

public:
    // Takes the visit the operator agreed to fill the form with.
    using Fill = std::function<void(const AccessRecord &visit)>;

    VisitorRecall(QWidget *dialog, QLineEdit *phone, QLineEdit *plate, QLineEdit *document,
                  Fill fill);

private:
    void lookUp();

    QWidget *dialog;
    QLineEdit *phone;
    QLineEdit *plate;
    QLineEdit *document;
    Fill fill;
    // Runs the look-up once the keystroke that completed a key has been handled.
    QTimer pending;
    QSet<QString> offeredIds;
};
