#pragma once

#include <QColor>
#include <QString>

// The program's one dark palette, each colour named once by its role. Style sheets write a colour
// as "@name", which sheet() replaces; code that paints takes colour().
namespace Theme {

inline constexpr char canvas[] = "#0d1117";     // darkest background; dark text on yellow
inline constexpr char surface[] = "#161b22";    // raised surface: sidebar, dialogs, boxes
inline constexpr char inset[] = "#010409";      // inside the photo frames
inline constexpr char line[] = "#30363d";       // borders, separators, neutral buttons
inline constexpr char text[] = "#c9d1d9";       // primary text
inline constexpr char muted[] = "#8b949e";      // secondary text, neutral buttons' border
inline constexpr char bright[] = "#ffffff";     // page titles
inline constexpr char white[] = "white";        // text on coloured buttons
inline constexpr char green[] = "#238636";      // primary buttons
inline constexpr char greenHover[] = "#2ea043"; // its hover
inline constexpr char red[] = "#da3633";        // destructive buttons, the retake state
inline constexpr char redHover[] = "#f85149";   // its hover
inline constexpr char blue[] = "#1f6feb";       // capture button, selected rows
inline constexpr char blueHover[] = "#388bfd";  // its hover
inline constexpr char accent[] = "#58a6ff";     // light-blue accent text
inline constexpr char brand[] = "#e3b341";      // logo texts, the new-record and edit buttons
inline constexpr char brandHover[] = "#f2c966"; // its hover
inline constexpr char status[] = "#3fb950";     // status text of the tables
inline constexpr char invalid[] = "red";        // validation borders
inline constexpr char denied[] = "#f85149";     // an entry denied: its status, the restriction band
inline constexpr char ink[] = "#000000";        // what a pass prints: its text and its QR code
inline constexpr char paper[] = "#ffffff";      // the pass's page

// The rules with every "@name" of the palette replaced by its colour.
QString sheet(const QString &rules);
QString sheet(const char *rules);
QColor colour(const char *value);

} // namespace Theme
