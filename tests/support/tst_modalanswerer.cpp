// The answerer that every window test relies on. Its failures are checked by running scenarios
// that must fail in a child process of this program and reading what the child reports.
#include "ModalAnswerer.h"
#include "app/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

const char *const scenarioSwitch = "--scenario";

// A box with two accepting buttons: Escape and the close button do nothing on it.
void showUnclosableBox()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Caixa Teimosa"));
    box.setText(QStringLiteral("Nenhuma saída"));
    box.addButton(QStringLiteral("Sim"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Talvez"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

// Each of these fails on purpose; only the child process runs them.
class Scenarios : public QObject {
    Q_OBJECT

private slots:
    void boxNobodyAnswers()
    {
        ModalAnswerer answerer;
        showMessage(nullptr, QStringLiteral("Caixa Sem Resposta"), QStringLiteral("Olá"),
                    QMessageBox::Information);
    }

    void buttonMissingAndEscapeIgnored()
    {
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Não"));
        showUnclosableBox();
    }

    void answerLeavesItsDialogOpen()
    {
        ModalAnswerer answerer;
        answerer.then([](QWidget *) {}, QStringLiteral("olha e não fecha"));
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Diálogo Esquecido"));
        dialog.exec();
    }

    void expectedBoxNeverComes()
    {
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        answerer.waitUntilDone(500);
    }

    void expectedBoxNeverComesWhileAnotherStaysOpen()
    {
        ModalAnswerer answerer;
        answerer.then([](QWidget *) {}, QStringLiteral("deixa aberto"));
        answerer.click(QStringLiteral("Entendi"));
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Diálogo Aberto"));
        QTimer::singleShot(0, &dialog, [&] { answerer.waitUntilDone(500); });
        dialog.exec();
    }
};

class TestModalAnswerer : public QObject {
    Q_OBJECT

private slots:
    void failsFastNamingTheWindow_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("named"); // each must stand in the child's failure lines
        QTest::addColumn<int>("withinMs");
        const int stuck = ModalAnswerer::stuckMs;
        QTest::newRow("box nobody answers")
            << "boxNobodyAnswers"
            << QStringList{"QMessageBox \"Caixa Sem Resposta\" (text \"Olá\")",
                           "no answer was queued for it"}
            << stuck + 3000;
        QTest::newRow("button missing, Escape ignored")
            << "buttonMissingAndEscapeIgnored"
            << QStringList{"no button \"Não\" in QMessageBox \"Caixa Teimosa\"",
                           "QMessageBox \"Caixa Teimosa\" (text \"Nenhuma saída\") did not close "
                           "on Escape; closed it"}
            << 3000;
        QTest::newRow("answer leaves its dialog open")
            << "answerLeavesItsDialogOpen"
            << QStringList{"QDialog \"Diálogo Esquecido\"",
                           "answer 1 (olha e não fecha) left it open"}
            << stuck + 3000;
        QTest::newRow("expected box never comes")
            << "expectedBoxNeverComes"
            << QStringList{"answer 1 (click \"Entendi\") still waits after 500 ms",
                           "no modal window came"}
            << 3000;
        QTest::newRow("expected box never comes, another window open")
            << "expectedBoxNeverComesWhileAnotherStaysOpen"
            << QStringList{"answer 2 (click \"Entendi\") still waits after 500 ms",
                           "open modal window: QDialog \"Diálogo Aberto\""}
            << stuck + 3000;
    }

    // The child fails exactly that scenario, soon, with messages that name the window.
    void failsFastNamingTheWindow()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, named);
        QFETCH(int, withinMs);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(scenarioSwitch), scenario});
        QVERIFY(child.waitForStarted());
        // A child that hangs is stopped well within this test's own time limit.
        const bool ended = child.waitForFinished(withinMs + 5000);
        const qint64 took = clock.elapsed();
        const QString output = QString::fromUtf8(child.readAll());
        if (!ended)
            child.kill();
        QVERIFY2(ended, qPrintable(output));
        QVERIFY2(took < withinMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        // QTest's exit code counts the failed test functions.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 1, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("FAIL!  : Scenarios::%1()").arg(scenario)),
                 qPrintable(output));
        QStringList failures;
        for (const QString &line : output.split(u'\n'))
            if (line.startsWith(QLatin1String("FAIL!")))
                failures << line;
        for (const QString &phrase : std::as_const(named))
            QVERIFY2(failures.join(u'\n').contains(phrase), qPrintable(output));
    }

    // One answerer at work on a dialog for long keeps another, idle one from calling it stuck.
    void aWindowInHandIsNotUnattended()
    {
        ModalAnswerer idle;
        ModalAnswerer answerer;
        QDialog dialog;
        answerer.then([](QWidget *modal) {
            QTest::qWait(ModalAnswerer::stuckMs + 500);
            qobject_cast<QDialog *>(modal)->accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        VERIFY_ALL_ANSWERED(answerer);
        VERIFY_NO_UNEXPECTED_BOX(idle);
    }

    // A box that an answer opens is answered by the next one; when it closes, the dialog under it
    // stays with its own answer and is not handed to the answer after.
    void aBoxInsideAnAnswerGoesToTheNextAnswer()
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Diálogo Externo"));
        ModalAnswerer answerer;
        bool stillOpen = false;
        answerer
            .then([&](QWidget *modal) {
                showMessage(modal, QStringLiteral("Aviso Interno"), QStringLiteral("Texto"),
                            QMessageBox::Warning);
                // The next answer must not take the dialog meanwhile.
                QTest::qWait(100);
                stillOpen = modal->isVisible();
                qobject_cast<QDialog *>(modal)->accept();
            })
            .click(QStringLiteral("Entendi"))
            .then([](QWidget *modal) { modal->close(); }, QStringLiteral("not needed"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stillOpen);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Aviso Interno"), QStringLiteral("Texto"),
                        QMessageBox::Warning);
        QCOMPARE(answerer.boxes.first().parentTitle, QStringLiteral("Diálogo Externo"));
        QCOMPARE(answerer.pendingAnswers(), QStringList{"answer 3 (not needed)"});
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], scenarioSwitch) == 0) {
        Scenarios scenarios;
        char *args[] = {argv[0], argv[2]};
        return QTest::qExec(&scenarios, 2, args);
    }
    TestModalAnswerer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modalanswerer.moc"
