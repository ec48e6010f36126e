/*
 * Slides a small frameless message window up from the bottom right of the screen and back down
 * again. show and hide record the wanted direction in bShown, clear bIdle and aim one shared
 * geometry animation; onAnimationFinished takes the widget off the screen after a closing slide
 * and sets bIdle again. A call for the other direction during a slide redirects the running
 * animation instead of starting a second one. Clicked links leave through UrlOpener, and the panel
 * can be dragged with the mouse.
 */
#include "qMessageWin.h"

#include "UrlOpener.h"
#include "Fonts.h"
#include "qResources.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

void Ui_qMessageWin::setupUi(QWidget *w)
{
    w->setObjectName(QStringLiteral("qMessageWin"));
    w->resize(300, 220);
    w->setWindowTitle(QCoreApplication::translate("qMessageWin", "Form"));
    widget = new QWidget(w);
    widget->setObjectName(QStringLiteral("widget"));
    // The panel has a fixed size equal to that of openRect and sits in no layout of the window.
    // While the window's height changes during a slide, the panel is clipped and its contents are
    // not squeezed.
    widget->setGeometry(QRect(0, 0, 300, 220));
    gridLayout = new QGridLayout(widget);
    gridLayout->setVerticalSpacing(6);
    gridLayout->setContentsMargins(13, 16, 13, 15);
    horizontalLayout = new QHBoxLayout();
    label_title = new QLabel(widget);
    label_title->setObjectName(QStringLiteral("label_title"));
    label_title->setMinimumHeight(25);
    QFont titleFont = label_title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    label_title->setFont(titleFont);
    label_title->setAlignment(Qt::AlignCenter);
    label_title->setText(QCoreApplication::translate("qMessageWin", "Title"));
    pushButton = new QPushButton(widget);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setFixedSize(20, 20);
    pushButton->setFocusPolicy(Qt::NoFocus);
    pushButton->setFlat(true);
    pushButton->setIcon(QIcon(QStringLiteral(":/res/close_button.png")));
    pushButton->setIconSize(QSize(16, 16));
    horizontalLayout->addWidget(label_title);
    horizontalLayout->addWidget(pushButton);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    textBrowser_Info = new QTextBrowser(widget);
    textBrowser_Info->setObjectName(QStringLiteral("textBrowser_Info"));
    QFont bodyFont = textBrowser_Info->font();
    bodyFont.setPointSize(13);
    textBrowser_Info->setFont(bodyFont);
    gridLayout->addWidget(textBrowser_Info, 1, 0);
}

qMessageWin::qMessageWin(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
    connect(ui.pushButton, &QAbstractButton::clicked, this, &qMessageWin::hide);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowStaysOnTopHint);
    setWidgetBackground(ui.widget, QStringLiteral(":/res/message_win_bg.png"), true);
    connect(&slideGroup, &QAbstractAnimation::finished, this, &qMessageWin::onAnimationFinished);
    slideAnimation = new QPropertyAnimation(this, "geometry", this);
    slideAnimation->setDuration(500);
    slideAnimation->setEasingCurve(QEasingCurve::OutBounce);
    connect(ui.textBrowser_Info, &QTextBrowser::anchorClicked, this, &qMessageWin::onOpenUrl);
    // The browser must not follow links itself, or it would replace the help text with the target;
    // anchorClicked still fires and leads to onOpenUrl.
    ui.textBrowser_Info->setOpenLinks(false);
    ui.textBrowser_Info->setOpenExternalLinks(false);
}

qMessageWin::~qMessageWin()
{
    // Stopped first, so that the animation no longer drives this window's geometry while it is
    // taken apart.
    slideGroup.stop();
    // The group takes the animation over at the first slide; before that it
    // is this window's child and goes with it. Taken back from the group it
    // has no owner left, so it is deleted here.
    const int at = slideGroup.indexOfAnimation(slideAnimation);
    if (at >= 0)
        delete slideGroup.takeAnimation(at);
}

QRect qMessageWin::screenRect() const
{
    // The screen the window (or its parent window) is on.
    QScreen *screen = nullptr;
    if (parentWidget())
        screen = parentWidget()->screen();
    if (!screen)
        screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
}

QRect qMessageWin::collapsedRect() const
{
    const QRect s = screenRect();
    // On a 1920 by 1080 screen at the origin this is x 1610, y 1045, with no height.
    return QRect(s.x() + s.width() - 310, s.y() + s.height() - 35, 300, 0);
}

QRect qMessageWin::openRect() const
{
    const QRect s = screenRect();
    // On the same screen the top is at 825, and 825 + 220 = 1045 is the collapsed position. The
    // bottom edge thus stays put while the top edge moves.
    return QRect(s.x() + s.width() - 310, s.y() + s.height() - 255, 300, 220);
}

void qMessageWin::show()
{
    // Only a slide that is already opening is left alone. A window that is open and at rest slides
    // in again from the collapsed position.
    if (!bIdle && bShown)
        return;
    const bool running = !bIdle;
    bShown = true;
    bIdle = false;
    slideAnimation->setStartValue(collapsedRect());
    slideAnimation->setEndValue(openRect());
    // A closing slide still under way is not restarted: it keeps its elapsed time and runs on with
    // the new end points. The animation stays in the group once added, so only the first slide
    // adds it.
    if (!running) {
        if (slideGroup.indexOfAnimation(slideAnimation) < 0)
            slideGroup.addAnimation(slideAnimation);
        slideGroup.start();
    }
    // The widget has to be visible during the slide. setVisible is used because show would call
    // this method again.
    setVisible(true);
}

void qMessageWin::hide()
{
    // Already gone or going: every received frame asks for a hide while no
    // error is reported, and must not start a slide each time.
    if (!bShown)
        return;
    const bool running = !bIdle;
    bShown = false;
    bIdle = false;
    slideAnimation->setStartValue(openRect());
    // The window stays visible while it shrinks; onAnimationFinished hides it at the end.
    slideAnimation->setEndValue(collapsedRect());
    if (!running) {
        if (slideGroup.indexOfAnimation(slideAnimation) < 0)
            slideGroup.addAnimation(slideAnimation);
        slideGroup.start();
    }
}

void qMessageWin::onAnimationFinished()
{
    // bShown holds the latest request, so a slide reversed on its way ends in the state asked for
    // last.
    if (!bShown)
        setVisible(false);
    bIdle = true;
}

void qMessageWin::onOpenUrl(QUrl url)
{
    // Help pages now come from downloadable packs: only web links leave.
    UrlOpener::open(url, this);
}

void qMessageWin::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (ui.widget->geometry().contains(pos)) {
        bDragging = true;
        // The grab point is kept relative to the window. Grabbed at (40, 10) with the cursor now
        // at (500, 300), the window moves to (460, 290). The next slide returns it to the screen
        // corner, since its end points ignore the drag.
        dragOffset = pos;
    }
}

void qMessageWin::mouseMoveEvent(QMouseEvent *event)
{
    if (bDragging)
        move(event->globalPosition().toPoint() - dragOffset);
}

void qMessageWin::mouseReleaseEvent(QMouseEvent *)
{
    bDragging = false;
}
