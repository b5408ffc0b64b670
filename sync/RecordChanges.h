#pragma once

#include "storage/AccessRecord.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// The changes of ControleAcesso that other clients make, as the server notifies them on the
// default connection. It listens again after every reconnect, since the driver forgets its
// subscriptions when the connection closes; the desk's own writes are not told.
class RecordChanges : public QObject {
    Q_OBJECT

public:
    explicit RecordChanges(QObject *parent = nullptr);
    ~RecordChanges() override;

    // The records with these ids as stored now, by id; an id that is gone is not there. False
    // when they could not be read, with the reason logged.
    static bool read(const QStringList &ids, QHash<QString, AccessRecord> *stored);

signals:
    // Another client inserted, changed or deleted the record with this id.
    void changed(const QString &id);
};
