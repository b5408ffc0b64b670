#pragma once

#include <QObject>
#include <QString>

class QLabel;

// Keeps a label's lines within its width once it is shown: a line that does not fit ends in
// "…", and the whole text is the label's tooltip. Made a child of the label.
class ElidedLines : public QObject {
    Q_OBJECT

public:
    ElidedLines(QLabel *label, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QLabel *label;
    const QString text;
};
