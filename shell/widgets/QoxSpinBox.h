#pragma once

#include <QBasicTimer>
#include <QDoubleSpinBox>
#include <QSpinBox>

// Spin boxes that ask for a device write only when the user presses Return
// or Enter: edited() fires once per press, then the box is locked for 300 ms
// and loses the keyboard focus. Key repeats are dropped, so holding Return
// commits once. They paint only the style sheet's panel (no arrow buttons).
class QoxSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit QoxSpinBox(QWidget *parent = nullptr);
    ~QoxSpinBox() override;

    static constexpr int kLockMs = 300;

signals:
    void manualModify();
    void edited();

protected:
    void timerEvent(QTimerEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected:
    // Protected so that tests can fire the lock timer without waiting.
    bool bArmed = true;
    QBasicTimer lockTimer;
};

class QoxDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit QoxDoubleSpinBox(QWidget *parent = nullptr);
    ~QoxDoubleSpinBox() override;

signals:
    void edited();

protected:
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected:
    // Protected so that tests can fire the lock timer without waiting.
    bool bArmed = true;
    QBasicTimer lockTimer;
};
