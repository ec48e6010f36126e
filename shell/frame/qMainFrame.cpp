/*
 * Builds the frameless main window and runs its pages, dragging, status bar and online requests.
 * The constructor creates the parts in an order where later ones measure earlier ones, then
 * connects the connector and the command queue if they exist. Tabs and pages are added through
 * addTabPage() and share one index; a click reaches focusPage(), then showPage(), which leaves the
 * old page and enters the new. Requests for login, update and newsletter are passed to the
 * FrameOnline given by setOnline(), which has to come before the first activation to be told of
 * it.
 */
#include "qMainFrame.h"

#include "Fonts.h"
#include "FrameOnline.h"
#include "Log.h"
#include "MessageBox.h"
#include "qAppModel.h"
#include "qCmdQueue.h"
#include "qConnector.h"
#include "qImageButton.h"
#include "qMessageWin.h"
#include "qPageButton.h"
#include "qResources.h"
#include "qTabPage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kLampMs = 40;

// May be null; the callers test it and then go without pictures, titles and styles.
qResources *res()
{
    return qResources::_instance;
}

} // namespace

qMainFrame::qMainFrame(QWidget *parent) : AppFrame(parent, Qt::WindowFlags())
{
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);

    // Copied here, so initLanguage() has to have run before the window is built.
    szLanguage = qAppModel::_instance->valueAt("language");

    // This goes first because createPages() and setupCenterPages() subtract the widths of
    // barStatus and the body sides, which are sized by their pictures.
    setupBackgrounds();
    createMenuBar();
    createTools();
    createPages();
    setupCenterPages();
    createStatusBar();
    KelumFonts::applyPixelFonts(this);
    // Measured after applyPixelFonts(), since the language box's width depends on the font.
    centreLogo();
    adjustSize();
    // Every part is fixed to its picture's size, so the window can be no
    // other size than theirs: it says so to the window manager (minimum and
    // maximum alike), which then neither maximises nor stretches it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(&tabStrip->scrollAnimations(), &QAbstractAnimation::finished, this, &qMainFrame::scrollFinished);

    // Without a connector the window still opens; it just gets no connection signals.
    if (qConnector *c = qConnector::_instance) {
        connect(c, &qConnector::connectionChanged, this, &qMainFrame::_changeConnection);
        connect(c, &qConnector::dataTransfer, this, &qMainFrame::_dataTransfer);
        connect(c, &qConnector::connectFail, this, &qMainFrame::onConnectFail);
        connect(c, &qConnector::deviceAbnormal, this, &qMainFrame::enterForceUpgrade);
    }
    connect(this, &qMainFrame::fwVersionCheck, this, &qMainFrame::onFwVersionCheck);

    if (res()) {
        setWindowIcon(QIcon(res()->appIconPath));
        setWindowTitle(res()->appTitle);
    }

    if (uvo::qCmdQueue *q = uvo::qCmdQueue::_instance) {
        connect(q, &uvo::qCmdQueue::posChanged, this, &qMainFrame::QMainFramePosChange);
        connect(q, &uvo::qCmdQueue::queuefinished, this, &qMainFrame::QMainFrameQueueFinished);
    }
    connect(this, &qMainFrame::devValueChanged, this, &qMainFrame::onUpdate);

    nLastErrorCode = 0;
    pMessageWin = new qMessageWin(this);
    connect(this, &qMainFrame::showErrorMessage, this, &qMainFrame::onShowErrorMessage);
}

qMainFrame::~qMainFrame()
{
    // Timers and slide stop first, so that none of them fires while the pages are being taken
    // down.
    upkeep->keepAliveTimer()->stop();
    lampTimer->stop();
    tabStrip->scrollAnimations().stop();
    tabStrip->scrollAnimations().clear();
    // The containers were handed over as tabs: they go with the window,
    // after having left the page in view.
    _leaveAllPages();
    // The member list is emptied before the deletes, so code that runs during them finds no
    // half-deleted page in it.
    const QList<qTabPage *> owned = pages;
    pages.clear();
    qDeleteAll(owned);
}

