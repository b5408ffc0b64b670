#pragma once

#include <QList>
#include <QTypeInfo>

#include <cstddef>
#include <cstring>

// Single-element changes of a long list of a relocatable type, moving its elements as bytes and
// only those on the shorter side of the change. At a million records the bytes that move for one
// row take several milliseconds to cross the memory bus on one core; a large move is split among
// the machine's threads.
namespace ListShift {

// As std::memmove.
void moveBytes(void *to, const void *from, size_t size);
// The same in the given number of parts, each but the caller's on a pool thread; for the tests.
void moveBytes(void *to, const void *from, size_t size, int parts);

// The element at `from` goes to `to`; those between take one step towards `from`.
template <typename T>
void relocate(QList<T> &list, qsizetype from, qsizetype to)
{
    static_assert(QTypeInfo<T>::isRelocatable, "moved as bytes");
    if (from == to)
        return;
    T *data = list.data();
    alignas(T) unsigned char held[sizeof(T)];
    std::memcpy(static_cast<void *>(held), static_cast<const void *>(data + from), sizeof(T));
    if (from < to)
        moveBytes(data + from, data + from + 1, size_t(to - from) * sizeof(T));
    else
        moveBytes(data + to + 1, data + to, size_t(from - to) * sizeof(T));
    std::memcpy(static_cast<void *>(data + to), static_cast<const void *>(held), sizeof(T));
}

// A QList keeps room before its first element as after its last: the new element enters on the
// nearer end and moves to its row from there.
template <typename T>
void insert(QList<T> &list, qsizetype row, const T &value)
{
    if (row < list.size() / 2) {
        list.prepend(value);
        relocate(list, 0, row);
    } else {
        list.append(value);
        relocate(list, list.size() - 1, row);
    }
}

template <typename T>
void remove(QList<T> &list, qsizetype row)
{
    if (row < list.size() / 2) {
        relocate(list, row, 0);
        list.removeFirst();
    } else {
        relocate(list, row, list.size() - 1);
        list.removeLast();
    }
}

} // namespace ListShift
