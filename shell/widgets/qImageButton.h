#pragma once

#include <QPixmap>
#include <QPushButton>

// A flat button drawn from three images (normal, hover, pressed) and sized to
// the normal one. Used for the window's minimise/exit buttons and the scroll
// arrows of the tab strips.
class qImageButton : public QPushButton {
    Q_OBJECT
public:
    explicit qImageButton(QWidget *parent = nullptr);

    // Loads the three images; the icon is set only when all three loaded.
    // The button is resized to the normal image's size either way.
    bool initial(const QString &normal, const QString &hover, const QString &pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Hover switching; cleared while a scroll arrow is disabled.
    bool bHoverSwitch = true;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool bUnderMouse = false;
    QPixmap pixPressed;
    QPixmap pixHover;
    QPixmap pixNormal;
};
