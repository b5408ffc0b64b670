/*
 * Creates a button without a parent, so the caller must give it one or a layout.
 */
#include "app/SidebarButton.h"

#include <QPushButton>

QPushButton *sidebarButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
