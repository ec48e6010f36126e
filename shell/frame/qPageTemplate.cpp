/*
 * Lays out a page or page container and switches between its sub-pages. addTabPage gives each
 * sub-page a button in the strip and a place in the list; a click reaches focusPage, which
 * highlights the button, lets showPage swap the pages and then loads the help document. Button ids
 * and list positions have to agree, since the id is used as the index. showPage leaves the old
 * page before entering the new one, and that starts and stops the page tick. Record questions are
 * passed to a RecordWatch made on first use, and the help item last shown is shared by all pages.
 */
#include "qPageTemplate.h"

#include "AppFrame.h"

#include "UrlOpener.h"
#include "Fonts.h"

#include "Log.h"
#include "PersistentToolTip.h"
#include "QoxSpinBox.h"
#include "qAppModel.h"
#include "qHtmlHelper.h"
#include "qImageButton.h"
#include "qPageButton.h"
#include "qResources.h"
#include "RecordStore.h"
#include "RecordWatch.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The skin's page area is drawn for the toolkit's 9-pixel child margins.
constexpr int kContentMargin = 9;
constexpr int kPageAreaHeight = 448;
// Period of the page tick in milliseconds, so signal_PageTick comes about twice a second while the
// page is entered.
constexpr int kTickMs = 500;

// These two images are only measured, in addTabPage, to size a page; skinSheet paints the same
// files by its own copy of the paths. Change both together, or the page no longer fits its skin.
const char kSubPageBody[] = ":/Utility/res/subpage_body_content_kelu.png";
const char kFullPageBody[] = ":/Utility/res/parameter_background_kelu.png";

// One item for the whole program: showHtmlHelp returns early when asked for it again, whichever
// page's pane showed it. resetShownHelpItem empties it so that the next request loads again.
QString gShownHelpItem;

// These ids get the size of the full-page image in addTabPage. Other ids from 14 up, such as 17 or
// 19, get neither a skin nor a fixed size there.
bool isFullSizePage(int id)
{
    return id == 16 || id == 18 || id == 20 || id == 24 || id == 26 || id == 28;
}

bool hasHelpBorders(int id)
{
    return id == 19 || id == 21;
}

// Plain areas of the template: unlike bare QWidgets they never paint a
// style-sheet background, so a page's skin is drawn once, by the page.
class qTemplateArea : public QWidget {
public:
    using QWidget::QWidget;
};

// The first rule matches every widget inside the page, so without the later one each label, button
// and group box would paint the skin again from its own corner. A new plain container in a form
// needs its object name in that list to stay clear.
QString skinSheet(int id)
{
    const QString sep = QString(9, QLatin1Char('\t')) + QLatin1Char(' ');
    QString sheet;
    if (id < 14) {
        sheet = QStringLiteral("QWidget { background-image:url(:/Utility/res/subpage_body_content_kelu.png);"
                               "background-repeat:no-repeat;}")
            + sep
            + QStringLiteral("QWidget#widget_12,QWidget#widget_2,QWidget#widget_3,QWidget#widget_4,"
                             "QWidget#widget_5,QWidget#widget_6,QWidget#widget_7,")
            + sep
            + QStringLiteral("QWidget#widget,QLabel,QPushButton,QGroupBox,QTabWidget, QGroupBox *,"
                             "QTabWidget * { background-image:url();}");
    } else {
        sheet = QStringLiteral("QWidget { background-image:url(:/Utility/res/parameter_background_kelu.png);"
                               "background-repeat:no-repeat;}")
            + sep
            + QStringLiteral("QWidget#widget_12,QWidget#widget_3,QWidget#widget_4,QWidget#widget_5,"
                             "QWidget#widget_6,")
            + sep
            + QStringLiteral("QWidget#widget,QLabel,QGroupBox,QTabWidget,QFrame,QPushButton, QGroupBox *,"
                             "QTabWidget * { background-image:url();}");
    }
    sheet += sep
        + QStringLiteral("QGroupBox {border:1px solid lightgray;border-radius:5px;margin-top: 10px;"
                         "font: bold 12px;}")
        + sep + QStringLiteral("QGroupBox::title {top: -7px; left: 8px;color:rgb(198,95,0);}");
    return sheet;
}

} // namespace

