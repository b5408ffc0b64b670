#include "ModalAnswerer.h"
#include "app/MessageBox.h"

#include <QPushButton>
#include <QTest>

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void showMessageCarriesWhatTheCallerPassed_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("answer");
        QTest::newRow("information, Entendi") << int(QMessageBox::Information) << "Entendi";
        QTest::newRow("warning, Escape") << int(QMessageBox::Warning) << "";
        QTest::newRow("critical, Entendi") << int(QMessageBox::Critical) << "Entendi";
    }

    void showMessageCarriesWhatTheCallerPassed()
    {
        QFETCH(int, icon);
        QFETCH(QString, answer);
        QWidget parent;
        parent.setWindowTitle(QStringLiteral("Janela Mãe"));
        ModalAnswerer answerer;
        answerer.click(answer);
        const QString text = QStringLiteral("Falha ao inserir no PostgreSQL:\nerro do servidor");
        showMessage(&parent, QStringLiteral("Erro ao Salvar"), text, QMessageBox::Icon(icon));

        COMPARE_ONE_BOX(answerer, QStringLiteral("Erro ao Salvar"), text, QMessageBox::Icon(icon));
        const auto &box = answerer.boxes.first();
        QCOMPARE(box.buttons, QStringList{QStringLiteral("Entendi")});
        QCOMPARE(box.parentTitle, QStringLiteral("Janela Mãe"));
    }

    void showMessageWithoutParentStandsAlone()
    {
        ModalAnswerer answerer;
        bool styled = false;
        answerer.then([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QVERIFY(!box->parentWidget());
            styled = box->styleSheet().contains(QStringLiteral("background-color: #161b22"));
            box->buttons().first()->click();
        });
        showMessage(nullptr, QStringLiteral("Erro Crítico"), QStringLiteral("x"),
                    QMessageBox::Critical);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(styled);
    }

    void askConfirmation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Sim, Excluir") << "Sim, Excluir" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Escape") << "" << false;
        QTest::newRow("close button") << "close" << false;
    }

    void askConfirmation()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QWidget parent;
        ModalAnswerer answerer;
        if (answer == QLatin1String("close")) {
            answerer.then([&](QWidget *modal) {
                answerer.boxes << ModalAnswerer::describe(qobject_cast<QMessageBox *>(modal));
                modal->close();
            });
        } else {
            answerer.click(answer);
        }
        const bool result = ::askConfirmation(&parent, QStringLiteral("Excluir Cadastro"),
                                              QStringLiteral("Apagar?"));
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(result, confirmed);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes.first().title, QStringLiteral("Excluir Cadastro"));
        QCOMPARE(answerer.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(answerer.boxes.first().buttons,
                 (QStringList{QStringLiteral("Sim, Excluir"), QStringLiteral("Cancelar")}));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
