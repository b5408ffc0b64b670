#pragma once

namespace cv {
class VideoCapture;
} // namespace cv

// Shows the capture's frames in the preview window until q, Escape, the window's close button or
// the end of the frames; the tool's exit code: 0, or -1 when the capture did not open.
int runPreview(cv::VideoCapture &cap);
