#pragma once

#include "pass/ui/PassLayout.h"
#include "storage/AccessRecord.h"

#include <QDialog>

class QComboBox;
class QLabel;

// "Crachá do Visitante": the pass of one visit on view in the size chosen, printed through the
// system's printing dialog or saved as a PDF.
class PassDialog : public QDialog {
    Q_OBJECT

public:
    PassDialog(const PassLayout::Pass &pass, QWidget *parent = nullptr);

    // The pass of a stored visit: its photo read, the code signed under the condominium's
    // secret. False, with the reason for the operator, when either cannot be had.
    static bool passOf(const AccessRecord &record, PassLayout::Pass *pass, QString *error);
    // A pass's PDF at the size; false, with the reason, when it cannot be written.
    static bool writePdf(const PassLayout::Pass &pass, PassLayout::Size size, const QString &path,
                         QString *error);

    PassLayout::Size size() const;

private:
    void showPreview();
    void print();
    void savePdf();

    const PassLayout::Pass pass;
    QComboBox *sizeBox = nullptr;
    QLabel *preview = nullptr;
};
