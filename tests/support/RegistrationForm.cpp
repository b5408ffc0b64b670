#include "RegistrationForm.h"

#include "TestImages.h"

#include <QGridLayout>
#include <QTest>

RegistrationForm::RegistrationForm(QWidget *dialog)
{
    const auto *columns = dialog->layout();
    const auto *left = columns->itemAt(0)->layout();
    preview = qobject_cast<QLabel *>(left->itemAt(0)->widget());
    capture = qobject_cast<QPushButton *>(left->itemAt(1)->widget());
    const auto *grid = dialog->findChild<QGridLayout *>();
    for (int row = 0; grid && row < grid->rowCount(); ++row) {
        const QLayoutItem *label = grid->itemAtPosition(row, 0);
        const QLayoutItem *field = grid->itemAtPosition(row, 1);
        if (!label || !field || !qobject_cast<QLabel *>(label->widget()))
            continue;
        const QString caption = qobject_cast<QLabel *>(label->widget())->text();
        QWidget *widget = field->widget();
        if (caption == QLatin1String("Nome Completo:"))
            name = qobject_cast<QLineEdit *>(widget);
        else if (caption == QLatin1String("Telefone:"))
            phone = qobject_cast<QLineEdit *>(widget);
        else if (caption == QLatin1String("E-mail:"))
            email = qobject_cast<QLineEdit *>(widget);
        else if (caption == QStringLiteral("Placa do Veículo:"))
            plate = qobject_cast<QLineEdit *>(widget);
        else if (caption == QLatin1String("Modelo:"))
            model = qobject_cast<QLineEdit *>(widget);
        else if (caption == QLatin1String("Data/Hora Entrada:"))
            entry = qobject_cast<QDateTimeEdit *>(widget);
        else if (caption == QStringLiteral("Data/Hora Saída:"))
            exit = qobject_cast<QDateTimeEdit *>(widget);
    }
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Cancelar"))
            cancel = button;
        else if (button->text() == QStringLiteral("💾 Salvar Cadastro"))
            save = button;
    }
}

bool RegistrationForm::complete() const
{
    return preview && capture && name && phone && email && plate && model && entry && exit &&
           cancel && save;
}

QColor RegistrationForm::previewColour() const
{
    return centreOf(preview->pixmap().toImage());
}

QColor RegistrationForm::captureNextFrame() const
{
    const QImage before = preview->pixmap().toImage();
    if (!QTest::qWaitFor([&] { return preview->pixmap().toImage() != before; }, 10000))
        return {};
    QTest::mouseClick(capture, Qt::LeftButton);
    return previewColour();
}

void RegistrationForm::saveAndExpectClosed() const
{
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY2(!save->window()->isVisible(), "the dialog refused to save");
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const char32_t upper = c.toUpper().unicode();
        const Qt::Key key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}
