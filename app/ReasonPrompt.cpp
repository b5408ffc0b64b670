/*
 * Builds a one-line form on the stack, runs it modally and returns the reason typed. Only the save
 * button's handler fills the result, so closing the form any other way returns an empty string.
 */
#include "app/ReasonPrompt.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString askReason(QWidget *parent, const ReasonPrompt &prompt)
{
    QDialog form(parent);
    form.setWindowTitle(prompt.title);
    form.setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(&form);
    if (!prompt.intro.isEmpty()) {
        auto *text = new QLabel(prompt.intro);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto *fields = new QFormLayout;
    auto *reason = new QLineEdit;
    reason->setObjectName(QStringLiteral("ReasonEdit"));
    reason->setMaxLength(300);
    fields->addRow(prompt.caption, reason);
    layout->addLayout(fields);
    QPushButton *save = nullptr;
    layout->addWidget(cancelSaveButtons(&form, &save));
    save->setText(prompt.saveText);
    QString given;
    // simplified() trims the ends and joins inner runs of white space: "  a   b " is returned as
    // "a b", and blanks alone count as empty, which leaves the form open for another try.
    QObject::connect(save, &QPushButton::clicked, &form, [&] {
        if (reason->text().simplified().isEmpty()) {
            showMessage(&form, QStringLiteral("Motivo Obrigatório"), prompt.missing,
                        QMessageBox::Warning);
            return;
        }
        given = reason->text().simplified();
        form.accept();
    });
    form.exec();
    return given;
}
