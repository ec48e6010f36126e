#pragma once

// The protocol every page follows: a widget that is also a device listener.
// A received frame the page accepts leads to exactly one refresh of its
// widgets, never to a nested one.

#include "DevIo.h"

#include <QString>
#include <QWidget>

class QTextBrowser;
class qHtmlHelper;

namespace uvo {
struct cmd_header;
}

class qTabPage : public QWidget, public uvo::DevListener {
    Q_OBJECT
public:
    // The look of an edit widget compared with the device's copy.
    enum WidgetEditStyle {
        EditDiffers = 0, // red
        EditSame = 1,    // black
        EditDefault = 2, // black, unused by the pages
    };

    explicit qTabPage(QWidget *parent);
    ~qTabPage() override;

    virtual const QString &szPageName() const;
    virtual QString *szPageIcon() const;
    virtual void doSaveParameters() = 0;
    virtual void doLoadParameters();
    virtual void doResetParameters();
    // Fills the widgets of every record whose new-data flag is set.
    virtual void doUpdateGUI();
    // Looks at every received frame; true while this page has data it has
    // not shown yet.
    virtual bool doCopyParameters(uvo::cmd_header *header);
    virtual void doEnterPage();
    virtual void doLeavePage();

    // The one notification entry of all pages (not to be overridden).
    void fireNotify(const uvo::DevNotify &notify) override;

    static void setWidgetViewStyle(QObject *object, WidgetEditStyle style);

    bool updatePending() const { return bUpdatePending; }

signals:
    void devValueChanged();

private slots:
    void onUpdate();

protected:
    // Sends the plain read request of a record, when a device is set.
    void sendRead(uint16_t id);

    QString szName;
    QString *lpIcon = nullptr;
    bool bUpdatePending = false;
    QTextBrowser *lpHelpView = nullptr;
    QString szHelpRoot;
    QString szLanguage;
    qHtmlHelper *lpHelper = nullptr;
};
