// Lumiq's preview loop with the video file that LUMIQ_VIDEO names standing in for camera 0.
#include "Preview.h"

#include <cstdlib>
#include <opencv2/videoio.hpp>

int main()
{
    const char *video = std::getenv("LUMIQ_VIDEO");
    cv::VideoCapture cap(video ? video : "", cv::CAP_ANY);
    return runPreview(cap);
}
