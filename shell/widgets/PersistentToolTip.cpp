/*
 * Shows one help tip at a time and takes it down again. PersistentToolTip::showText either updates
 * the visible PersistentTipLabel or creates a new one, which registers itself in the shared
 * instance pointer and filters the application's events. Those events, and mouse moves over the
 * tip itself, lead to hideTip, which waits on hideTimer, or to hideTipImmediately, which closes
 * the window and leaves its deletion to the event loop. Until then instance still points to the
 * closed label, so showText checks isVisible() as well.
 */
#include "PersistentToolTip.h"

#include "Log.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextDocument>

namespace {
QPalette *&tipPaletteRef()
{
    static QPalette *palette = nullptr;
    return palette;
}
// Allocated on the first call and not deleted, so the returned reference stays valid for the rest
// of the run.
QPalette &tipPalette()
{
    QPalette *&p = tipPaletteRef();
    if (!p)
        p = new QPalette;
    return *p;
}
// Qt keeps the font of its own tool tips under this class name, so the tip shares that font and
// setFont() changes both.
const char *const kFontClass = "QTipLabel";
} // namespace

PersistentTipLabel *PersistentTipLabel::instance = nullptr;

PersistentTipLabel::PersistentTipLabel(const QString &text, QWidget *parent)
    : QLabel(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    // A closed label may still be waiting for its deferred deletion. Its destructor clears
    // instance, so the new label registers after the delete, not before.
    delete instance;
    instance = this;
    setFont(QApplication::font(kFontClass));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(tipPalette());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    qApp->installEventFilter(this);
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setMouseTracking(true);
    // Comes last: the size computed there depends on the font, margin and indent set above.
    reuseTip(text);
}

PersistentTipLabel::~PersistentTipLabel()
{
    hideTimer.stop();
    if (instance == this)
        instance = nullptr;
}

void PersistentTipLabel::reuseTip(const QString &text)
{
    setWordWrap(Qt::mightBeRichText(text));
    setText(text);
    QFontMetrics fm(font());
    QSize extra(1, 0);
    // Room for the descent of fonts that would otherwise be clipped.
    if (fm.descent() == 2 && fm.ascent() >= 11)
        ++extra.rheight();
    resize(sizeHint() + extra);
    hideTimer.stop();
}

void PersistentTipLabel::hideTip()
{
    // A pending hide is not restarted, so further Leave events do not push the deadline back.
    if (!hideTimer.isActive())
        hideTimer.start(PersistentToolTip::kHideDelayMs, this);
}

void PersistentTipLabel::hideTipImmediately()
{
    close();
    // Deferred because this can run inside the label's own event filter or timer handler.
    deleteLater();
}

void PersistentTipLabel::fireHideTimer()
{
    if (!hideTimer.isActive())
        return;
    QTimerEvent event(hideTimer.timerId());
    timerEvent(&event);
}

void PersistentTipLabel::setTipRect(QWidget *w, const QRect &r)
{
    if (!rect.isNull() && !w) {
        addLog(3, "ToolTip", "QToolTip::setTipRect: Cannot pass null widget if rect is set");
        return;
    }
    widget = w;
    rect = r;
}

// pos must be in the same coordinates as rect, those of the widget. With a null rect the tip holds
// for the whole widget, wherever pos lies.
bool PersistentTipLabel::tipChanged(const QPoint &pos, const QString &newText, QObject *object) const
{
    if (text() != newText)
        return true;
    if (object != widget)
        return true;
    if (!rect.isNull())
        return !rect.contains(pos);
    return false;
}