void qMainFrame::setupBackgrounds()
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    barMenu->layout()->setContentsMargins(0, 0, 0, 0);
    if (!res())
        return;
    setWidgetBackground(bodyLeft, res()->imgBodyLeft, true);
    setWidgetBackground(bodyRight, res()->imgBodyRight, true);
    // The window is translucent: the two ends of the tab header would show
    // through as black without their border pictures.
    setWidgetBackground(pageTabLeft, res()->imgFrame[0], true);
    // imgFrame is indexed 0 left, 1 top, 2 right, 3 bottom, 4 content; the order of the calls
    // differs from it.
    setWidgetBackground(pageTabRight, res()->imgFrame[2], true);
    setWidgetBackground(pageTabTop, res()->imgFrame[1], true);
    setWidgetBackground(pageTabContent, res()->imgFrame[4], true);
    setWidgetBackground(pageTabBottom, res()->imgFrame[3], true);
    setWidgetBackground(barStatus, res()->imgStatusBar, true);
    setWidgetBackground(barMenu, res()->imgTitleBar, true);
    setWidgetBackground(itemLogo, res()->imgLogo, true);
}

void qMainFrame::createMenuBar()
{
    auto *grid = new QGridLayout(itemMenus);
    grid->setContentsMargins(0, 4, 10, 0);
    grid->setSpacing(0);
    btnLanguage = new QPushButton(itemMenus);
    btnLanguage->setObjectName(QStringLiteral("btnLanguage"));
    btnLanguage->setFlat(true);
    // The light field on the dark title bar is the button's own face, so
    // that every click on the field reaches the button whatever its text:
    // wide enough for the longest menu text, growing with a longer one.
    btnLanguage->setStyleSheet(QStringLiteral(
        "QPushButton{color:#0f0f0f;border:1px solid #d6dbe1;border-radius:5px;padding:0px 8px;"
        "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:1 #eaedf1);}"
        "QPushButton::menu-indicator{image:none;width:0px;}"));
    btnLanguage->setMinimumWidth(144);
    btnLanguage->setFixedHeight(23);
    btnLanguage->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(btnLanguage, 0, 0);
    // Comes last because the menu uses btnLanguage as parent, sets its text and may hide it.
    CreateLanguageMenu();
}

void qMainFrame::centreLogo()
{
    // The logo sits between two springs that share the room evenly: it is in
    // the middle of the bar when the window buttons' end is as wide as the
    // menu end, whose language box is sized by its text in the window's font.
    const int menuEnd = itemMenus->sizeHint().width() + itemButtons->sizeHint().width();
    // Size hints are used, as the layout has not given the widgets their final widths yet.
    // itemTitle can have a minimum above its hint, hence expandedTo().
    const int buttonsEnd = itemTitle->sizeHint().expandedTo(itemTitle->minimumSize()).width()
        + itemExit->sizeHint().width() + itemMin->sizeHint().width();
    // A menu end of 200 against a buttons' end of 120 puts 80 pixels after itemMin. With the
    // buttons' end equal or wider nothing is added.
    if (menuEnd > buttonsEnd)
        horizontalLayout_6->insertSpacing(horizontalLayout_6->indexOf(itemMin) + 1, menuEnd - buttonsEnd);
}

void qMainFrame::createTools()
{
    if (res()) {
        itemMin->initial(res()->imgMinimize[0], res()->imgMinimize[1], res()->imgMinimize[2]);
        itemExit->initial(res()->imgExit[0], res()->imgExit[1], res()->imgExit[2]);
    }
    itemMin->setFocusPolicy(Qt::NoFocus);
    itemMin->setToolTip(tr("Minimize"));
    itemExit->setFocusPolicy(Qt::NoFocus);
    itemExit->setToolTip(tr("Close"));
}

