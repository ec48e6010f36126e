#pragma once

// The start-up splash: kept up until the controller is connected; after one
// second it offers a skip button. Clicking the picture does nothing.

#include <QSplashScreen>
#include <QTimer>

class QLabel;
class QPushButton;

class Ui_qWelcome {
public:
    QWidget *widget;
    QPushButton *skip;
    QLabel *label;

    void setupUi(QSplashScreen *qWelcome);
};

class qWelcome : public QSplashScreen {
    Q_OBJECT
public:
    explicit qWelcome(QWidget *parent = nullptr);
    ~qWelcome() override;

    Ui_qWelcome ui;
    QTimer &skipTimer() { return timer; }

signals:
    // The splash went away (skip, closed): start-up stops waiting for the
    // controller.
    void hidden();

public slots:
    void onConnectionTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer timer;
};
