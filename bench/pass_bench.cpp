// Measures what a pass reader costs a frame: a 640 × 480 camera frame searched for a QR code,
// with a pass held up and with none, as "📷 Ler Crachá" searches every frame. It prints its
// figures and checks only that the pass is read; the target is printed beside them.
#include "BenchFigures.h"
#include "pass/PassCode.h"
#include "pass/ui/PassLayout.h"
#include "codes/ui/Codes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

constexpr double targetMs = 15.0;

QImage frame(bool withPass, const QString &content)
{
    QImage image(640, 480, QImage::Format_RGB888);
    // A camera's picture is never flat: a gradient with some noise.
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int v = (x + y) * 255 / 1120 + int(state >> 28) - 8;
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = uchar(qBound(0, v, 255));
        }
    }
    if (withPass) {
        PassLayout::Pass pass;
        pass.name = QStringLiteral("Visitante Teste");
        pass.code = QStringLiteral("#TX-482913");
        pass.condominium = QStringLiteral("Condomínio Teste");
        pass.qrContent = content;
        const QImage card = PassLayout::render(PassLayout::Size::Card, pass, 150);
        QPainter painter(&image);
        painter.drawImage(160, 20, card.scaledToHeight(440, Qt::SmoothTransformation));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 200;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (!positiveArgument(args, &i, QStringLiteral("--rounds"), &rounds)) {
            std::fprintf(stderr, "usage: pass_bench [--rounds N]\n  default 200 frames of each\n");
            return 2;
        }
    }
    const QString content = PassCode::content(QStringLiteral("#TX-482913"), QByteArray(64, 'a'));
    int failures = 0;
    std::printf("a 640 x 480 frame searched for a pass, %d rounds (target %.0f ms)\n", rounds,
                targetMs);
    std::printf("  %-22s %10s %10s %10s\n", "", "median ms", "p95 ms", "max ms");
    for (const bool withPass : {true, false}) {
        const QImage image = frame(withPass, content);
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const QString read = Codes::read(image, Codes::Kind::Qr);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            if ((read == content) != withPass)
                ++failures;
        }
        const Spread spread = spreadOf(ms);
        std::printf("  %-22s %10.2f %10.2f %10.2f\n", withPass ? "with a pass" : "with none",
                    spread.median, spread.p95, spread.max);
    }
    if (failures)
        std::fprintf(stderr, "pass_bench: %d frames read wrong\n", failures);
    return failures ? 1 : 0;
}