// qAppModel::_instance is used unchecked, so it must exist before the first page is built;
// qResources::_instance may be null and is tested wherever it is used.
qPageTemplate::qPageTemplate(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qTabPage(parent), nPageId(pageId)
{
    szHelpRoot = QStringLiteral("doc");
    szLanguage = qAppModel::_instance->valueAt("language");

    layoutMain = new QVBoxLayout(this);
    layoutMain->setSpacing(0);
    layoutMain->setContentsMargins(0, 0, 0, 0);
    layoutTop = new QGridLayout();
    layoutTop->setSpacing(0);
    layoutTop->setContentsMargins(0, 0, 0, 0);
    subTabBar = new qTemplateArea(this);
    subTabBar->setObjectName(QStringLiteral("subTabBar"));
    topBorder = new qTemplateArea(this);
    topBorder->setObjectName(QStringLiteral("topBorder"));
    layoutTop->addWidget(subTabBar, 0, 0);
    layoutTop->addWidget(topBorder, 1, 0);
    layoutMain->addLayout(layoutTop);
    layoutContent = new QHBoxLayout();
    layoutContent->setSpacing(0);
    layoutContent->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, 0);
    layoutMain->addLayout(layoutContent);

    // Has to come before createPages, which sizes pageCur and subtracts nHelpWidth, both set in
    // this call.
    setHelpViewProperties(helpWidth, helpSide);

    // Only a sub-page (id up to 13) without a help pane goes without a strip: id 5 with width 0
    // skips this, id 5 with width 240 or id 17 with width 0 does not. Where it is skipped,
    // tabStrip and the arrows stay null.
    if (pageId > 13 || helpWidth != 0)
        createPages();

    connect(&tickTimer, &QTimer::timeout, this, &qPageTemplate::signal_PageTick);
}

qPageTemplate::~qPageTemplate()
{
    tickTimer.stop();
}

void qPageTemplate::setHelpViewProperties(int helpWidth, int helpSide)
{
    const qResources *res = qResources::_instance;
    nHelpWidth = helpWidth;
    layoutContent->setObjectName(QStringLiteral("content"));

    pageCur = new qTemplateArea(this);
    pageCur->setObjectName(QStringLiteral("pageCur"));
    auto *view = new QTextBrowser(this);
    view->setObjectName(QStringLiteral("HelpView"));
    lpHelpView = view;

    // Borders need both a fitting id (19 or 21) and loaded resources; the row is filled strictly
    // left to right, so the left border is added before the pane and the page area, the right one
    // after them.
    const bool borders = hasHelpBorders(nPageId) && res;
    if (borders) {
        auto *left = new qTemplateArea(this);
        left->setObjectName(QStringLiteral("borderLeft"));
        setWidgetBackground(left, res->imgHelpBorder[0], true);
        layoutContent->addWidget(left);
    }
    if (helpSide == 0) {
        layoutContent->addWidget(view);
        layoutContent->addWidget(pageCur);
    } else {
        layoutContent->addWidget(pageCur);
        layoutContent->addWidget(view);
    }
    if (borders) {
        auto *right = new qTemplateArea(this);
        right->setObjectName(QStringLiteral("borderRight"));
        setWidgetBackground(right, res->imgHelpBorder[2], true);
        layoutContent->addWidget(right);
        auto *bottom = new qTemplateArea(this);
        bottom->setObjectName(QStringLiteral("borderBottom"));
        setWidgetBackground(bottom, res->imgHelpBorder[3], true);
        layoutMain->addWidget(bottom);
        setWidgetBackground(topBorder, res->imgHelpBorder[1], true);
    }

    // The help pane and its borders are shorter than the page area: they
    // hang from the top of the row instead of floating in its middle.
    for (int i = 0; i < layoutContent->count(); ++i) {
        QWidget *w = layoutContent->itemAt(i)->widget();
        if (w && w != pageCur)
            layoutContent->setAlignment(w, Qt::AlignTop);
    }

    // The pane takes its height from the left border image even on pages that show no border.
    // Without resources, or if that image does not load, the height is 0.
    const int height = res ? QPixmap(res->imgHelpBorder[0]).height() : 0;
    view->setMinimumSize(helpWidth, height);
    view->setMaximumSize(helpWidth, height);
    view->resize(helpWidth, height);
    adjustSize();
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFocusPolicy(Qt::NoFocus);
    // Every link goes to the desktop's opener, none is followed in the pane.
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    connect(view, &QTextBrowser::anchorClicked, this, &qPageTemplate::onOpenUrl);
    if (helpWidth == 0)
        view->hide();
}

