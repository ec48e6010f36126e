#pragma once

// The page containers: each builds its pages, holds them as sub-pages with a
// button strip and a help pane, and hands entering and leaving on to the
// sub-page in view. Containers are not device listeners; their pages are.

#include "qPageTemplate.h"

class qAircraft;
class qMounting;
class qTxCali;
class qGain_kelu;
class qMotor;
class qFailSafe;
class qIOC;
class qGimbal;
class qVoltage;
class qMainPage;
class qToolsPage;
class qInfoPage;
class qUpgradePage;
class qInternalPage;

// Multi-page containers keep the sub-page in view across tab changes.
class qBasicPageBase : public qPageTemplate {
    Q_OBJECT
public:
    qBasicPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qBasicPageBase() override;
    void doEnterPage() override;
    void doLeavePage() override;
    void doLoadParameters() override;
    void doResetParameters() override;

    qAircraft *pAircraft = nullptr;
    qMounting *pMounting = nullptr;
    qTxCali *pTxCali = nullptr;
    qGain_kelu *pGain = nullptr;

public slots:
    void slotAddPage(int);
    void slotDelPage(int index);
    void slot_showNextPage();
    void slot_showPreviousPage();
    void slot_showFirstPage();
};

class qAdvancedPageBase : public qPageTemplate {
    Q_OBJECT
public:
    qAdvancedPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qAdvancedPageBase() override;
    void doEnterPage() override;
    void doLeavePage() override;

    qMotor *pMotor = nullptr;
    qFailSafe *pFailSafe = nullptr;
    qIOC *pIOC = nullptr;
    qGimbal *pGimbal = nullptr;
    qVoltage *pVoltage = nullptr;
};

// Single-page containers re-enter their page from scratch on every entry.
class qSinglePageBase : public qPageTemplate {
    Q_OBJECT
public:
    using qPageTemplate::qPageTemplate;
    void doEnterPage() override;
    void doLeavePage() override;
};

class qMainPageBase : public qSinglePageBase {
    Q_OBJECT
public:
    qMainPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qMainPageBase() override;
    void doLoadParameters() override;
    void doResetParameters() override;
    qMainPage *pMainPage = nullptr;
};

class qToolsPageBase : public qSinglePageBase {
    Q_OBJECT
public:
    qToolsPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qToolsPageBase() override;
    qToolsPage *pToolsPage = nullptr;
};

class qInfoPageBase : public qSinglePageBase {
    Q_OBJECT
public:
    qInfoPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qInfoPageBase() override;
    void doLoadParameters() override;
    qInfoPage *pInfoPage = nullptr;
    qHtmlHelper *pHelper = nullptr;
};

class qUpgradePageBase : public qSinglePageBase {
    Q_OBJECT
public:
    qUpgradePageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qUpgradePageBase() override;
    qUpgradePage *pUpgradePage = nullptr;
    qHtmlHelper *pHelper = nullptr;
};

class qInternalPageBase : public qSinglePageBase {
    Q_OBJECT
public:
    qInternalPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qInternalPageBase() override;
    void doLoadParameters() override;
    qInternalPage *pInternalPage = nullptr;
};

// The program's page containers by kind.
enum class PageContainer { View, Basic, Advanced, Tools, Upgrade, Info, Internal };
using PageContainerKinds = QList<PageContainer>;
// Every kind: the window's six tabs in the window's order, then the internal
// page's container, which is never a tab.
PageContainerKinds allPageContainers();

// The page containers of the program, built as the program builds them and
// in that order; the window takes the tabs, the internal page's container is
// never one. Whoever builds them owns them (all() lists the ones built).
struct PageContainerSet {
    qBasicPageBase *basic = nullptr;
    qMainPageBase *view = nullptr;
    qAdvancedPageBase *advanced = nullptr;
    qInfoPageBase *info = nullptr;
    qToolsPageBase *tools = nullptr;
    qUpgradePageBase *upgrade = nullptr;
    qInternalPageBase *internal = nullptr;

    QList<qPageTemplate *> all() const
    {
        QList<qPageTemplate *> out;
        for (qPageTemplate *c : {static_cast<qPageTemplate *>(basic), static_cast<qPageTemplate *>(view),
                                 static_cast<qPageTemplate *>(advanced), static_cast<qPageTemplate *>(info),
                                 static_cast<qPageTemplate *>(tools), static_cast<qPageTemplate *>(upgrade),
                                 static_cast<qPageTemplate *>(internal)}) {
            if (c)
                out << c;
        }
        return out;
    }
    // The container of that kind; null when it was not built.
    qPageTemplate *of(PageContainer kind) const;
};
// Builds the containers of the kinds named (the others stay null).
PageContainerSet buildPageContainers(const PageContainerKinds &kinds = allPageContainers());
