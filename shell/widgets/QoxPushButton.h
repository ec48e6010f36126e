#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button painted from state pixmaps (normal, hover, pressed, checked,
// disabled) with its text beside or below the image. With BgEnabled false it
// is an ordinary push button that, when toggled, names its state "NORM"
// (checked) or "REV" (unchecked): the channel reversal switches.
class QoxPushButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap BgNormal READ BgNormal WRITE setBgNormal)
    Q_PROPERTY(QPixmap BgFocus READ BgFocus WRITE setBgFocus)
    Q_PROPERTY(QPixmap BgPress READ BgPress WRITE setBgPress)
    Q_PROPERTY(QPixmap BgChecked READ BgChecked WRITE setBgChecked)
    Q_PROPERTY(QPixmap BgDisabled READ BgDisabled WRITE setBgDisabled)
    Q_PROPERTY(bool TextPositon READ TextPositon WRITE setTextPositon)
    Q_PROPERTY(bool BgEnabled READ BgEnabled WRITE setBgEnable RESET resetBgEnabled)
public:
    explicit QoxPushButton(QWidget *parent = nullptr);

    QPixmap BgNormal() const { return bgNormal; }
    QPixmap BgFocus() const { return bgFocus; }
    QPixmap BgPress() const { return bgPress; }
    QPixmap BgDisabled() const { return bgDisabled; }
    QPixmap BgChecked() const { return bgChecked; }
    bool TextPositon() const { return bTextPositon; }
    bool BgEnabled() const { return bBgEnabled; }

    void setBgNormal(const QPixmap &p) { bgNormal = p; }
    void setBgFocus(const QPixmap &p) { bgFocus = p; }
    void setBgPress(const QPixmap &p) { bgPress = p; }
    void setBgDisabled(const QPixmap &p) { bgDisabled = p; }
    void setBgChecked(const QPixmap &p) { bgChecked = p; }
    void setTextPositon(bool b) { bTextPositon = b; }
    void setBgEnable(bool b) { bBgEnabled = b; }
    void resetBgEnabled() { bBgEnabled = true; }

    // Hides QAbstractButton::setChecked: also picks the image for the state.
    void setChecked(bool checked);
    void Reset();

    // The pixmap painted now, or null when none (tests compare it).
    const QPixmap *currentImage() const { return current; }

public slots:
    void checkStateChanged(bool bChecked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void pickRestingImage();

    QPixmap bgNormal;
    QPixmap bgFocus;
    QPixmap bgPress;
    QPixmap bgDisabled;
    QPixmap bgChecked;
    bool bTextPositon = true;
    bool bBgEnabled = true;
    const QPixmap *current = nullptr;
};
