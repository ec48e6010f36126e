#pragma once

// A small frameless window that slides up at the bottom-right corner of the
// screen with a title and a help text (the controller's error messages).

#include <QParallelAnimationGroup>
#include <QPoint>
#include <QRect>
#include <QUrl>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTextBrowser;

class Ui_qMessageWin {
public:
    QWidget *widget;
    QGridLayout *gridLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *label_title;
    QPushButton *pushButton;
    QTextBrowser *textBrowser_Info;

    void setupUi(QWidget *qMessageWin);
};

class qMessageWin : public QWidget {
    Q_OBJECT
public:
    explicit qMessageWin(QWidget *parent);
    ~qMessageWin() override;

    Ui_qMessageWin ui;

    // The two ends of the slide on the screen the window is on.
    QRect collapsedRect() const;
    QRect openRect() const;
    bool isSliding() const { return !bIdle; }
    QParallelAnimationGroup &slide() { return slideGroup; }

public slots:
    void show();
    void hide();
    void onAnimationFinished();
    void onOpenUrl(QUrl url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect screenRect() const;

    bool bDragging = false;
    QPoint dragOffset;
    QParallelAnimationGroup slideGroup;
    QPropertyAnimation *slideAnimation = nullptr;
    bool bShown = false;
    bool bIdle = true;
};
