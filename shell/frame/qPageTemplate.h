#pragma once

// The base of every page and page container: an optional strip of sub-page
// buttons on top, then a row with the help pane and the page area; the page
// tick (500 ms, only between doEnterPage and doLeavePage); help documents and
// tool tips; the red/black marking of edit widgets and the spin-box hooks.
//
// Page ids: 0-13 sub-pages of a multi-page container, 16/18/20/24/26/28
// single pages (full-size skin), 17/19/21/23/25/27 containers.
//
// A page names the controller records it shows, once, in its constructor
// (watch, enableWhenArrived, ...): the template then answers
// doCopyParameters from them, shows each changed record from doUpdateGUI,
// and enables the page's write controls while their record has arrived on
// this port opening (RecordWatch.h holds that bookkeeping).

#include "qTabPage.h"
#include "qTabStrip.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class qImageButton;
class AppFrame;
class qPageButton;

namespace uvo {
class RecordWatch;
}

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
    // Shows every watched record that changed since it was last shown.
    void doUpdateGUI() override;
    // True while a watched record has changed since it was last shown.
    bool doCopyParameters(uvo::cmd_header *header) override;
    void doEnterPage() override;
    void doLeavePage() override;

    // The record has arrived since the port opened: only then does a page
    // write it, starting from the cached copy.
    bool recordReceived(uint16_t replyId) const;
    // The records the page names with the binding below, in the order named.
    QList<quint16> namedRecords() const;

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
    // Made by the first record a page names.
    uvo::RecordWatch &recordWatch();
    uvo::RecordWatch *pRecordWatch = nullptr;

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

    // The records the page shows. 'show' runs from doUpdateGUI after a reply
    // of the record came, once however many came; without one, the page
    // takes the change itself (takeChange).
    void watch(uint16_t replyId, std::function<void()> show = {});
    // 'note' runs as each reply of the record is taken in, with its result
    // byte.
    void noteReplies(uint16_t replyId, std::function<void(uint8_t result)> note);
    // The widgets that write the record: enabled while it has arrived on
    // this port opening, disabled until then and from the port's closing.
    void enableWhenArrived(uint16_t replyId, const QList<QWidget *> &writeControls);
    template <class W>
    void enableWhenArrived(uint16_t replyId, const QList<W *> &writeControls)
    {
        enableWhenArrived(replyId, QList<QWidget *>(writeControls.begin(), writeControls.end()));
    }
    // 'follow' runs when the record first arrives on a port opening and when
    // the port closes.
    void followArrival(uint16_t replyId, std::function<void()> follow);
    void whenLinkLost(std::function<void()> lost);
    void whenLinkLost(std::function<void(const QList<quint16> &arrivedBefore)> lost);
    // Clears the record's change; true when there was one to show.
    bool takeChange(uint16_t replyId);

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
