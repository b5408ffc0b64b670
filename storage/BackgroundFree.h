#pragma once

#include <QtConcurrent>
#include <utility>

// Frees a large value on Qt's pool instead of the calling thread: the strings of a million
// records take a tenth of a second to free.
template <typename T>
void freeInBackground(T &&value)
{
    (void)QtConcurrent::run(
        [gone = std::forward<T>(value)]() mutable { T last = std::move(gone); });
}
