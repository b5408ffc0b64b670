// Writes a test video for Lumiq: write_video PATH FRAMES, 160x120 frames of changing colour.
#include "TestVideo.h"

#include <QColor>
#include <QList>
#include <QString>
#include <cstdlib>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_video PATH FRAMES" << std::endl;
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    QList<QColor> colours;
    for (int i = 0; i < frames; ++i)
        colours << QColor(255 - i % 256, 128, i % 256);
    if (frames <= 0 ||
        !TestVideo::write(QString::fromLocal8Bit(argv[1]), QSize(160, 120), colours)) {
        std::cerr << "cannot write " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
