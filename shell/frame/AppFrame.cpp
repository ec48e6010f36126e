/*
 * Loops up the parent chain and stops at the first AppFrame; null in gives null.
 */
#include "AppFrame.h"

AppFrame *AppFrame::of(const QWidget *widget)
{
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<AppFrame *>(w))
            return frame;
    }
    return nullptr;
}
