#pragma once

#include "storage/AccessRecord.h"

#include <QPushButton>

// The details panel's "🖨️ Imprimir Crachá": the pass of the visit selected, for any visit but
// a denied attempt.
class PassButton : public QPushButton {
    Q_OBJECT

public:
    explicit PassButton(QWidget *parent = nullptr);

    void showRecord(const AccessRecord &record);
    void clear();
    // The pass of a visit just stored, offered by the success box.
    void openFor(const AccessRecord &record);

private:
    AccessRecord shown;
};
