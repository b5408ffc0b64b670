/*
 * Drives the registration dialog through its real widgets: the constructor looks them up once, and
 * the methods then read the preview and send mouse clicks to the buttons. The free functions at
 * the end type into a field key by key.
 */
#include "RegistrationForm.h"

#include "DialogFields.h"
#include "TestImages.h"

#include <QTest>

using namespace DialogFields;

RegistrationForm::RegistrationForm(QWidget *dialog)
{
    // The preview and the capture button have no row label, so they are found by position: the
    // first two items of the dialog's first column. Moving them in the layout breaks this lookup.
    const auto *columns = dialog->layout();
    const auto *left = columns->itemAt(0)->layout();
    preview = qobject_cast<QLabel *>(left->itemAt(0)->widget());
    capture = qobject_cast<QPushButton *>(left->itemAt(1)->widget());
    name = edit(dialog, QStringLiteral("Nome Completo:"));
    document = edit(dialog, QStringLiteral("Documento:"));
    destination = edit(dialog, QStringLiteral("Destino:"));
    host = edit(dialog, QStringLiteral("Autorizado por:"));
    phone = edit(dialog, QStringLiteral("Telefone:"));
    email = edit(dialog, QStringLiteral("E-mail:"));
    plate = edit(dialog, QStringLiteral("Placa do Veículo:"));
    model = edit(dialog, QStringLiteral("Modelo:"));
    entry = field<QDateTimeEdit>(dialog, QStringLiteral("Data/Hora Entrada:"));
    exit = field<QDateTimeEdit>(dialog, QStringLiteral("Data/Hora Saída:"));
    cancel = qobject_cast<QPushButton *>(button(dialog, QStringLiteral("Cancelar")));
    save = qobject_cast<QPushButton *>(button(dialog, QStringLiteral("💾 Salvar Cadastro")));
}

// Test this before the other methods, which dereference the pointers unchecked.
bool RegistrationForm::complete() const
{
    return preview && capture && name && document && destination && host && phone && email &&
           plate && model && entry && exit && cancel && save;
}

QColor RegistrationForm::previewColour() const
{
    return centreOf(preview->pixmap().toImage());
}

QColor RegistrationForm::captureNextFrame() const
{
    // A frame counts only if its pixels differ from the picture shown now, so a camera sending one
    // unchanging image runs into the 10 second limit.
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
        // Qt's key codes equal the character code for Latin-1 capitals: 'ã' becomes U+00C3,
        // Qt::Key_Atilde. Beyond that range the key is unknown, and the text sent along carries
        // the character.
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
