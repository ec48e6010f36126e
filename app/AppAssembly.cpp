#include "AppAssembly.h"

#include "LinkAssembly.h"
#include "OnlineHooks.h"
#include "SimpleDevIo.h"
#include "ToolsPages.h"
#include "qInfoPage.h"
#include "qMainFrame.h"
#include "qMainPage.h"
#include "qResources.h"
#include "qUpgradePage.h"

namespace {

// The window's tabs, in its order, with the index of each one's name among
// the resources' page names.
struct TabPlace {
    PageContainer kind;
    int nameIndex;
};
constexpr TabPlace kTabs[] = {
    {PageContainer::View, 0},  {PageContainer::Basic, 1},   {PageContainer::Advanced, 2},
    {PageContainer::Tools, 3}, {PageContainer::Upgrade, 5}, {PageContainer::Info, 4},
};

// A tab whose container was left out: named as the program names it, no pages.
class StandInTab : public qPageTemplate {
public:
    explicit StandInTab(const QString &name) : qPageTemplate(nullptr, 0, 0, 17)
    {
        setPageProperities(name, nullptr, QString());
    }
};

QString tabName(int index)
{
    static const char *const english[] = {"View", "Basic", "Advanced", "Tools", "Info", "Upgrade"};
    if (const qResources *res = qResources::_instance)
        return res->pageName[index];
    return QString::fromLatin1(english[index]);
}

} // namespace

AppAssembly::AppAssembly(LinkAssembly *link, const AppOptions &options) : link(link)
{
    frame = new qMainFrame(nullptr);
    // The dialogs first: the upgrade dialog listens before the window.
    hooks = new OnlineHooks(frame, options.client, link ? &link->device() : nullptr,
                            options.fetchOnFirstActivation);
    if (link)
        link->addListener(frame);

    built = buildPageContainers(options.containers);
    // The containers learn the window before they are its tabs (some pages
    // follow its login dialog or parent their dialogs to it), in the order
    // they were built; so do the pages that use the service client.
    for (qPageTemplate *container : built.all())
        container->setFrame(frame);
    if (built.view)
        built.view->pMainPage->setServiceClient(options.client);
    if (built.info)
        built.info->pInfoPage->setServiceClient(options.client);
    if (built.tools)
        built.tools->pToolsPage->setServiceClient(options.client);
    if (built.upgrade)
        built.upgrade->pUpgradePage->setServiceClient(options.client);

    frame->setAttribute(Qt::WA_TranslucentBackground);
    bool anyTab = false;
    for (const TabPlace &place : kTabs) {
        qPageTemplate *tab = built.of(place.kind);
        if (!tab && options.standIns)
            tab = new StandInTab(tabName(place.nameIndex));
        if (tab) {
            frame->addTabPage(tab);
            anyTab = true;
        }
    }
    if (anyTab) {
        frame->refreshTabs();
        frame->focusPage(0);
    }

    if (link && options.monitor)
        link->startMonitor();
}

AppAssembly::~AppAssembly()
{
    tearDown();
}

void AppAssembly::tearDown()
{
    // The window leaves the device's listeners as it goes.
    delete frame;
    frame = nullptr;
    hooks = nullptr;
    // Built like the others but never a tab.
    delete built.internal;
    built = PageContainerSet();
    if (link)
        link->stopMonitor();
}