void qMainFrame::createPages()
{
    if (res()) {
        btnScrollUp->initial(res()->imgScrollUp[0], res()->imgScrollUp[1], res()->imgScrollUp[2]);
        btnScrollDown->initial(res()->imgScrollDown[0], res()->imgScrollDown[1],
                               res()->imgScrollDown[2]);
    }
    tabStrip->setArrows(btnScrollUp, btnScrollDown);
    connect(btnScrollUp, &QAbstractButton::released, this, &qMainFrame::scrollPageUp);
    connect(btnScrollDown, &QAbstractButton::released, this, &qMainFrame::scrollPageDown);

    // The strip gets what barStatus leaves after the sides, the tab borders and the arrows. A
    // widget without a layout has a size hint of -1, which qMax() turns into 0. With 1000 in all,
    // two sides of 20, two arrows of 30 and no borders the strip is 900 wide.
    const int width = barStatus->width() - bodyLeft->width() - bodyRight->width()
        - qMax(0, pageTabLeft->sizeHint().width()) - qMax(0, pageTabRight->sizeHint().width())
        - btnScrollUp->width() - btnScrollDown->width();
    const QSize size(qMax(0, width), btnScrollDown->sizeHint().height());
    // Minimum and maximum are made equal, so the layout cannot change the size computed here.
    tabStrip->resize(size);
    tabStrip->setMinimumSize(size);
    tabStrip->setMaximumSize(size);
}

void qMainFrame::setupCenterPages()
{
    const int w = barStatus->width() - bodyLeft->width() - bodyRight->width();
    const int h = bodyLeft->height() - pageTabButton->sizeHint().height();
    pageCur->setMinimumSize(w, h);
    pageCur->setMaximumSize(w, h);
    pageCur->resize(w, h);
    pageCur->adjustSize();
    // In pageCur's own coordinates; addTabPage() gives it to each new page, so it must be set
    // before the first page comes.
    pageRect = QRect(0, 0, w, h);
}

void qMainFrame::createStatusBar()
{
    auto *left = new QGridLayout(itemStatusLeft);
    left->setContentsMargins(10, 0, 0, 0);
    left->setSpacing(6);
    btnError = new QPushButton(itemStatusLeft);
    btnError->setObjectName(QStringLiteral("btnError"));
    btnError->setFlat(true);
    btnError->setFocusPolicy(Qt::NoFocus);
    btnError->setAttribute(Qt::WA_TranslucentBackground);
    btnError->hide();
    connect(btnError, &QAbstractButton::clicked, this, &qMainFrame::onErrorButtonClicked);
    // The counters hold the next free column of their grid, so a widget added later goes to the
    // right of these.
    left->addWidget(btnError, 0, nStatusLeftCols++);
    labelErrorSpacer = new QLabel(tr(" "), itemStatusLeft);
    // The spacer's historical style sheet ("background-color: rgb(0, 0, 0),color:black")
    // never parsed and so never applied; it is left out rather than warned about.
    left->addWidget(labelErrorSpacer, 0, nStatusLeftCols++);

    auto *mid = new QGridLayout(itemStatusMid);
    mid->setContentsMargins(10, 0, 0, 0);
    mid->setSpacing(30);
    labelMode = new QLabel(tr("MODE:"), itemStatusMid);
    labelModeValue = new QLabel(tr("--"), itemStatusMid);
    labelOutput = new QLabel(tr("MC OUTPUT:"), itemStatusMid);
    labelOutputValue = new QLabel(tr("--"), itemStatusMid);
    // Copied from a caption so that only the weight changes; the two value labels are not given
    // it.
    QFont bold = labelMode->font();
    bold.setWeight(QFont::Bold);
    for (QLabel *l : {labelMode, labelModeValue, labelOutput, labelOutputValue}) {
        l->setStyleSheet(QStringLiteral("color:#0f0f0f"));
        l->hide();
        mid->addWidget(l, 0, nStatusMidCols++);
    }
    labelMode->setFont(bold);
    labelOutput->setFont(bold);

    auto *right = new QGridLayout(itemStatusRight);
    right->setContentsMargins(0, 0, 10, 0);
    right->setSpacing(6);
    lampConnect = new QLabel(itemStatusRight);
    lampConnect->setObjectName(QStringLiteral("lampConnect"));
    lampData = new QLabel(itemStatusRight);
    lampData->setObjectName(QStringLiteral("lampData"));
    if (res()) {
        setWidgetBackground(lampConnect, res()->imgConnection[1], true);
        setWidgetBackground(lampData, res()->imgTransfer[1], true);
        for (int i = 0; i < 2; ++i)
            lampLook[i] = backgroundPalette(lampData, res()->imgTransfer[i]);
    }
    right->addWidget(lampConnect, 0, nStatusRightCols++);
    right->addWidget(lampData, 0, nStatusRightCols++);
    bLampIdle = true;

    lampTimer = new QTimer(itemStatusRight);
    lampTimer->setSingleShot(true);
    lampTimer->setInterval(kLampMs);
    connect(lampTimer, &QTimer::timeout, this, &qMainFrame::_shutCommunitcation);

    // upkeep gets a function and not a pointer, so it can ask for the device at the time of use.
    upkeep = new uvo::ControllerUpkeep([this] { return devIo(); }, this);
    // pOnline is read at each beat, so a side set after this connect is reached as well.
    connect(upkeep, &uvo::ControllerUpkeep::keepAliveBeat, this, [this] {
        if (pOnline)
            pOnline->heartbeat();
    });
    connect(upkeep, &uvo::ControllerUpkeep::controllerErrorShown, this, &qMainFrame::onControllerErrorShown);
    connect(upkeep, &uvo::ControllerUpkeep::resetFinished, this, &qMainFrame::onResetFinished);
    connect(upkeep, &uvo::ControllerUpkeep::versionChecked, this, &qMainFrame::onVersionChecked);

    itemStatusLeft->adjustSize();
}

