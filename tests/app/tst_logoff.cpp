/*
 * Checks that logging off starts the program anew and ends the running one, or keeps it open if
 * the start fails. Both tests run a real event loop, call logoff() from a timer inside it and tell
 * the outcome by the loop's exit code. A shell script takes the program's place and leaves a
 * marker file as proof that it ran.
 */
#include "ModalAnswerer.h"
#include "app/LogOff.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestLogoff : public QObject {
    Q_OBJECT

private slots:
    void startsTheProgramAgainAndEnds()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Stands in for the program: notes its argument count and working directory.
        const QString program = dir.filePath(QStringLiteral("zandrel"));
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The text goes to a temporary name and is then moved, so the marker never exists half
        // written when the test polls for it.
        script.write(
            QStringLiteral("#!/bin/sh\necho \"$#|$(pwd)\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                .arg(marker)
                .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QWidget window;
        ModalAnswerer answerer;
        // Runs once exec() has started; a request to quit made before that would have no effect on
        // the loop.
        QTimer::singleShot(0, &window, [&] { logoff(&window, program); });
        // Should logoff not end the loop, this ends it with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(answerer.boxes.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // "0|" stands for no arguments, followed by the directory this test itself runs in.
        QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(),
                 QStringLiteral("0|") + QDir::currentPath());
    }

    void aFailedRestartKeepsTheSessionOpen()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("KTZ - Portaria Eletrônica"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // The second timer is reached only after logoff() returns. Exit code 7 thus shows the loop
        // was still running, where a log-off would have ended it with 0.
        QTimer::singleShot(0, &window, [&] {
            logoff(&window, QStringLiteral("/nonexistent/zandrel"));
            QTimer::singleShot(50, &window, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(QApplication::exec(), 7);

        COMPARE_ONE_BOX(
            answerer, QStringLiteral("Erro no Logoff"),
            QStringLiteral(
                "Não foi possível reiniciar o programa. A sessão atual continua aberta."),
            QMessageBox::Critical);
        QCOMPARE(answerer.boxes.first().parentTitle, QStringLiteral("KTZ - Portaria Eletrônica"));
    }
};

QTEST_MAIN(TestLogoff)
#include "tst_logoff.moc"
