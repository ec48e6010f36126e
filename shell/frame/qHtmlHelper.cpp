/*
 * Turns mouse enter and leave events into help items. registerPage() installs this object as event
 * filter on the page and its described widgets; eventFilter() then pushes an item on enter, pops
 * one on leave, and reports the new front. For a page P holding a widget A, entering both gives
 * the stack A, P and a signal for A; leaving A gives P and a signal for P.
 */
#include "qHtmlHelper.h"

#include "Log.h"

#include <QEvent>
#include <QTabWidget>
#include <QWidget>

qHtmlHelper::qHtmlHelper() : QObject(nullptr) {}

qHtmlHelper::qHtmlHelper(QObject *parent) : QObject(parent) {}

void qHtmlHelper::registerPage(QWidget *page)
{
    if (!page)
        return;
    const auto children = page->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QString item = w->whatsThis();
        if (item.isEmpty())
            continue;
        w->installEventFilter(this);
        items.insert(item);
    }
    // The page is watched even when its own item is empty, and that empty item goes into the set
    // too.
    page->installEventFilter(this);
    items.insert(page->whatsThis());
}

QString qHtmlHelper::itemOf(QWidget *widget)
{
    QString item = widget->whatsThis();
    if (item.isEmpty())
        return item;
    // The gain page's tab widget has one help document per tab.
    if (widget->objectName() == QLatin1String("Gain_tabWidget")) {
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            // A tab labelled Speed Loop gives Gain_SpeedLoop.
            QString tab = tabs->tabText(tabs->currentIndex());
            tab.replace(QLatin1String(" "), QString(), Qt::CaseSensitive);
            item = QStringLiteral("Gain_") + tab;
        }
    }
    return item;
}

bool qHtmlHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        const QString item = itemOf(static_cast<QWidget *>(watched));
        if (!item.isEmpty()) {
            // The first item and a repeat of the front one are pushed without a signal; the push
            // is still needed, because the matching leave pops one entry.
            if (itemStack.empty() || itemStack.front() == item) {
                itemStack.push_front(item);
            } else {
                itemStack.push_front(item);
                addLog(6, "UIEX", "helpChanged,enter2::%s", item.toLatin1().constData());
                emit signal_showToolTip(item);
                emit helpChanged(item);
            }
        }
    } else if (event->type() == QEvent::Leave && watched->isWidgetType() && !itemStack.empty()) {
        const QString item = static_cast<QWidget *>(watched)->whatsThis();
        if (!item.isEmpty()) {
            itemStack.pop_front();
            if (!itemStack.empty()) {
                emit helpChanged(itemStack.front());
                addLog(6, "UIEX", "helpChanged,leave2::%s", item.toLatin1().constData());
            }
        }
    }
    // The event goes on to the widget; watching must not swallow it.
    return QObject::eventFilter(watched, event);
}
