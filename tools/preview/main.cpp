// Lumiq: live preview of the first camera, for checking a webcam quickly.
#include "Preview.h"

#include <opencv2/videoio.hpp>

int main()
{
    cv::VideoCapture cap(0, cv::CAP_ANY);
    return runPreview(cap);
}