void qPageTemplate::createPages()
{
    const qResources *res = qResources::_instance;
    btnScrollUp = new qImageButton(subTabBar);
    btnScrollUp->setObjectName(QStringLiteral("btnScrollUp"));
    btnScrollDown = new qImageButton(subTabBar);
    btnScrollDown->setObjectName(QStringLiteral("btnScrollDown"));
    if (res) {
        btnScrollUp->initial(res->imgSubScrollUp[0], res->imgSubScrollUp[1], res->imgSubScrollUp[2]);
        btnScrollDown->initial(res->imgSubScrollDown[0], res->imgSubScrollDown[1],
                               res->imgSubScrollDown[2]);
        setWidgetBackground(subTabBar, res->imgFrame[5], true);
    }
    connect(btnScrollUp, &QAbstractButton::released, this, &qPageTemplate::scrollPageUp);
    connect(btnScrollDown, &QAbstractButton::released, this, &qPageTemplate::scrollPageDown);

    tabStrip = new qTabStrip(subTabBar);
    tabStrip->setObjectName(QStringLiteral("tabStrip"));
    tabStrip->setArrows(btnScrollUp, btnScrollDown);
    connect(&tabStrip->scrollAnimations(), &QAbstractAnimation::finished, this, &qPageTemplate::scrollFinished);
    // What the two arrows leave of the bar belongs to the buttons; qMax keeps the width from going
    // negative when the bar is narrower than the arrows.
    const int stripWidth = qMax(0, subTabBar->width() - btnScrollUp->width() - btnScrollDown->width());
    tabStrip->setFixedSize(stripWidth, btnScrollDown->sizeHint().height());
    auto *grid = new QGridLayout(subTabBar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(btnScrollUp, 0, 0);
    grid->addWidget(tabStrip, 0, 1);
    grid->addWidget(btnScrollDown, 0, 2);

    // With a bar 848 wide and a pane of 240 the area is 608 x 448. The same rectangle is kept in
    // pageRect as the starting geometry of each page added later.
    const int areaWidth = qMax(0, subTabBar->width() - nHelpWidth);
    pageCur->setFixedSize(areaWidth, kPageAreaHeight);
    pageCur->resize(areaWidth, kPageAreaHeight);
    pageCur->adjustSize();
    pageRect = QRect(0, 0, areaWidth, kPageAreaHeight);

    // Stays hidden until addTabPage counts more than one page, as a single page needs no button to
    // reach it.
    subTabBar->hide();
}

void qPageTemplate::setupAsLeafPage()
{
    // Every page form comes through here right after its setupUi: the one
    // place where the forms' point sizes become the pixel sizes they were
    // drawn for (the main window converts only what exists when it is built).
    KelumFonts::applyPixelFonts(this);
    subTabBar->hide();
    topBorder->hide();
    pageCur->hide();
    bLeafPage = true;
}

QSize qPageTemplate::sizeHint() const
{
    // The page area of a container with a help pane: 848 - 240 wide.
    return bLeafPage ? minimumSize().expandedTo(QSize(608, kPageAreaHeight)) : QWidget::sizeHint();
}

// False when the page is itself the window or when its window is hidden as a whole; only a page
// covered up within a visible window counts.
bool qPageTemplate::outOfSight() const
{
    const QWidget *top = window();
    return !isVisible() && top != this && top->isVisible();
}

void qPageTemplate::doSaveParameters() {}
void qPageTemplate::doLoadParameters() {}
void qPageTemplate::doResetParameters() {}
void qPageTemplate::doUpdateGUI()
{
    if (pRecordWatch)
        pRecordWatch->showChanged();
}

// Only asks: the change stays pending until doUpdateGUI shows it or takeChange takes it. The
// header is not looked at.
bool qPageTemplate::doCopyParameters(uvo::cmd_header *)
{
    return pRecordWatch && pRecordWatch->changed();
}

// The binding calls below go through here and so create the watch. The queries test pRecordWatch
// instead, so a page that names no record never makes one and answers false or an empty list.
uvo::RecordWatch &qPageTemplate::recordWatch()
{
    if (!pRecordWatch)
        pRecordWatch = new uvo::RecordWatch(uvo::records(), this);
    return *pRecordWatch;
}

bool qPageTemplate::recordReceived(uint16_t replyId) const
{
    return uvo::records().received(replyId);
}

QList<quint16> qPageTemplate::namedRecords() const
{
    if (!pRecordWatch)
        return {};
    const std::vector<uint16_t> &ids = pRecordWatch->recordIds();
    return QList<quint16>(ids.begin(), ids.end());
}

void qPageTemplate::watch(uint16_t replyId, std::function<void()> show)
{
    recordWatch().watch(replyId, std::move(show));
}

void qPageTemplate::noteReplies(uint16_t replyId, std::function<void(uint8_t)> note)
{
    recordWatch().noteReplies(replyId, std::move(note));
}

// The state is set once at the call, since the record may have arrived before the page was built,
// and again at each arrival or closing of the port. The lambda holds the bare widget pointers, so
// the widgets must live as long as the watch can call it.
void qPageTemplate::enableWhenArrived(uint16_t replyId, const QList<QWidget *> &writeControls)
{
    const auto apply = [this, replyId, writeControls] {
        const bool received = recordReceived(replyId);
        for (QWidget *w : writeControls)
            w->setEnabled(received);
    };
    apply();
    recordWatch().followArrival(replyId, apply);
}

void qPageTemplate::followArrival(uint16_t replyId, std::function<void()> follow)
{
    recordWatch().followArrival(replyId, std::move(follow));
}

void qPageTemplate::whenLinkLost(std::function<void()> lost)
{
    recordWatch().whenLinkLost(std::move(lost));
}

void qPageTemplate::whenLinkLost(std::function<void(const QList<quint16> &)> lost)
{
    recordWatch().whenLinkLost(std::move(lost));
}

bool qPageTemplate::takeChange(uint16_t replyId)
{
    return pRecordWatch && pRecordWatch->take(replyId);
}

// A second call does not restart a running timer, so the tick keeps its rhythm, but the signal
// goes out on every call.
void qPageTemplate::doEnterPage()
{
    if (!tickTimer.isActive())
        tickTimer.start(kTickMs);
    emit signal_EnterSubPage();
}

void qPageTemplate::doLeavePage()
{
    if (tickTimer.isActive())
        tickTimer.stop();
    emit signal_LeaveSubPage();
}

// The whatsThis text set here is also a key: it names the page's help document and the folder of
// its tips. The icon array is kept by pointer and must outlive the page and its button.
void qPageTemplate::setPageProperities(QString name, QString *icon, QString helpItem)
{
    szName = name;
    lpIcon = icon;
    setWhatsThis(helpItem.isEmpty() ? name : helpItem);
}

void qPageTemplate::SetWidgetFont(bool equal, QWidget *widget)
{
    setWidgetViewStyle(widget, equal ? EditSame : EditDiffers);
}

// Finds only the boxes that exist at the call, so it belongs after the form is set up. Calling it
// twice would connect each box twice and run the hooks twice per change.
void qPageTemplate::registerQoxSpinBoxCtrl()
{
    const auto spins = findChildren<QoxSpinBox *>();
    for (QoxSpinBox *box : spins)
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &qPageTemplate::onQoxSpinBoxValueChanged);
    const auto doubles = findChildren<QoxDoubleSpinBox *>();
    for (QoxDoubleSpinBox *box : doubles)
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &qPageTemplate::onQoxDoubleSpinBoxValueChanged);
}

