/*
 * Fills label lines from an access record and hides those with nothing to show. The labels are
 * made once, hidden, and then reused: showRecord() rewrites them and sets their visibility,
 * clear() only hides them. The parcel count is not in the record, so the delivery store is asked
 * for it at each showRecord() with a unit.
 */
#include "visitors/ui/VisitDetails.h"

#include "deliveries/DeliveryStore.h"

#include <QLabel>
#include <QVBoxLayout>

VisitDetails::VisitDetails(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The labels are made without a parent; adding them to this widget's layout makes them its
    // children, deleted with it.
    for (QLabel **line : {&destination, &document, &parcels}) {
        *line = new QLabel;
        (*line)->setWordWrap(true);
        // As the panel's other lines, so that the captions line up.
        (*line)->setStyleSheet(QStringLiteral("font-size: 14px; margin-bottom: 5px;"));
        (*line)->hide();
        layout->addWidget(*line);
    }
    destination->setObjectName(QStringLiteral("DestinationLine"));
    document->setObjectName(QStringLiteral("DocumentLine"));
    parcels->setObjectName(QStringLiteral("ParcelsLine"));
}

// Both values are escaped because the caption's tag makes the label read the whole text as rich
// text. A host without a destination gives an empty string.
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
    // The parcels waiting for the unit the visitor came to, which the visitor may take along.
    const int waiting = record.unidade != 0 ? DeliveryStore::waitingFor(record.unidade) : 0;
    parcels->setText(
        waiting == 1
            ? QStringLiteral("📦 1 encomenda aguardando para %1").arg(record.destino.toHtmlEscaped())
            : QStringLiteral("📦 %1 encomendas aguardando para %2")
                  .arg(waiting)
                  .arg(record.destino.toHtmlEscaped()));
    parcels->setVisible(waiting > 0);
}

void VisitDetails::clear()
{
    destination->hide();
    document->hide();
    parcels->hide();
}
