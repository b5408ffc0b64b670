#pragma once

#include <QColor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// What the registration dialog shows, as the operator reads it.
namespace RegistrationText {
inline const QString newTitle = QStringLiteral("Novo Cadastro de Visitante");
inline const QString editTitle = QStringLiteral("Atualizar Cadastro de Visitante");
inline const QString waiting = QStringLiteral("Aguardando\nCâmera...");
inline const QString captureText = QStringLiteral("📸 Capturar Foto");
inline const QString undoText = QStringLiteral("🔄 Desfazer Captura");
inline const QString retakeText = QStringLiteral("🔄 Refazer Foto");
} // namespace RegistrationText

// The registration dialog's widgets, found the way the operator sees them: fields by the label
// of their row.
struct RegistrationForm {
    explicit RegistrationForm(QWidget *dialog);

    bool complete() const;
    // The colour at the centre of the preview.
    QColor previewColour() const;
    // Waits for a camera frame to replace what the preview shows, then captures it; the colour of
    // the frozen preview, invalid when no frame came.
    QColor captureNextFrame() const;
    // Clicks Save; the dialog's checks must let it close.
    void saveAndExpectClosed() const;

    QLabel *preview = nullptr;
    QPushButton *capture = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *document = nullptr;
    QLineEdit *destination = nullptr;
    QLineEdit *host = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *plate = nullptr;
    QLineEdit *model = nullptr;
    QDateTimeEdit *entry = nullptr;
    QDateTimeEdit *exit = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
};

// Types text key by key like a keyboard would; QTest::keyClicks only takes ASCII.
void typeText(QWidget *widget, const QString &text);
// Selects all of the field, deletes it and types the text.
void retype(QLineEdit *edit, const QString &text);
