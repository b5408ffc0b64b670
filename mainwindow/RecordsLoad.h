#pragma once

#include "search/RecordFilter.h"
#include "storage/AccessRecord.h"

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <memory>

// Every record read in the background, on a session of its own, with the search keys built there
// too, so that the window answers while a large table is read. It tells how far it got, brings
// the newest screen as soon as that is read, and the whole list, in the same snapshot, at the
// end. A load asked for while one runs runs once more after it: the one under way may have taken
// its snapshot before the change that asked for it.
class RecordsLoad : public QObject {
    Q_OBJECT

public:
    struct Loaded {
        bool ok = false;
        // The text for the operator when the read failed.
        QString error;
        QList<AccessRecord> records;
        RecordFilter keys;
    };

    // Rows of the window's first load shown before the rest: more than a tall screen holds.
    static constexpr int firstScreenRows = 64;

    explicit RecordsLoad(QObject *parent = nullptr);
    // A read still under way ends on its own; nothing of it reaches this object then.
    ~RecordsLoad() override;

    // firstScreen: how many of the newest records firstRows brings; 0 for none.
    void start(int firstScreen = 0);
    bool running() const { return bool(current); }
    qint64 reached() const;
    qint64 expected() const;

signals:
    void firstRows(const QList<AccessRecord> &newest);
    // Every tenth of a second while a read runs. expected is the server's last count of the rows,
    // never less than those read.
    void progress(qint64 reached, qint64 expected);
    // The read ended; the receiver takes the list out of loaded.
    void finished(RecordsLoad::Loaded *loaded);

private:
    struct Run;
    void ended(Loaded loaded);

    std::shared_ptr<Run> current;
    QFuture<void> reading;
    bool again = false;
    QTimer tick;
};
