#pragma once

// The desktop's browser replaced for a test: it records every address the
// program hands it and opens it or not, as the test says. The message boxes
// shown meanwhile are recorded (with what makes the text copyable) and
// answered with their first button. clickLink() clicks a label's link where
// the user would, found by the pointing-hand cursor the label shows over it.

#include "MessageBox.h"
#include "UrlOpener.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QUrl>

struct DesktopStub {
    struct Box {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextInteractionFlags flags;
        QPointer<QWidget> parent;
        int buttons = 0;
    };

    explicit DesktopStub(bool opensAddresses) : opens(opensAddresses)
    {
        UrlOpener::setDesktop([this](const QUrl &url) {
            handed << url;
            return opens;
        });
        KelumMessageBox::setResponder([this](QMessageBox &box) {
            Box b;
            b.icon = box.icon();
            b.title = box.windowTitle();
            b.text = box.text();
            b.format = box.textFormat();
            b.flags = box.textInteractionFlags();
            b.parent = box.parentWidget();
            b.buttons = int(box.buttons().size());
            boxes << b;
            if (!box.buttons().isEmpty())
                box.buttons().first()->click();
        });
    }
    ~DesktopStub()
    {
        UrlOpener::setDesktop({});
        KelumMessageBox::setResponder({});
    }
    DesktopStub(const DesktopStub &) = delete;
    DesktopStub &operator=(const DesktopStub &) = delete;

    // The box that tells the user an address was not opened: a warning over
    // 'window' that shows the address whole, as plain, selectable text.
    bool toldNotOpened(const QString &address, const QWidget *window) const
    {
        if (boxes.size() != 1)
            return false;
        const Box &b = boxes.first();
        return b.icon == QMessageBox::Warning && b.text.contains(address) && b.format == Qt::PlainText
            && (b.flags & Qt::TextSelectableByMouse) && b.parent == window && b.buttons == 1;
    }

    bool opens;
    QList<QUrl> handed;
    QList<Box> boxes;
};

inline bool clickLink(QLabel *label);

// Clicks the label's link on a desktop that opens no browser. The link
// reaches the desktop when 'handedOn' (and the user is then told, with the
// address, over the label's window), else nothing reaches it and no box
// comes. Returns what went otherwise; empty when all went so.
inline QString clickOnDesktopWithoutBrowser(QLabel *label, const QString &address, bool handedOn)
{
    DesktopStub desktop(false);
    if (!clickLink(label))
        return QStringLiteral("no link to click");
    if (desktop.handed.size() != (handedOn ? 1 : 0))
        return QStringLiteral("%1 addresses reached the desktop").arg(desktop.handed.size());
    if (handedOn && !desktop.toldNotOpened(address, label->window()))
        return QStringLiteral("not told: ") + (desktop.boxes.isEmpty() ? QString() : desktop.boxes.first().text);
    if (!handedOn && !desktop.boxes.isEmpty())
        return QStringLiteral("a box for a link not handed on: ") + desktop.boxes.first().text;
    return QString();
}

// Moves the pointer across a shown rich-text label until it turns into the
// pointing hand over a link, and clicks there. False when no link was found.
inline bool clickLink(QLabel *label)
{
    for (int y = 1; y < label->height(); y += 2) {
        for (int x = 1; x < label->width(); x += 2) {
            const QPointF at(x, y);
            QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(label, &move);
            if (label->cursor().shape() == Qt::PointingHandCursor) {
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return true;
            }
        }
    }
    return false;
}
