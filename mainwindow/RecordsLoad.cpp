#include "mainwindow/RecordsLoad.h"

#include "database/Connection.h"
#include "storage/RecordLoader.h"

#include <QMutex>
#include <QtConcurrent>
#include <atomic>

// What the reading thread shares with the window's: the receiver is cleared, under the mutex,
// when the window's object goes, so that the thread never posts to an object being destroyed.
struct RecordsLoad::Run {
    QMutex mutex;
    RecordsLoad *receiver = nullptr;
    RecordLoader::Progress progress;

    // The call runs on the window's thread with the receiver, unless that went first.
    template <typename Call>
    void post(Call call)
    {
        const QMutexLocker lock(&mutex);
        if (RecordsLoad *self = receiver)
            QMetaObject::invokeMethod(
                self, [self, call = std::move(call)]() mutable { call(self); },
                Qt::QueuedConnection);
    }
};

RecordsLoad::RecordsLoad(QObject *parent)
    : QObject(parent)
{
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, this, [this] { emit progress(reached(), expected()); });
}

RecordsLoad::~RecordsLoad()
{
    if (!current)
        return;
    {
        const QMutexLocker lock(&current->mutex);
        current->receiver = nullptr;
    }
    // The read uses the desk's connection keeper, which may go right after this window: it is
    // cancelled and waited for, a moment at most.
    current->progress.stop.store(true);
    reading.waitForFinished();
}

qint64 RecordsLoad::reached() const
{
    return current ? current->progress.reached.load() : 0;
}

qint64 RecordsLoad::expected() const
{
    return current ? qMax(current->progress.expected.load(), reached()) : 0;
}

void RecordsLoad::start(int firstScreen)
{
    if (current) {
        again = true;
        return;
    }
    current = std::make_shared<Run>();
    current->receiver = this;
    const std::shared_ptr<Run> run = current;
    if (firstScreen > 0) {
        run->progress.firstCount = firstScreen;
        // The run does not hold itself: the reading thread holds it until it ends.
        run->progress.first = [weak = std::weak_ptr<Run>(run)](const QList<AccessRecord> &newest) {
            if (const std::shared_ptr<Run> shared = weak.lock())
                shared->post([newest](RecordsLoad *self) { emit self->firstRows(newest); });
        };
    }
    const Settings settings = Connection::currentSettings();
    reading = QtConcurrent::run([run, settings] {
        Loaded loaded;
        loaded.ok =
            RecordLoader::fetchApart(settings, &loaded.records, &loaded.error, &run->progress);
        // Keyed here, not on the window's thread: at a million records that is a fifth of a
        // second.
        if (loaded.ok)
            loaded.keys.setRecords(loaded.records);
        run->post([loaded = std::move(loaded)](RecordsLoad *self) mutable {
            self->ended(std::move(loaded));
        });
    });
    tick.start();
    emit progress(0, 0);
}

void RecordsLoad::ended(Loaded loaded)
{
    tick.stop();
    current.reset();
    // The next read starts first, so that the receiver sees one still to come.
    if (std::exchange(again, false))
        start();
    emit finished(&loaded);
}
