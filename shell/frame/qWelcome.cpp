/*
 * Builds the splash window and decides when it may be left. The constructor lays out the widgets,
 * hides the skip button and starts a one-second timer, whose timeout reveals the button. A click
 * on it closes the window, and the hide event that follows emits hidden(). GlobalCfg::_instance
 * must exist first, since it is used without a check.
 */
#include "qWelcome.h"

#include "GlobalCfg.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

void Ui_qWelcome::setupUi(QSplashScreen *w)
{
    w->setObjectName(QStringLiteral("qWelcome"));
    w->resize(521, 330);
    w->setAutoFillBackground(false);
    w->setWindowTitle(QStringLiteral("qWelcome"));
    widget = new QWidget(w);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(QRect(-1, -1, 522, 332));
    skip = new QPushButton(widget);
    skip->setObjectName(QStringLiteral("skip"));
    skip->setGeometry(QRect(400, 240, 61, 31));
    skip->setFocusPolicy(Qt::NoFocus);
    skip->setFlat(true);
    skip->setText(QString());
    skip->setStyleSheet(QStringLiteral("background-image: url(:/Utility/res/skip_normal.png);"));
    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(QRect(50, 290, 301, 20));
    label->setStyleSheet(QStringLiteral("QLabel {font:normal 12px;color:white}"));
    label->setText(QCoreApplication::translate("qWelcome", "Copyright \302\251 KELUM Aerial. All rights reserved."));
    QObject::connect(skip, &QAbstractButton::clicked, w, &QWidget::close);
}

qWelcome::qWelcome(QWidget *parent) : QSplashScreen(QPixmap(), Qt::WindowFlags())
{
    Q_UNUSED(parent);
    ui.setupUi(this);
    ui.skip->hide();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    connect(&timer, &QTimer::timeout, this, &qWelcome::onConnectionTimeout);
    timer.setSingleShot(true);
    timer.start(1000);
    // The shared sheet replaces the one from setupUi. It is filled by qResources::initial(), so
    // that has to run before the splash is made.
    if (const qResources *r = qResources::_instance)
        ui.skip->setStyleSheet(r->styleSkipButton);
    // The picture carries words: the language pack names the chosen
    // language's drawing of it (English keeps the picture it names).
    const QString image = QCoreApplication::translate("GlobalCfg", GlobalCfg::_instance->szSplashImage.toUtf8().constData());
    setWidgetBackground(ui.widget, image, true);
    setPixmap(QPixmap(image));
}

qWelcome::~qWelcome() = default;

void qWelcome::onConnectionTimeout()
{
    ui.skip->show();
    // The slot is public: after an early call this keeps the timer from firing again.
    timer.stop();
}

// QSplashScreen hides itself on a mouse press, which would emit hidden(); the empty override
// prevents that.
void qWelcome::mousePressEvent(QMouseEvent *) {}

void qWelcome::hideEvent(QHideEvent *event)
{
    QSplashScreen::hideEvent(event);
    emit hidden();
}
