/*
 * Builds the page containers and passes the window's calls on to the pages inside them. Each
 * constructor makes its pages, adds them as sub-pages and, except for the internal one, registers
 * them with a help object. Entering and leaving reach just the sub-page in view, while the
 * parameter calls forwarded here reach all of a container's sub-pages. buildPageContainers fixes
 * the order of construction, and with it the order in which the pages hear from the device; the
 * order of the tabs is decided elsewhere, in AppAssembly.
 */
#include "PageContainers.h"

#include "AdvancedPages.h"
#include "BasicPages.h"
#include "ToolsPages.h"
#include "qHtmlHelper.h"
#include "qInfoPage.h"
#include "qMainPage.h"
#include "qResources.h"
#include "qUpgradePage.h"

namespace {

// The container constructors use the result unchecked, so the qResources object has to exist
// before any container is built; kelumRunAssistant creates it early for that reason among others.
qResources *res()
{
    return qResources::_instance;
}

} // namespace

// --- Basic -------------------------------------------------------------------

qBasicPageBase::qBasicPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[1], res()->imgPageButtonBasic, QString());
    // Made without a parent, so Qt does not delete it with the container; the destructor does.
    lpHelper = new qHtmlHelper();
    connect(lpHelper, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(lpHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);

    // Adding a page also makes it join the device's listeners, so the order of these calls is the
    // order in which the four pages are notified.
    addTabPage(pAircraft = new qAircraft(this, 0, 0, 0), -1);
    addTabPage(pMounting = new qMounting(this, 0, 0, 1), -1);
    pTxCali = new qTxCali(this, 0, 0, 2);
    // This page can also ask for help itself, so its own signal goes to the same slot as the
    // helper's.
    connect(pTxCali, &qTxCali::helpRequested, this, &qPageTemplate::showHtmlHelp);
    addTabPage(pTxCali, -1);
    addTabPage(pGain = new qGain_kelu(this, 0, 0, 3), -1);
    // Runs after the last addTabPage, since it covers only what is in 'pages' by then.
    for (qPageTemplate *p : pages)
        lpHelper->registerPage(p);

    refreshTabs();
    focusPage(0);
}

qBasicPageBase::~qBasicPageBase()
{
    delete lpHelper;
}

void qBasicPageBase::doEnterPage()
{
    // The range check covers both an empty container and an index of -1, when no sub-page is in
    // view. nCurPage is left alone, so coming back to the tab enters the sub-page that was open
    // before.
    if (nCurPage >= 0 && nCurPage < pages.size())
        pages[nCurPage]->doEnterPage();
}

void qBasicPageBase::doLeavePage()
{
    if (nCurPage >= 0 && nCurPage < pages.size())
        pages[nCurPage]->doLeavePage();
}

void qBasicPageBase::doLoadParameters()
{
    // Goes to the hidden sub-pages too, not just the one in view, so switching between them needs
    // no further load call.
    for (qPageTemplate *p : pages)
        p->doLoadParameters();
}

void qBasicPageBase::doResetParameters()
{
    for (qPageTemplate *p : pages)
        p->doResetParameters();
}

void qBasicPageBase::slotAddPage(int) {}

void qBasicPageBase::slotDelPage(int index)
{
    removePage(index);
}

void qBasicPageBase::slot_showNextPage()
{
    focusPage(nCurPage + 1);
}

void qBasicPageBase::slot_showPreviousPage()
{
    // Stays put on the first page: from index 2 it goes to 1, from 0 nowhere.
    if (nCurPage > 0)
        focusPage(nCurPage - 1);
}

void qBasicPageBase::slot_showFirstPage()
{
    focusPage(0);
}

// --- Advanced ------------------------------------------------------------------

qAdvancedPageBase::qAdvancedPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[2], res()->imgPageButtonAdvanced, QString());
    lpHelper = new qHtmlHelper();
    connect(lpHelper, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(lpHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);

    addTabPage(pMotor = new qMotor(this, 0, 0, 4), -1);
    addTabPage(pFailSafe = new qFailSafe(this, 0, 0, 5), -1);
    addTabPage(pIOC = new qIOC(this, 0, 0, 6), -1);
    // Added before the voltage page although its page id is higher (8 against 7): the order of the
    // calls, not the id, decides when each page joins the device.
    addTabPage(pGimbal = new qGimbal(this, 0, 0, 8), -1);
    addTabPage(pVoltage = new qVoltage(this, 0, 0, 7), -1);
    for (qPageTemplate *p : pages)
        lpHelper->registerPage(p);

    refreshTabs();
    focusPage(0);
}

qAdvancedPageBase::~qAdvancedPageBase()
{
    delete lpHelper;
}

void qAdvancedPageBase::doEnterPage()
{
    // Same rule as in the Basic container: the sub-page last in view is entered again, and an
    // index out of range is ignored.
    if (nCurPage >= 0 && nCurPage < pages.size())
        pages[nCurPage]->doEnterPage();
}

void qAdvancedPageBase::doLeavePage()
{
    if (nCurPage >= 0 && nCurPage < pages.size())
        pages[nCurPage]->doLeavePage();
}

// --- single-page containers -------------------------------------------------------

void qSinglePageBase::doEnterPage()
{
    // The page is shown, entered and its help asked for again every time.
    nCurPage = -1;
    // With the index at -1, page 0 cannot be taken for the page already in view, so it goes
    // through a full entry.
    focusPage(0);
}

void qSinglePageBase::doLeavePage()
{
    // Unlike entering, leaving does not touch nCurPage; the next doEnterPage resets it anyway.
    if (nCurPage >= 0 && nCurPage < pages.size())
        pages[nCurPage]->doLeavePage();
}