void qPageTemplate::onQoxSpinBoxValueChanged(int) {}
void qPageTemplate::onQoxDoubleSpinBoxValueChanged(double) {}

void qPageTemplate::addTabPage(qPageTemplate *page)
{
    addTabPage(page, -1);
}

// Does nothing for a null page or on a template without a strip. An index of -1, or one past the
// end, appends: with three pages present, index 1 inserts before the second and index 9 adds a
// fourth.
void qPageTemplate::addTabPage(qPageTemplate *page, int index)
{
    if (!page || !tabStrip)
        return;
    const qResources *res = qResources::_instance;
    // The id is the number of buttons so far, which equals the page's position only when it is
    // appended: the fourth button gets 3. refreshTabs numbers the buttons in view again.
    auto *button = new qPageButton(tabStrip, tabStrip->count(), false);
    connect(button, &qPageButton::click, this, &qPageTemplate::focusPage);
    if (res)
        button->initial(page->szPageName(),
                        const_cast<QString *>(res->styleSubTabLabel),
                        const_cast<QString *>(page->pageId() < 14 ? res->imgSubTabItem
                                                                  : res->imgSubTabItemWide),
                        page->szPageIcon());
    tabStrip->insertButton(button, index);

    if (devIo())
        devIo()->addListener(page);

    page->setParent(pageCur);
    page->setGeometry(pageRect);

    // The style sheet goes on before the size is asked for, because it can change the size hint.
    // WA_StyledBackground is needed for a QWidget subclass to paint a style-sheet background at
    // all. Ids below 14 take only their width from the skin and keep their own height; full-size
    // pages take both.
    const int id = page->pageId();
    if (id < 14) {
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(skinSheet(id));
        page->setFixedSize(QPixmap(QString::fromLatin1(kSubPageBody)).width(),
                           page->sizeHint().height());
        page->adjustSize();
    } else if (isFullSizePage(id)) {
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(skinSheet(id));
        page->setFixedSize(QPixmap(QString::fromLatin1(kFullPageBody)).size());
        page->adjustSize();
    }
    page->hide();

    if (index < 0 || index > pages.size())
        pages.append(page);
    else
        pages.insert(index, page);

    subTabBar->setVisible(pages.size() > 1);
}

