#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QRect>

// The help tip of the pages. Laid out and painted like the toolkit's tool
// tip, but it never expires: it stays until a click, wheel, focus or window
// change removes it at once, or 300 ms after the mouse leaves a widget.
class PersistentToolTip {
public:
    static constexpr int kHideDelayMs = 300;

    static void showText(const QPoint &globalPos, const QString &text, QWidget *widget = nullptr);
    static void showText(const QPoint &globalPos, const QString &text, QWidget *widget,
                         const QRect &rect);
    static bool isVisible();
    static QString text();
    static QPalette palette();
    static void setPalette(const QPalette &palette);
    static QFont font();
    static void setFont(const QFont &font);
};

// The one tip window; its object name is "qtooltip_label".
class PersistentTipLabel : public QLabel {
    Q_OBJECT
public:
    PersistentTipLabel(const QString &text, QWidget *parent);
    ~PersistentTipLabel() override;

    static PersistentTipLabel *instance;

    void reuseTip(const QString &text);
    void hideTip();
    void hideTipImmediately();
    void setTipRect(QWidget *widget, const QRect &rect);
    void placeTip(const QPoint &pos, QWidget *widget);
    bool tipChanged(const QPoint &pos, const QString &text, QObject *object) const;
    bool hidePending() const { return hideTimer.isActive(); }
    // Fires the pending hide at once (tests drive the delay this way).
    void fireHideTimer();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QBasicTimer hideTimer; // tips do not expire: this is the only timer
    QWidget *widget = nullptr;
    QRect rect;
};