qMainPageBase::qMainPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qSinglePageBase(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[0], res()->imgPageButtonView, QString());
    pMainPage = new qMainPage(nullptr, 0, 1, 18);
    addTabPage(pMainPage, -1);
    lpHelper = new qHtmlHelper();
    lpHelper->registerPage(pMainPage);
    // Only tooltips are connected, not helpChanged: buildPageContainers gives the single-page
    // containers a help width of 0, against 240 for Basic and Advanced.
    connect(lpHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    // No focusPage here, unlike in the multi-page containers: the page is focused by doEnterPage,
    // each time the container is entered.
    refreshTabs();
}

qMainPageBase::~qMainPageBase()
{
    delete lpHelper;
}

void qMainPageBase::doLoadParameters()
{
    // qSinglePageBase forwards only entering and leaving, so a container whose page takes part in
    // loading has to forward that itself. This one forwards load and reset; the Info and Internal
    // containers forward load only.
    for (qPageTemplate *p : pages)
        p->doLoadParameters();
}

void qMainPageBase::doResetParameters()
{
    for (qPageTemplate *p : pages)
        p->doResetParameters();
}

qToolsPageBase::qToolsPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qSinglePageBase(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[3], res()->imgPageButtonTools, QString());
    pToolsPage = new qToolsPage(this, 0, 1, 24);
    lpHelper = new qHtmlHelper();
    connect(lpHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    addTabPage(pToolsPage, -1);
    lpHelper->registerPage(pToolsPage);
    refreshTabs();
}

qToolsPageBase::~qToolsPageBase()
{
    delete lpHelper;
}

qInfoPageBase::qInfoPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qSinglePageBase(parent, helpWidth, helpSide, pageId)
{
    // The name index follows the resources, not the tabs: Info is 4 and Upgrade 5, although the
    // window places Upgrade before Info.
    setPageProperities(res()->pageName[4], res()->imgPageButtonInfo, QString());
    pInfoPage = new qInfoPage(this, 0, 1, 26);
    // Kept in this class's own pHelper rather than in lpHelper, so that is the pointer the
    // destructor has to delete.
    pHelper = new qHtmlHelper();
    connect(pHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    pHelper->registerPage(pInfoPage);
    addTabPage(pInfoPage, -1);
    refreshTabs();
}

qInfoPageBase::~qInfoPageBase()
{
    delete pHelper;
}

void qInfoPageBase::doLoadParameters()
{
    for (qPageTemplate *p : pages)
        p->doLoadParameters();
}

qUpgradePageBase::qUpgradePageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qSinglePageBase(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[5], res()->imgPageButtonUpgrade, QString());
    pUpgradePage = new qUpgradePage(this, 0, 1, 26);
    pHelper = new qHtmlHelper();
    connect(pHelper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    pHelper->registerPage(pUpgradePage);
    addTabPage(pUpgradePage, -1);
    refreshTabs();
}

qUpgradePageBase::~qUpgradePageBase()
{
    delete pHelper;
}

qInternalPageBase::qInternalPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qSinglePageBase(parent, helpWidth, helpSide, pageId)
{
    setPageProperities(res()->pageName[6], res()->imgPageButtonInternal, QString());
    // This container makes no help object, which is why its destructor has nothing to delete by
    // hand.
    addTabPage(pInternalPage = new qInternalPage(this, 0, 1, 28), -1);
    refreshTabs();
}

qInternalPageBase::~qInternalPageBase() = default;

void qInternalPageBase::doLoadParameters()
{
    for (qPageTemplate *p : pages)
        p->doLoadParameters();
}

PageContainerKinds allPageContainers()
{
    // Used as a set: buildPageContainers only asks whether a kind is in the list, so neither the
    // order nor a repeated entry changes what is built.
    return {PageContainer::View, PageContainer::Basic, PageContainer::Advanced, PageContainer::Tools,
            PageContainer::Upgrade, PageContainer::Info, PageContainer::Internal};
}

qPageTemplate *PageContainerSet::of(PageContainer kind) const
{
    switch (kind) {
    case PageContainer::View:
        return view;
    case PageContainer::Basic:
        return basic;
    case PageContainer::Advanced:
        return advanced;
    case PageContainer::Tools:
        return tools;
    case PageContainer::Upgrade:
        return upgrade;
    case PageContainer::Info:
        return info;
    case PageContainer::Internal:
        return internal;
    }
    return nullptr;
}

PageContainerSet buildPageContainers(const PageContainerKinds &kinds)
{
    // Always in this order, whichever are chosen: each page joins the
    // device's listeners as its container takes it.
    PageContainerSet set;
    // For example, a list of Upgrade and View builds View first, then Upgrade, and leaves the
    // other pointers null. Basic comes before View here although View is the first tab, so the
    // Basic pages are notified before the main page.
    if (kinds.contains(PageContainer::Basic))
        set.basic = new qBasicPageBase(nullptr, 240, 0, 19);
    if (kinds.contains(PageContainer::View))
        set.view = new qMainPageBase(nullptr, 0, 0, 17);
    if (kinds.contains(PageContainer::Advanced))
        set.advanced = new qAdvancedPageBase(nullptr, 240, 0, 21);
    if (kinds.contains(PageContainer::Info))
        set.info = new qInfoPageBase(nullptr, 0, 0, 25);
    if (kinds.contains(PageContainer::Tools))
        set.tools = new qToolsPageBase(nullptr, 0, 0, 23);
    if (kinds.contains(PageContainer::Upgrade))
        set.upgrade = new qUpgradePageBase(nullptr, 0, 0, 25);
    // The window never takes this one as a tab, so it gets no owner there; AppAssembly::tearDown
    // deletes it separately.
    if (kinds.contains(PageContainer::Internal))
        set.internal = new qInternalPageBase(nullptr, 0, 0, 27);
    return set;
}
