#include "storage/ListShift.h"

#include <QFuture>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace {

// Below this a move is over before a second thread would have started.
constexpr size_t parallelFrom = size_t(8) << 20;
constexpr size_t bytesPerPart = size_t(4) << 20;
// More threads than this gain nothing on a memory bus already busy.
constexpr int mostParts = 8;

} // namespace

namespace ListShift {

void moveBytes(void *to, const void *from, size_t size)
{
    if (size < parallelFrom) {
        std::memmove(to, from, size);
        return;
    }
    const int parts = int(std::min<size_t>({size / bytesPerPart, size_t(mostParts),
                                            size_t(std::max(1, QThread::idealThreadCount()))}));
    moveBytes(to, from, size, parts);
}

void moveBytes(void *to, const void *from, size_t size, int parts)
{
    auto *const out = static_cast<unsigned char *>(to);
    const auto *const in = static_cast<const unsigned char *>(from);
    const bool left = out < in;
    const size_t shift = left ? size_t(in - out) : size_t(out - in);
    // Parts much longer than the shift, or no overlap to care for.
    if (parts < 2 || shift == 0 || (shift < size && shift * 4 * size_t(parts) > size)) {
        std::memmove(to, from, size);
        return;
    }
    const bool overlap = shift < size;
    const auto start = [size, parts](int part) { return size * size_t(part) / size_t(parts); };

    // Each part reads its own bytes and writes them one shift further, over the first (moving
    // right) or last (moving left) `shift` bytes its neighbour reads. Those are kept aside first,
    // the parts then move the rest at once, and the kept bytes fill the gaps left between them.
    std::vector<unsigned char> kept;
    if (overlap) {
        kept.resize(shift * size_t(parts - 1));
        for (int part = 1; part < parts; ++part) {
            const size_t edge = left ? start(part) - shift : start(part);
            std::memcpy(kept.data() + shift * size_t(part - 1), in + edge, shift);
        }
    }
    const auto movePart = [=](int part) {
        size_t begin = start(part);
        size_t end = start(part + 1);
        if (overlap && left && part + 1 < parts)
            end -= shift;
        if (overlap && !left && part > 0)
            begin += shift;
        std::memmove(out + begin, in + begin, end - begin);
    };

    std::vector<QFuture<void>> others;
    for (int part = 1; part < parts; ++part)
        others.push_back(QtConcurrent::run(movePart, part));
    movePart(0);
    // A part that no thread of the pool took yet moves here.
    for (QFuture<void> &other : others)
        other.waitForFinished();

    if (overlap) {
        for (int part = 1; part < parts; ++part) {
            const size_t edge = left ? start(part) - shift : start(part);
            std::memcpy(out + edge, kept.data() + shift * size_t(part - 1), shift);
        }
    }
}

} // namespace ListShift
