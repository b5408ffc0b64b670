#include "visitors/ui/VisitDetails.h"

#include <QLabel>
#include <QVBoxLayout>

VisitDetails::VisitDetails(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QLabel **line : {&destination, &document}) {
        *line = new QLabel;
        (*line)->setWordWrap(true);
        // As the panel's other lines, so that the captions line up.
        (*line)->setStyleSheet(QStringLiteral("font-size: 14px; margin-bottom: 5px;"));
        (*line)->hide();
        layout->addWidget(*line);
    }
    destination->setObjectName(QStringLiteral("DestinationLine"));
    document->setObjectName(QStringLiteral("DocumentLine"));
}

QString VisitDetails::destinationText(const AccessRecord &record)
{
    if (record.destino.isEmpty())
        return {};
    QString text = QStringLiteral("<b>Destino:</b> ") + record.destino.toHtmlEscaped();
    if (!record.autorizado_por.isEmpty())
        text += QStringLiteral(" — autorizado por ") + record.autorizado_por.toHtmlEscaped();
    return text;
}

void VisitDetails::showRecord(const AccessRecord &record)
{
    // Visitor data is plain text, never markup: only the captions are bold.
    const QString where = destinationText(record);
    destination->setText(where);
    destination->setVisible(!where.isEmpty());
    document->setText(QStringLiteral("<b>Documento:</b> ") + record.documento.toHtmlEscaped());
    document->setVisible(!record.documento.isEmpty());
}

void VisitDetails::clear()
{
    destination->hide();
    document->hide();
}