// --- tabs ----------------------------------------------------------------------

void qMainFrame::addTabPage(qTabPage *page)
{
    if (!page)
        return;
    // The count before the insert becomes the button's number and is also the page's index in
    // pages; focusPage() depends on the two staying in step.
    const int n = tabStrip->count();
    auto *button = new qPageButton(tabStrip, n, true);
    connect(button, &qPageButton::click, this, &qMainFrame::focusPage);
    if (res()) {
        // The end pictures fit a strip of six tabs: 0 gets the left one, 5 the right one, and a
        // seventh tab would get a middle one.
        QString *images = n == 0 ? res()->imgTabItemLeft
            : n == 5            ? res()->imgTabItemRight
                                : res()->imgTabItemMiddle;
        button->initial(page->szPageName(), res()->styleTabLabel, images, page->szPageIcon());
    }
    tabStrip->insertButton(button);

    // The parent is set first, since pageRect is in pageCur's coordinates. The window owns the
    // page from here on and deletes it in its destructor.
    page->setParent(pageCur);
    page->setGeometry(pageRect);
    page->hide();
    pages.append(page);
}

void qMainFrame::refreshTabs()
{
    tabStrip->placeView();
    tabStrip->enableScrollButtons();
    tabStrip->scrollAnimations().clear();
}

void qMainFrame::scrollPageUp()
{
    tabStrip->scrollPageUp();
}

void qMainFrame::scrollPageDown()
{
    tabStrip->scrollPageDown();
}

void qMainFrame::scrollFinished()
{
    // The finished slide is dropped at once.
    tabStrip->enableScrollButtons();
    tabStrip->scrollAnimations().clear();
}

void qMainFrame::focusPage(int nID)
{
    // Asking for the page in view is ignored, so it is not left and entered again; showPage() has
    // no such test.
    if (nID < 0 || nID >= pages.size() || nID == nCurPage)
        return;
    tabStrip->highlight(nID);
    showPage(nID);
}

void qMainFrame::showPage(int n)
{
    if (pages.isEmpty())
        return;
    // n is clamped: with 4 pages, 9 shows page 3 and -2 shows page 0.
    const int index = qMax(0, n < pages.size() ? n : int(pages.size()) - 1);
    if (nCurPage >= 0 && nCurPage < pages.size()) {
        pages[nCurPage]->doLeavePage();
        pages[nCurPage]->hide();
    }
    qTabPage *page = pages[index];
    page->show();
    page->doEnterPage();
    page->setFocus(Qt::OtherFocusReason);
    // Updated last: while doLeavePage() and doEnterPage() run, nCurPage still names the old page.
    nCurPage = index;
}

