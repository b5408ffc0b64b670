/*
 * Offers to fill a registration form from an earlier visit while the operator types. Edits to the
 * phone, plate or document start one shared timer; when it fires, the three fields are read
 * together, the latest matching visit is looked up and, if the operator agrees, handed to the
 * caller's fill callback. The object is a child of the dialog and remembers the offered ids for as
 * long as it lives.
 */
#include "registration/VisitorRecall.h"

#include "app/MessageBox.h"
#include "storage/VisitorLookup.h"

#include <QApplication>
#include <QLineEdit>

VisitorRecall::VisitorRecall(QWidget *dialog, QLineEdit *phone, QLineEdit *plate,
                             QLineEdit *document, Fill fill)
    : QObject(dialog)
    , dialog(dialog)
    , phone(phone)
    , plate(plate)
    , document(document)
    , fill(std::move(fill))
{
    // Starting a waiting timer again still gives one look-up, and without single shot a zero
    // interval would keep firing on each pass of the event loop.
    pending.setSingleShot(true);
    pending.setInterval(0);
    // Typed by the operator only: filling the form does not look up again.
    connect(phone, &QLineEdit::textEdited, &pending, qOverload<>(&QTimer::start));
    connect(plate, &QLineEdit::textEdited, &pending, qOverload<>(&QTimer::start));
    connect(document, &QLineEdit::textEdited, &pending, qOverload<>(&QTimer::start));
    connect(&pending, &QTimer::timeout, this, &VisitorRecall::lookUp);
}

void VisitorRecall::lookUp()
{
    // Saved or closed before the look-up ran, or a question of the form is open: the operator
    // is not typing the visit any more.
    const QWidget *modal = QApplication::activeModalWidget();
    if (!dialog->isVisible() || (modal && modal != dialog))
        return;
    const QString telefone = phone->text();
    const QString placa = plate->text();
    const QString documento = document->text();
    if (VisitorLookup::phoneKey(telefone).isEmpty() && VisitorLookup::plateKey(placa).isEmpty() &&
        VisitorLookup::documentKey(documento).isEmpty())
        return;
    const std::optional<AccessRecord> visit = VisitorLookup::findLatest(telefone, placa, documento);
    if (!visit || offeredIds.contains(visit->id))
        return;
    // Noted before the question is asked, so a "Não" counts too and the next keystroke does not
    // ask about the same visit again.
    offeredIds.insert(visit->id);
    const bool agreed = askQuestion(
        dialog, QStringLiteral("Visitante Conhecido"),
        visit->nome + QStringLiteral(" já esteve aqui (última entrada ") + visit->data_entrada +
            QStringLiteral(").\nPreencher com os dados da última visita?"),
        {QStringLiteral("Sim, Preencher"), ButtonColour::Green},
        {QStringLiteral("Não"), ButtonColour::Neutral});
    if (agreed)
        fill(*visit);
}
