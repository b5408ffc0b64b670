#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

// The middle figure of a benchmark's runs, the upper one of an even count; 0 for none.
template <typename Figures>
double median(Figures figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0.0 : double(figures[figures.size() / 2]);
}

// "--name N" at args[*i] with N > 0: the value taken and *i past it; false for anything else.
inline bool positiveArgument(const QStringList &args, int *i, const QString &name, int *value)
{
    if (args.at(*i) != name || *i + 1 >= args.size())
        return false;
    bool ok = false;
    *value = args.at(++*i).toInt(&ok);
    return ok && *value > 0;
}

// The middle, the 95th percentile and the largest of a run's timings, in milliseconds.
struct Spread {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> ms)
{
    Spread s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.max = ms.back();
    return s;
}

// A row of timings, "what", its median, 95th percentile and largest, then the answer found.
inline void printSpreadRow(const char *what, const std::vector<double> &ms, const QString &answer)
{
    const Spread s = spreadOf(ms);
    std::printf("  %-34s %9.2f %9.2f %9.2f   %s\n", what, s.median, s.p95, s.max,
                answer.toLocal8Bit().constData());
}
