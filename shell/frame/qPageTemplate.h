#pragma once

// The base of every page and page container: an optional strip of sub-page
// buttons on top, then a row with the help pane and the page area; the page
// tick (500 ms, only between doEnterPage and doLeavePage); help documents and
// tool tips; the red/black marking of edit widgets and the spin-box hooks.
//
// Page ids: 0-13 sub-pages of a multi-page container, 16/18/20/24/26/28
// single pages (full-size skin), 17/19/21/23/25/27 containers.

#include "qTabPage.h"
#include "qTabStrip.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QUrl>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class qImageButton;
class AppFrame;
class qPageButton;

class qPageTemplate : public qTabPage {
    Q_OBJECT
public:
    // (parent, help width (0: no help pane), help side (0: left of the page
    // area), page id)
    qPageTemplate(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qPageTemplate() override;

    void doSaveParameters() override;
    void doLoadParameters() override;
    void doResetParameters() override;
    void doUpdateGUI() override;
    bool doCopyParameters(uvo::cmd_header *header) override;
    void doEnterPage() override;
    void doLeavePage() override;

    // The main window the page asks for tips, tabs, the login and the
    // parameter load: the one handed over, else the one that holds the page.
    AppFrame *frame() const;
    // For a page the program builds before it hosts it, or hosts elsewhere.
    virtual void setFrame(AppFrame *window);

    // Name on the page's button, its icon (three paths, owned elsewhere) and
    // its help item (the name when empty).
    void setPageProperities(QString name, QString *icon, QString helpItem);
    // Black when equal, red otherwise.
    void SetWidgetFont(bool equal, QWidget *widget);
    // Connects every QoxSpinBox / QoxDoubleSpinBox of the page to the hooks.
    void registerQoxSpinBoxCtrl();

    void refreshTabs();
    QString helpItemUrl(const QString &item) const;
    QString getToolTipText(const QString &item) const;
    void _printUnloadablePages() const;

    int pageId() const { return nPageId; }
    int currentPage() const { return nCurPage; }
    int pageCount() const { return int(pages.size()); }
    qPageTemplate *page(int index) const { return pages.value(index); }
    qPageButton *pageButton(int index) const { return tabStrip ? tabStrip->tabButton(index) : nullptr; }
    QWidget *pageArea() const { return pageCur; }
    QWidget *subPageStrip() const { return subTabBar; }
    QWidget *buttonStrip() const { return tabStrip; }
    QTextBrowser *helpView() const { return lpHelpView; }
    bool isTicking() const { return tickTimer.isActive(); }
    QTimer *pageTickTimer() { return &tickTimer; }
    int tabsPerView() const { return tabStrip ? tabStrip->tabsPerView() : 0; }
    int tabView() const { return tabStrip ? tabStrip->tabView() : 0; }
    int lastTabView() const { return tabStrip ? tabStrip->lastTabView() : 0; }
    qImageButton *scrollUpButton() const { return btnScrollUp; }
    qImageButton *scrollDownButton() const { return btnScrollDown; }
    // Only a page with a sub-page strip has them.
    QParallelAnimationGroup &scrollAnimations() { return tabStrip->scrollAnimations(); }

    // The help item last shown by any page (one for the whole program).
    static QString shownHelpItem();
    static void resetShownHelpItem();

signals:
    void signal_PageTick();
    void signal_EnterSubPage();
    void signal_LeaveSubPage();
    void signal_AddPage(int);
    void signal_DelPage(int);
    void showNextPage();
    void showPreviousPage();
    void showFirstPage();

public slots:
    void scrollPageUp();
    void scrollPageDown();
    void scrollFinished();
    void focusPage(int index);
    void showPage(int index);
    void addTabPage(qPageTemplate *page, int index);
    void addTabPage(qPageTemplate *page);
    void removePage(int index);
    void showToolTip(QString item);
    void showHtmlHelp(QString item);
    virtual void onQoxSpinBoxValueChanged(int value);
    virtual void onQoxDoubleSpinBoxValueChanged(double value);
    void onOpenUrl(QUrl url);

private:
    void setHelpViewProperties(int helpWidth, int helpSide);
    void createPages();

protected:
    // For a page with a form of its own and no sub-pages: the template's
    // strip, border and page area stay hidden so that they do not paint the
    // skin through the form, and the page asks for the size of a page area.
    // Call it right after setupUi: it also turns the form's point sizes into
    // pixels (KelumFonts).
    void setupAsLeafPage();
    QSize sizeHint() const override;
    // The page sits behind another page or tab of a window on screen: what
    // changes ten times a second need not be drawn until it is shown again.
    bool outOfSight() const;

    qImageButton *btnScrollUp = nullptr;
    qImageButton *btnScrollDown = nullptr;
    // Built with the sub-page strip; null on a page without one.
    qTabStrip *tabStrip = nullptr;
    QList<qPageTemplate *> pages;
    int nCurPage = -1;
    QRect pageRect;
    int nHelpWidth = 0;
    int nPageId = 0;
    QWidget *pageCur = nullptr;
    bool bLeafPage = false;
    AppFrame *pFrame = nullptr;
    QTimer tickTimer;
    QVBoxLayout *layoutMain = nullptr;
    QGridLayout *layoutTop = nullptr;
    QWidget *subTabBar = nullptr;
    QWidget *topBorder = nullptr;
    QHBoxLayout *layoutContent = nullptr;
};
