#pragma once

#include <QFocusFrame>

// The focused control always shows: a frame in the palette's light blue around whichever button,
// field, date editor, list or table has the keyboard's focus, in every window of the program. A
// widget of its own over the control, so that no control's look or size changes for it.
class FocusRing : public QFocusFrame {
    Q_OBJECT

public:
    // Follows the focus from now on, for as long as the application lives.
    static void follow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget *parent = nullptr);
};