void qPageTemplate::refreshTabs()
{
    if (!tabStrip || tabStrip->tabsPerView() <= 0)
        return;
    // The group in view is numbered afresh: a removed page leaves no gap.
    const int first = tabStrip->firstInView();
    // Ids follow the place in view: if the view starts at button 6, its third button gets id 8,
    // the index focusPage will be called with.
    const QList<qPageButton *> shown = tabStrip->placeView();
    for (int k = 0; k < shown.size(); ++k) {
        shown[k]->setId(first + k);
        shown[k]->show();
    }
    tabStrip->enableScrollButtons();
}

void qPageTemplate::scrollPageUp()
{
    if (tabStrip)
        tabStrip->scrollPageUp();
}

void qPageTemplate::scrollPageDown()
{
    if (tabStrip)
        tabStrip->scrollPageDown();
}

void qPageTemplate::scrollFinished()
{
    // The finished slide stays in the group until the next one replaces it.
    if (tabStrip)
        tabStrip->enableScrollButtons();
}

// An index out of range is ignored here, while showPage clamps it. Past this check tabStrip cannot
// be null, because pages is only filled when there is a strip.
void qPageTemplate::focusPage(int index)
{
    if (index < 0 || index >= pages.size())
        return;
    tabStrip->highlight(index);
    showPage(index);
    // A widget's item may have no document (its tip says it all), a page
    // beside a help pane always has one: without it the pane would go on
    // showing the page before.
    const QString item = pages[index]->whatsThis();
    const QString file = helpItemUrl(item);
    if (nHelpWidth > 0 && !QFileInfo::exists(file))
        addLog(3, "Help", "no help document for the page \"%s\": %s", qPrintable(item), qPrintable(file));
    showHtmlHelp(item);
}

