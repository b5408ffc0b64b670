/*
 * Keeps a copy of the visit on view and, on a click, builds its pass and opens it in a modal
 * dialog.
 */
#include "pass/ui/PassButton.h"

#include "app/MessageBox.h"
#include "pass/ui/PassDialog.h"
#include "storage/VisitStatus.h"

PassButton::PassButton(QWidget *parent)
    : QPushButton(QStringLiteral("🖨️ Imprimir Crachá"), parent)
{
    setObjectName(QStringLiteral("BtnPass"));
    setCursor(Qt::PointingHandCursor);
    setEnabled(false);
    connect(this, &QPushButton::clicked, this, [this] { openFor(shown); });
}

void PassButton::showRecord(const AccessRecord &record)
{
    shown = record;
    // An empty id means that no stored visit is on view.
    setEnabled(!record.id.isEmpty() && record.status != VisitStatus::denied);
}

void PassButton::clear()
{
    shown = AccessRecord();
    setEnabled(false);
}

void PassButton::openFor(const AccessRecord &record)
{
    PassLayout::Pass pass;
    QString error;
    // The pass is built before the dialog, so a failure shows its reason and no half-filled pass.
    if (!PassDialog::passOf(record, &pass, &error)) {
        showMessage(window(), QStringLiteral("Erro ao Gerar Crachá"),
                    QStringLiteral("Não foi possível gerar o crachá:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    PassDialog dialog(pass, window());
    dialog.exec();
}
