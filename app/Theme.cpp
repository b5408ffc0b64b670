/*
 * Expands the "@name" marks of a style sheet into the palette's colour values. sheet() goes
 * through the text once from left to right, copying what lies between marks and looking each name
 * up in the table; the overload for plain C strings decodes UTF-8 and calls it.
 */
#include "app/Theme.h"

#include <iterator>

namespace {

struct Named {
    QLatin1StringView name;
    const char *value;
};

// Longer names first where one begins another ("green" and "greenHover").
constexpr Named palette[] = {
    {QLatin1StringView("canvas"), Theme::canvas},
    {QLatin1StringView("surface"), Theme::surface},
    {QLatin1StringView("inset"), Theme::inset},
    {QLatin1StringView("line"), Theme::line},
    {QLatin1StringView("text"), Theme::text},
    {QLatin1StringView("muted"), Theme::muted},
    {QLatin1StringView("bright"), Theme::bright},
    {QLatin1StringView("white"), Theme::white},
    {QLatin1StringView("greenHover"), Theme::greenHover},
    {QLatin1StringView("green"), Theme::green},
    {QLatin1StringView("redHover"), Theme::redHover},
    {QLatin1StringView("red"), Theme::red},
    {QLatin1StringView("blueHover"), Theme::blueHover},
    {QLatin1StringView("blue"), Theme::blue},
    {QLatin1StringView("accent"), Theme::accent},
    {QLatin1StringView("brandHover"), Theme::brandHover},
    {QLatin1StringView("brand"), Theme::brand},
    {QLatin1StringView("status"), Theme::status},
    {QLatin1StringView("denied"), Theme::denied},
    {QLatin1StringView("ink"), Theme::ink},
    {QLatin1StringView("paper"), Theme::paper},
    {QLatin1StringView("invalid"), Theme::invalid},
};

} // namespace

namespace Theme {

// For "color:@green;" the mark is at 6: "color:" is copied, "#238636" added, and the search goes
// on from 12, which leaves ";" for the tail.
QString sheet(const QString &rules)
{
    QString out;
    out.reserve(rules.size());
    qsizetype from = 0;
    for (qsizetype at = rules.indexOf(u'@'); at >= 0; at = rules.indexOf(u'@', from)) {
        out += QStringView(rules).mid(from, at - from);
        const QStringView rest = QStringView(rules).mid(at + 1);
        const Named *found = nullptr;
        for (const Named &named : palette) {
            // The name must end here too, so "@greenHover" never matches "green". The size is
            // compared first because at() may not read past the end.
            if (rest.startsWith(named.name) && (rest.size() == named.name.size() ||
                                                !rest.at(named.name.size()).isLetterOrNumber())) {
                found = &named;
                break;
            }
        }
        // Only the palette's names follow an "@" in the program's rules.
        Q_ASSERT(found);
        // Where asserts are compiled out, an unknown mark stays as written: the "@" is copied here
        // and its name with the next stretch of text.
        if (!found) {
            out += u'@';
            from = at + 1;
            continue;
        }
        out += QLatin1StringView(found->value);
        from = at + 1 + found->name.size();
    }
    out += QStringView(rules).mid(from);
    return out;
}

QString sheet(const char *rules)
{
    return sheet(QString::fromUtf8(rules));
}

QColor colour(const char *value)
{
    // QColor reads both forms the palette uses, "#rrggbb" and names such as "white".
    return QColor(QLatin1StringView(value));
}

} // namespace Theme
