#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

FontWarmUp::FontWarmUp()
{
    try {
        thread = std::thread([] { QFontDatabase::families(); });
    } catch (const std::system_error &) {
        // No thread to spare: the first font reads the configuration, as it always may.
    }
}

FontWarmUp::~FontWarmUp()
{
    if (thread.joinable())
        thread.join();
}
