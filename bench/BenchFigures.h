#pragma once

#include <algorithm>

// The middle figure of a benchmark's runs, the upper one of an even count; 0 for none.
template <typename Figures>
double median(Figures figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0.0 : double(figures[figures.size() / 2]);
}
