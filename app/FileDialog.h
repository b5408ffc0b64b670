#pragma once

#include <QString>

class QWidget;

// The toolkit's own file dialog in the program's palette and in Portuguese (a native one would
// wear neither). Returns the chosen path, or an empty string when the operator cancels.
namespace FileDialog {

enum class Mode { Save, Open };

QString choose(QWidget *parent, Mode mode, const QString &title, const QString &proposedPath,
               const QString &filter, const QString &suffix);

} // namespace FileDialog
