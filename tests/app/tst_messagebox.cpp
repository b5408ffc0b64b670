/*
 * Drives the program's notices and questions and checks what they show and which answer they
 * return. The calls block until their box is closed, so a test first gives a ModalAnswerer the
 * click, key or function to use, then makes the call, and afterwards compares what was noted while
 * the box was open. Refusing answers such as Escape or the close button must come back as false.
 * The last test covers all three kinds of box, which must show markup as typed.
 */
#include "ModalAnswerer.h"
#include "app/MessageBox.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void showMessageCarriesWhatTheCallerPassed_data()
    {
        // The icon travels as an int and is cast back in the test, which keeps the enum out of the
        // test data's type system.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("answer");
        QTest::newRow("information, Entendi") << int(QMessageBox::Information) << "Entendi";
        // An empty answer stands for Escape, here and in the rows of askConfirmation_data().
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
        // Queued before the call, since showMessage() returns only after the box has been
        // answered.
        answerer.click(answer);
        // The line break is part of the check: a server's error on a second line must arrive
        // unchanged.
        const QString text = QStringLiteral("Falha ao inserir no PostgreSQL:\nerro do servidor");
        showMessage(&parent, QStringLiteral("Erro ao Salvar"), text, QMessageBox::Icon(icon));

        COMPARE_ONE_BOX(answerer, QStringLiteral("Erro ao Salvar"), text, QMessageBox::Icon(icon));
        const auto &box = answerer.boxes.first();
        QCOMPARE(box.buttons, QStringList{QStringLiteral("Entendi")});
        QCOMPARE(box.parentTitle, QStringLiteral("Janela Mãe"));
    }

    // With no parent there is no sheet to inherit, so the dark background has to come from the
    // box's own sheet.
    void showMessageWithoutParentStandsAlone()
    {
        ModalAnswerer answerer;
        bool styled = false;
        answerer.then([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QVERIFY(!box->parentWidget());
            styled = box->styleSheet().contains(QStringLiteral("background-color: #161b22"));
            // Closes the box; without it showMessage() would go on waiting.
            box->buttons().first()->click();
        });
        showMessage(nullptr, QStringLiteral("Erro Crítico"), QStringLiteral("x"),
                    QMessageBox::Critical);
        // Nothing pending means the function above was run. The flag it sets starts as false, so a
        // box that never opened cannot pass.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(styled);
    }

    // Only the click on the delete button may confirm; the other ways out of the box must give
    // false.
    void askConfirmation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Sim, Excluir") << "Sim, Excluir" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Escape") << "" << false;
        QTest::newRow("close button") << "close" << false;
        // Keys pressed out of habit answer what changes nothing.
        QTest::newRow("Return") << "return" << false;
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("Space") << "space" << false;
    }

    void askConfirmation()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QWidget parent;
        ModalAnswerer answerer;
        // Answers found here are pressed as keys. Those left over, apart from "close", are button
        // texts or the empty string for Escape, and go to click().
        const QHash<QString, Qt::Key> keys{{QStringLiteral("return"), Qt::Key_Return},
                                           {QStringLiteral("enter"), Qt::Key_Enter},
                                           {QStringLiteral("space"), Qt::Key_Space}};
        if (answer == QLatin1String("close")) {
            answerer.then([&](QWidget *modal) {
                // Noted by hand, because the checks below expect exactly one box in the list
                // whichever way it was answered.
                answerer.boxes << ModalAnswerer::describe(qobject_cast<QMessageBox *>(modal));
                modal->close();
            });
        } else if (keys.contains(answer)) {
            answerer.press(keys.value(answer));
        } else {
            answerer.click(answer);
        }
        // The leading :: is needed: inside this class the plain name means the test slot, which
        // hides the program's function.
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

    // The delete question keeps its own sheets, now that it is one of the themed questions.
    void askConfirmationKeepsItsLook()
    {
        QWidget parent;
        ModalAnswerer answerer;
        QStringList sheets;
        // Texts and sheets are read while the box is open, as the buttons belong to it. Each is
        // stored as text, "|" and sheet, so one comparison covers the order of the buttons, their
        // labels and their colours.
        answerer.then([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            for (QAbstractButton *button : box->buttons())
                sheets << button->text() + u'|' + button->styleSheet();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Escape was pressed above, so the answer must be false here as well.
        QVERIFY(!::askConfirmation(&parent, QStringLiteral("Excluir Cadastro"),
                                   QStringLiteral("Apagar?")));
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(sheets,
                 (QStringList{QStringLiteral("Sim, Excluir|background-color: #da3633; color: "
                                             "white;"),
                              QStringLiteral("Cancelar|background-color: #30363d; color: "
                                             "#c9d1d9; border: 1px solid #8b949e;")}));
    }

    // Rows pair the colours of both buttons with a way to answer. The result is true only for the
    // first button, whatever its colour.
    void askQuestion_data()
    {
        QTest::addColumn<int>("yesColour");
        QTest::addColumn<int>("noColour");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        // The parent's own sheet styles every button and label otherwise, as the main window's
        // sheet reaches a question that the registration dialog asks.
        QTest::addColumn<bool>("styledParent");
        // The enum values are turned into int once, to fit the int columns; the lambdas in
        // askQuestion() turn them back.
        const int red = int(ButtonColour::Red);
        const int green = int(ButtonColour::Green);
        const int neutral = int(ButtonColour::Neutral);
        QTest::newRow("red, first button") << red << neutral << "first" << true << false;
        QTest::newRow("red, second button") << red << neutral << "second" << false << false;
        QTest::newRow("green, first button") << green << neutral << "first" << true << false;
        QTest::newRow("green, Escape") << green << neutral << "Escape" << false << false;
        // Here the first button is neutral and the second red, so a box that coloured its buttons
        // by position would fail.
        QTest::newRow("neutral, close button") << neutral << red << "close" << false << false;
        QTest::newRow("styled parent, red, first button")
            << red << neutral << "first" << true << true;
        QTest::newRow("styled parent, green, Escape")
            << green << neutral << "Escape" << false << true;
    }

    void askQuestion()
    {
        QFETCH(int, yesColour);
        QFETCH(int, noColour);
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(bool, styledParent);
        // The colours each choice must show, written out here from the palette.
        const auto background = [](int colour) {
            switch (ButtonColour(colour)) {
            case ButtonColour::Red:
                return QColor(QStringLiteral("#da3633"));
            case ButtonColour::Green:
                return QColor(QStringLiteral("#238636"));
            case ButtonColour::Neutral:
                break;
            }
            return QColor(QStringLiteral("#30363d"));
        };
        // Red and green carry white text; only neutral uses the light grey.
        const auto foreground = [](int colour) {
            return ButtonColour(colour) == ButtonColour::Neutral ? QColor(QStringLiteral("#c9d1d9"))
                                                                 : QColor(Qt::white);
        };

        QWidget parent;
        parent.setWindowTitle(QStringLiteral("Janela Mãe"));
        // These rules differ from the expected look in every colour, so any that won over the
        // box's own sheet would show up in the comparisons below.
        if (styledParent)
            parent.setStyleSheet(QStringLiteral(
                "QPushButton { background-color: #0000ff; color: #00ff00; border: 3px solid "
                "#ff00ff; border-radius: 9px; padding: 1px; }"
                "QPushButton:hover { background-color: #ffff00; color: #000000; }"
                "QLabel { color: #ff0000; font-size: 30px; }"));
        ModalAnswerer answerer;
        QList<QColor> foregrounds;
        QString boxSheet;
        // Colours and sheet are copied out while the box exists; after askQuestion() returns only
        // these copies are used.
        answerer.then([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            answerer.boxes << ModalAnswerer::describe(box);
            boxSheet = box->styleSheet();
            const QList<QAbstractButton *> buttons = box->buttons();
            // Taken from the palette and not from the sheet's text, to compare the colour set on
            // the button itself.
            for (QAbstractButton *button : buttons)
                foregrounds << button->palette().color(QPalette::ButtonText);
            if (answer == QLatin1String("first"))
                buttons.value(0)->click();
            else if (answer == QLatin1String("second"))
                buttons.value(1)->click();
            else if (answer == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        // Each button is given as its text and its colour, the one that means true first.
        const bool answered =
            ::askQuestion(&parent, QStringLiteral("Descartar Cadastro"),
                          QStringLiteral("Os dados digitados serão perdidos.\nContinuar?"),
                          {QStringLiteral("Primeiro"), ButtonColour(yesColour)},
                          {QStringLiteral("Segundo"), ButtonColour(noColour)});
        // Comes before the other checks, since without an answered box the values they read would
        // be missing.
        VERIFY_ALL_ANSWERED(answerer);
        QCOMPARE(answered, result);

        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        COMPARE_BOX(box, QStringLiteral("Descartar Cadastro"),
                    QStringLiteral("Os dados digitados serão perdidos.\nContinuar?"),
                    QMessageBox::Warning);
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("Primeiro"), QStringLiteral("Segundo")}));
        QCOMPARE(box.parentTitle, QStringLiteral("Janela Mãe"));
        // The same box as the delete question.
        QVERIFY(boxSheet.contains(QStringLiteral("QMessageBox { background-color: #161b22; "
                                                 "border: 1px solid #30363d; }")));
        // For the row "red, second button" this expects #da3633 then #30363d, and the next line
        // white then #c9d1d9.
        QCOMPARE(box.buttonColours, (QList<QColor>{background(yesColour), background(noColour)}));
        QCOMPARE(foregrounds, (QList<QColor>{foreground(yesColour), foreground(noColour)}));
    }

    // One row for each function that opens a box, as each has to set the plain format for its
    // text.
    void markupIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("showMessage") << "notice";
        QTest::newRow("askConfirmation") << "delete";
        QTest::newRow("askQuestion") << "question";
    }

    // A stored name holding markup is read as it was typed, never rendered.
    void markupIsShownAsPlainText()
    {
        QFETCH(QString, kind);
        const QString text = QStringLiteral("Cadastro de <b>x</b> foi atualizado!");
        ModalAnswerer answerer;
        QString shown;
        // No text format has this value, so the comparison fails if the label was never read.
        int format = -1;
        int shownWidth = 0;
        int literalWidth = 0;
        answerer.then([&](QWidget *modal) {
            // The object name Qt itself gives to the label with a message box's main text.
            auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            shown = label->text();
            format = int(label->textFormat());
            shownWidth = label->sizeHint().width();
            // Measured in the label's own font, tags included, to be the least width the label
            // should ask for.
            literalWidth = label->fontMetrics().horizontalAdvance(text);
            // Escape closes all three kinds of box, so one function can serve every row.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        if (kind == QLatin1String("notice"))
            showMessage(nullptr, QStringLiteral("Sucesso"), text, QMessageBox::Information);
        else if (kind == QLatin1String("delete"))
            ::askConfirmation(nullptr, QStringLiteral("Excluir Cadastro"), text);
        else
            ::askQuestion(nullptr, QStringLiteral("Sem Foto"), text,
                          {QStringLiteral("Sim"), ButtonColour::Green},
                          {QStringLiteral("Não"), ButtonColour::Neutral});
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(shown, text);
        // Qt's default format guesses from the text and would take these tags for markup.
        QCOMPARE(format, int(Qt::PlainText));
        // Rendered as markup, the tags would vanish and the line would be narrower.
        QVERIFY2(shownWidth >= literalWidth,
                 qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(literalWidth)));
    }
};

// The boxes are widgets, so this test needs the full QApplication that this macro creates.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
