// Measures what a code reader costs a frame: a 640 × 480 camera frame searched for a QR code,
// with a pass held up and with none, as "📷 Ler Crachá" searches every frame; and searched for
// any code of a carrier's label, with a Code 128 barcode, with a QR code and with none, as
// "📷 Ler Código" does. It prints its figures and checks only that the codes are read; the
// target is printed beside them.
#include "BenchFigures.h"
#include "codes/ui/Codes.h"
#include "pass/PassCode.h"
#include "pass/ui/PassLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdio>
#include <vector>

namespace {

constexpr double targetMs = 15.0;

// A carrier's code as zxing writes it, black on white.
QImage codeImage(ZXing::BarcodeFormat format, const QString &text, int width, int height)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(10);
    const ZXing::BitMatrix modules = writer.encode(text.toStdString(), width, height);
    QImage image(modules.width(), modules.height(), QImage::Format_RGB888);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x)
            image.setPixelColor(x, y, modules.get(x, y) ? Qt::black : Qt::white);
    }
    return image;
}

QImage frame(bool withPass, const QString &content, const QImage &label = {})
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
    if (!label.isNull()) {
        QPainter painter(&image);
        painter.drawImage((image.width() - label.width()) / 2,
                          (image.height() - label.height()) / 2, label);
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
    std::printf("a 640 x 480 frame searched for a code, %d rounds (target %.0f ms)\n", rounds,
                targetMs);
    std::printf("  %-22s %10s %10s %10s\n", "", "median ms", "p95 ms", "max ms");
    struct Case {
        const char *what;
        QImage image;
        Codes::Kind kind;
        QString expected;
    };
    const QString tracking = QStringLiteral("BR123456789BR");
    const QString link = QStringLiteral("https://rastreio.exemplo/AB123");
    const QList<Case> cases = {
        {"pass: with a pass", frame(true, content), Codes::Kind::Qr, content},
        {"pass: with none", frame(false, content), Codes::Kind::Qr, QString()},
        {"label: a Code 128",
         frame(false, content, codeImage(ZXing::BarcodeFormat::Code128, tracking, 480, 140)),
         Codes::Kind::Label, tracking},
        {"label: a QR code",
         frame(false, content, codeImage(ZXing::BarcodeFormat::QRCode, link, 300, 300)),
         Codes::Kind::Label, link},
        {"label: with none", frame(false, content), Codes::Kind::Label, QString()},
    };
    for (const Case &each : cases) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const QString read = Codes::read(each.image, each.kind);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (read != each.expected)
                ++failures;
        }
        const Spread spread = spreadOf(ms);
        std::printf("  %-22s %10.2f %10.2f %10.2f\n", each.what, spread.median, spread.p95,
                    spread.max);
    }
    if (failures)
        std::fprintf(stderr, "pass_bench: %d frames read wrong\n", failures);
    return failures ? 1 : 0;
}
