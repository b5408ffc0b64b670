// Writes a test video for Lumiq: write_video PATH FRAMES, 160x120 MJPG frames of changing colour.
#include <cstdlib>
#include <iostream>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_video PATH FRAMES" << std::endl;
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    cv::VideoWriter writer(argv[1], cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                           cv::Size(160, 120), true);
    if (!writer.isOpened() || frames <= 0) {
        std::cerr << "cannot write " << argv[1] << std::endl;
        return 1;
    }
    for (int i = 0; i < frames; ++i)
        writer.write(cv::Mat(120, 160, CV_8UC3, cv::Scalar(i % 256, 128, 255 - i % 256)));
    return 0;
}
