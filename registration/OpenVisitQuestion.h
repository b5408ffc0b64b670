#pragma once

#include "storage/AccessRecord.h"

#include <QString>

class QWidget;

// The question before a new visit of someone who is still inside: let the open visit out and
// register the new one, register it anyway, or go back to the form ("Cancelar", the default).
namespace OpenVisitQuestion {

enum class Answer {
    NotInside,      // no open visit of the same person: register as usual
    DepartAndEnter, // openId is to be let out with the new visit
    EnterAnyway,
    Cancel,
};

Answer ask(QWidget *parent, const AccessRecord &record, QString *openId);

} // namespace OpenVisitQuestion
