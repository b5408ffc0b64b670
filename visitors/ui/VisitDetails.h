#pragma once

#include "storage/AccessRecord.h"

#include <QWidget>

class QLabel;

// The details panel's lines of whom the visitor came to see: "Destino: Bloco A · 101 —
// autorizado por <nome>", "Documento: <documento>" and "📦 <n> encomendas aguardando para
// <unidade>", each only when there is something to say.
class VisitDetails : public QWidget {
    Q_OBJECT

public:
    explicit VisitDetails(QWidget *parent = nullptr);

    void showRecord(const AccessRecord &record);
    void clear();

    static QString destinationText(const AccessRecord &record);

private:
    QLabel *destination = nullptr;
    QLabel *document = nullptr;
    QLabel *parcels = nullptr;
};