void qMainFrame::_leaveAllPages()
{
    // Reaches pages that are not in view too, so doLeavePage() has to cope with a page that was
    // not entered.
    for (qTabPage *p : pages)
        p->doLeavePage();
}

// --- utilities -----------------------------------------------------------------

void qMainFrame::showTipsMsg(const QString &text, bool, int)
{
    // The flag and the number are ignored here.
    emit signal_showTipText(text);
}

void qMainFrame::setPageButtonDisabled()
{
    emit s_navigator_disabled();
}

void qMainFrame::quitApp(int)
{
    // Goes through closeEvent(), which closes a connected device; the exit code is not used.
    close();
}

QString qMainFrame::getToolTipText(const QString &name)
{
    const QString path = localisedDocFile(szLanguage, QStringLiteral("tips/errorcode/") + name + QStringLiteral(".tips"));
    QFile file(path);
    // A missing text is not an error: the caller gets an empty string.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream in(&file);
    return in.readAll();
}

void qMainFrame::_utilityPrintUiSizes()
{
    addLog(6, "UIEX", "Size Title %4d,%4d", barMenu->width(), barMenu->height());
    addLog(6, "UIEX", "Size body %4d,%4d", body->width(), body->height());
    addLog(6, "UIEX", "Size status %4d,%4d", barStatus->width(), barStatus->height());
    addLog(6, "UIEX", "Size menus %4d,%4d", itemMenus->width(), itemMenus->height());
}

// --- dragging ------------------------------------------------------------------

void qMainFrame::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QRegion handles = QRegion(barMenu->geometry()) + QRegion(barStatus->geometry());
    if (handles.contains(pos)) {
        bDragging = true;
        // Kept relative to the window: pressed at (50,10) and moved to (350,210) on the screen,
        // the window goes to (300,200).
        dragOffset = pos;
    }
}

void qMainFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (bDragging)
        move(event->globalPosition().toPoint() - dragOffset);
}

void qMainFrame::mouseReleaseEvent(QMouseEvent *)
{
    bDragging = false;
}

// --- online hooks ----------------------------------------------------------------

void qMainFrame::changeEvent(QEvent *event)
{
    // Font, palette, style and enabled changes still need the base class.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    update();
    if (!bServerAddressRequested) {
        // Set before the call, so an activation change caused by it does not start it twice. It is
        // set without an online side too: one given later gets no firstActivation().
        bServerAddressRequested = true;
        if (pOnline)
            pOnline->firstActivation();
    }
}

void qMainFrame::closeEvent(QCloseEvent *event)
{
    qConnector *c = qConnector::_instance;
    // The port is closed here while a link is up; the event is accepted in any case.
    if (c && c->bConnected && c->devIo())
        c->devIo()->DevClose();
    event->accept();
}

void qMainFrame::setOnline(FrameOnline *side, qLogin *login, qUpdater *updater,
                           qSoftwareUpdater *softwareUpdater, newsletter *news)
{
    // The pointers are only stored; the destructor does not delete them.
    pOnline = side;
    pLogin = login;
    pUpdater = updater;
    pSoftwareUpdater = softwareUpdater;
    pNewsletter = news;
}

void qMainFrame::doLogin()
{
    // Without an online side the user gets the network error tip, provided the resources exist.
    if (pOnline)
        pOnline->requestLogin();
    else if (res())
        showTipsMsg(res()->msgNetworkError);
}

void qMainFrame::doSoftwareUpdate()
{
    // A closed main window (the program is ending, say for a disabled
    // version) offers nothing more.
    if (!isVisible())
        return;
    if (pOnline)
        pOnline->requestSoftwareUpdate();
}

void qMainFrame::showWarning(const QString &, const QString &) {}

void qMainFrame::onShowNewsLetter()
{
    // Without an online side the request is dropped.
    if (pOnline)
        pOnline->showNewsletter();
}
