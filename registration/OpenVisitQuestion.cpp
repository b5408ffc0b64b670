/*
 * Looks up an open visit by the new record's name and phone and, if there is one, asks the
 * operator what to do. The button's position becomes the answer.
 */
#include "registration/OpenVisitQuestion.h"

#include "app/MessageBox.h"
#include "storage/OpenVisitLookup.h"

#include <QDateTime>

namespace OpenVisitQuestion {

Answer ask(QWidget *parent, const AccessRecord &record, QString *openId)
{
    OpenVisitLookup::OpenVisit open;
    QString error;
    // A server that cannot tell holds no registration back: the save says what is wrong.
    if (!OpenVisitLookup::find(record.nome, record.telefone, &open, &error) || open.id.isEmpty())
        return Answer::NotInside;
    // Only the first 19 characters are parsed; if they make no valid date, the stored text is
    // shown as it is.
    const QDateTime since =
        QDateTime::fromString(open.entrada.left(19), RecordFormat::dateTimeFormat);
    const QString when =
        since.isValid() ? since.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : open.entrada;
    const int choice = askChoice(
        parent, QStringLiteral("Visitante no Local"),
        QStringLiteral("%1 já está no local desde %2 (%3).").arg(open.nome, when, open.id),
        {{QStringLiteral("Registrar Saída e Nova Entrada"), ButtonColour::Green},
         {QStringLiteral("Nova Entrada Mesmo Assim"), ButtonColour::Neutral},
         {QStringLiteral("Cancelar"), ButtonColour::Neutral}});
    *openId = open.id;
    // Set whichever button was pressed, but left untouched on NotInside. A choice other than 0 or
    // 1 counts as Cancel.
    return choice == 0   ? Answer::DepartAndEnter
           : choice == 1 ? Answer::EnterAnyway
                         : Answer::Cancel;
}

} // namespace OpenVisitQuestion