void PersistentTipLabel::placeTip(const QPoint &pos, QWidget *w)
{
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen && w)
        screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 0, 0);

    // Starts below and to the right of pos and flips to the other side on overflow. On a screen
    // 1920 wide, a tip 200 wide at x = 1900 would start at 1902, so it moves back by 204 to 1698
    // and ends 2 pixels left of pos.
    QPoint p = pos + QPoint(2, 16);
    if (p.x() + width() > s.x() + s.width())
        p.rx() -= 4 + width();
    if (p.y() + height() > s.y() + s.height())
        p.ry() -= 24 + height();
    if (p.y() < s.y())
        p.setY(s.y());
    // The left clamp follows the right one, so a tip wider than the screen keeps its left edge
    // visible. Vertically the bottom clamp comes last, so a tip that is too tall loses its top.
    if (p.x() + width() > s.x() + s.width())
        p.setX(s.x() + s.width() - width());
    if (p.x() < s.x())
        p.setX(s.x());
    if (p.y() + height() > s.y() + s.height())
        p.setY(s.y() + s.height() - height());
    move(p);
}

bool PersistentTipLabel::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Leave:
        hideTip();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        hideTipImmediately();
        break;
    case QEvent::MouseMove:
        // position() is relative to the receiving object, so it can be compared with rect only
        // when that object is the tip's widget.
        if (object == widget && !rect.isNull()
            && !rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            hideTip();
        break;
    default:
        break;
    }
    return false;
}

void PersistentTipLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == hideTimer.timerId()) {
        hideTimer.stop();
        hideTipImmediately();
    }
}

void PersistentTipLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!rect.isNull()) {
        QPoint pos = event->globalPosition().toPoint();
        if (widget)
            pos = widget->mapFromGlobal(pos);
        if (!rect.contains(pos))
            hideTip();
    }
    QLabel::mouseMoveEvent(event);
}

void PersistentTipLabel::paintEvent(QPaintEvent *event)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    // Ends this painter before QLabel opens its own on the same widget to draw the text over the
    // panel.
    painter.end();
    QLabel::paintEvent(event);
}

void PersistentTipLabel::resizeEvent(QResizeEvent *event)
{
    QStyleHintReturnMask mask;
    QStyleOption option;
    option.initFrom(this);
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &mask))
        setMask(mask.region);
    QLabel::resizeEvent(event);
}

void PersistentToolTip::showText(const QPoint &globalPos, const QString &text, QWidget *widget)
{
    showText(globalPos, text, widget, QRect());
}

void PersistentToolTip::showText(const QPoint &globalPos, const QString &text, QWidget *widget,
                                 const QRect &rect)
{
    PersistentTipLabel *tip = PersistentTipLabel::instance;
    if (tip && tip->isVisible()) {
        if (text.isEmpty()) {
            tip->hideTip();
            return;
        }
        QPoint localPos = globalPos;
        if (widget)
            localPos = widget->mapFromGlobal(globalPos);
        // An unchanged request leaves the tip where it is, and a pending hide keeps running.
        if (tip->tipChanged(localPos, text, widget)) {
            tip->reuseTip(text);
            tip->setTipRect(widget, rect);
            tip->placeTip(globalPos, widget);
        }
        return;
    }
    if (!text.isEmpty()) {
        auto *label = new PersistentTipLabel(text, widget);
        label->setTipRect(widget, rect);
        label->placeTip(globalPos, widget);
        label->setObjectName(QStringLiteral("qtooltip_label"));
        label->show();
    }
}

bool PersistentToolTip::isVisible()
{
    return PersistentTipLabel::instance && PersistentTipLabel::instance->isVisible();
}

QString PersistentToolTip::text()
{
    return PersistentTipLabel::instance ? PersistentTipLabel::instance->text() : QString();
}

QPalette PersistentToolTip::palette()
{
    return tipPalette();
}

void PersistentToolTip::setPalette(const QPalette &palette)
{
    tipPalette() = palette;
    if (PersistentTipLabel::instance)
        PersistentTipLabel::instance->setPalette(palette);
}

QFont PersistentToolTip::font()
{
    return QApplication::font(kFontClass);
}

void PersistentToolTip::setFont(const QFont &font)
{
    QApplication::setFont(font, kFontClass);
}
