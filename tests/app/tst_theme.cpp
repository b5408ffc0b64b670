#include "app/Theme.h"

#include <QTest>

// The style sheets are written with the palette's names; what reaches a widget must be exactly
// the colours the reference pictures were made with.
class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void namesBecomeColours_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("no name") << "QLabel { font-size: 14px; }"
                                 << "QLabel { font-size: 14px; }";
        QTest::newRow("one name") << "color: @muted;"
                                  << "color: #8b949e;";
        // A name that begins another is not taken for it.
        QTest::newRow("longer name") << "a: @greenHover; b: @green;"
                                     << "a: #2ea043; b: #238636;";
        QTest::newRow("at the end") << "border: 1px solid @line"
                                    << "border: 1px solid #30363d";
        QTest::newRow("keywords") << "color: @white; border: 1px solid @invalid;"
                                  << "color: white; border: 1px solid red;";
        QTest::newRow("side by side") << "QDialog { background-color: @surface; color: @text; }"
                                      << "QDialog { background-color: #161b22; color: #c9d1d9; }";
    }

    void namesBecomeColours()
    {
        QFETCH(QString, rules);
        QFETCH(QString, sheet);
        QCOMPARE(Theme::sheet(rules), sheet);
        QCOMPARE(Theme::sheet(rules.toUtf8().constData()), sheet);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
