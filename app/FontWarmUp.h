#pragma once

#include <QFuture>

// Fontconfig reads its configuration at the first use of a font, which would be the login
// dialog's: this reads it in the background from construction on, while the start waits on the
// database. The font database serializes its users, so a font asked for meanwhile waits.
class FontWarmUp {
public:
    FontWarmUp();
    // Waits for the reading: the fonts belong to the application, which outlives this.
    ~FontWarmUp();

private:
    QFuture<void> reading;
};
