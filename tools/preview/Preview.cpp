#include "Preview.h"

#include <iostream>

#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/videoio.hpp>

namespace {
// Same name on every call so imshow keeps reusing one window.
const char *const windowName = "Lumiq - Captura (webcam 0)";
} // namespace

int runPreview(cv::VideoCapture &cap)
{
    if (!cap.isOpened()) {
        std::cerr << "Erro: Não foi possível abrir a webcam." << std::endl;
        return -1;
    }

    std::cout << "Pressione 'q' ou 'ESC' para sair." << std::endl;

    // Reused for every frame so the buffer is not reallocated each time.
    cv::Mat frame;
    for (;;) {
        cap >> frame;
        if (frame.empty()) {
            std::cerr << "Erro: Não foi possível receber o frame da webcam." << std::endl;
            break;
        }

        cv::imshow(windowName, frame);

        int key = cv::waitKey(1);
        // Some backends set bits above the low byte, so compare only the key code.
        char c = static_cast<char>(key & 0xFF);
        if (c == 'q' || c == 27) {
            break;
        }
        // Closed by the window manager: the next imshow would only open it again.
        if (cv::getWindowProperty(windowName, cv::WND_PROP_VISIBLE) < 1) {
            break;
        }
    }

    cap.release();
    cv::destroyAllWindows();
    return 0;
}
