#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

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