// Swaps pages without touching the highlight or the help; use focusPage for those. Out-of-range
// numbers are clamped: with three pages, 7 shows page 2 and -4 shows page 0.
void qPageTemplate::showPage(int n)
{
    if (n == nCurPage || pages.isEmpty())
        return;
    const int index = qMax(0, n < pages.size() ? n : int(pages.size()) - 1);
    // The old page leaves first, so its tick has stopped before the next one starts. nCurPage
    // changes last: during doEnterPage, currentPage() still gives the previous page.
    if (nCurPage >= 0 && nCurPage < pages.size()) {
        pages[nCurPage]->doLeavePage();
        pages[nCurPage]->hide();
    }
    qPageTemplate *page = pages[index];
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    page->doEnterPage();
    nCurPage = index;
}

// The last remaining page cannot be removed. Button and list entry go together, then the
// renumbering closes the gap: after removing 1 from 0, 1, 2, the old button 2, if in view, gets id
// 1. The page object is not deleted here.
void qPageTemplate::removePage(int index)
{
    if (pages.size() < 2 || index < 0 || index >= pages.size())
        return;
    tabStrip->takeButton(index);
    pages.removeAt(index);
    refreshTabs();
}

// Returns a file path, not a URL, and never an empty one. When no localised file is found it names
// the expected place, such as doc/<language>/Info.html beside the program, so callers must test
// that the file exists.
QString qPageTemplate::helpItemUrl(const QString &item) const
{
    const QString found = localisedDocFile(szLanguage, item + QStringLiteral(".html"), szHelpRoot);
    if (!found.isEmpty())
        return found;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + szHelpRoot + QLatin1Char('/')
        + szLanguage + QLatin1Char('/') + item + QStringLiteral(".html");
}

QString qPageTemplate::shownHelpItem()
{
    return gShownHelpItem;
}

void qPageTemplate::resetShownHelpItem()
{
    gShownHelpItem.clear();
}

// A missing document leaves both the pane and the remembered item alone, so a later request for
// the same item tries again.
void qPageTemplate::showHtmlHelp(QString item)
{
    if (item == gShownHelpItem)
        return;
    const QString file = helpItemUrl(item);
    if (!QFileInfo::exists(file))
        return;
    if (auto *view = lpHelpView) {
        view->setSource(QUrl::fromLocalFile(file));
    }
    gShownHelpItem = item;
}

// Tips are filed under the help item of the sub-page in view, as tips/<sub-page item>/<item>.tips,
// so this is asked of the container. No current page, no file or an unreadable file all give an
// empty text, for which showToolTip shows nothing.
QString qPageTemplate::getToolTipText(const QString &item) const
{
    if (nCurPage < 0 || nCurPage >= pages.size())
        return QString();
    const QString sub = pages[nCurPage]->whatsThis();
    const QString path = localisedDocFile(
        szLanguage, QStringLiteral("tips/") + sub + QLatin1Char('/') + item + QStringLiteral(".tips"), szHelpRoot);
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readAll();
}

void qPageTemplate::showToolTip(QString item)
{
    const QString text = getToolTipText(item);
    if (text.isEmpty())
        return;
    PersistentToolTip::showText(QCursor::pos(), text);
}

void qPageTemplate::onOpenUrl(QUrl url)
{
    // Help pages now come from downloadable packs: only web links leave.
    UrlOpener::open(url, window());
}

// A frame handed over wins; otherwise it is looked up afresh at each call, so a page moved to
// another window finds its new one.
AppFrame *qPageTemplate::frame() const
{
    return pFrame ? pFrame : AppFrame::of(this);
}

// Hands the frame down to the sub-pages present now; one added later finds its own through the
// lookup in frame() until this is called again. Passing null brings that lookup back for all of
// them.
void qPageTemplate::setFrame(AppFrame *window)
{
    pFrame = window;
    for (qPageTemplate *p : pages)
        p->setFrame(window);
}
