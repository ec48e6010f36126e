/*
 * Implements the login, software update and newsletter dialogs. The login flags are shared under
 * statusMutex, while the remembered profile and the newsletter version are read from settings each
 * time they are needed. Closing a mandatory update dialog quits the program through the main
 * frame.
 */
#include "OnlineDialogs.h"

#include "AppGlobals.h"
#include "GlobalCfg.h"
#include "qMainFrame.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

qLogin::qLogin(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Login"));
}

int qLogin::showLoginDlg()
{
    {
        QMutexLocker lock(&statusMutex);
        bAutoLogin = false;
    }
    return exec();
}

void qLogin::doAutoLogin(int)
{
    const auto settings = openUserSettings();
    // Both are needed: "remember" equal to 1 and a non-empty address; otherwise the dialog is
    // requested.
    const bool remembered = settings->value(QStringLiteral("remember")).toInt() == 1
        && !settings->value(QStringLiteral("emailAddress")).toString().isEmpty();
    if (!remembered) {
        emit signal_showLoginDlg();
        return;
    }
    QMutexLocker lock(&statusMutex);
    bAutoLogin = true;
}

bool qLogin::isLoginOK()
{
    QMutexLocker lock(&statusMutex);
    return bLoginOK;
}

qSoftwareUpdater::qSoftwareUpdater(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Software update"));
}

void qSoftwareUpdater::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (bMustUpdate && g_pMainFrame)
        g_pMainFrame->quitApp(0);
}

newsletter::newsletter(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Newsletter"));
    auto *layout = new QVBoxLayout(this);
    browser = new QTextBrowser(this);
    browser->setOpenExternalLinks(true);
    btnRefresh = new QPushButton(tr("Refresh"), this);
    btnRefresh->setEnabled(false);
    layout->addWidget(browser);
    layout->addWidget(btnRefresh);
    resize(600, 480);
}

void newsletter::setUrl(const QString &url)
{
    szUrl = url;
    // Escaping keeps quotes and ampersands in the address from breaking the markup: a&b is written
    // as a&amp;b. One arg() call fills both places.
    browser->setHtml(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
}

void newsletter::refreshCtrlStatus()
{
    btnRefresh->setEnabled(true);
}

int newsletter::getConfig()
{
    return openAppConfig()->value(QStringLiteral("news_version"), QStringLiteral("0")).toInt();
}

void newsletter::saveConfig(int version)
{
    openAppConfig()->setValue(QStringLiteral("news_version"), version);
}

void newsletter::showText(const QString &text)
{
    btnRefresh->setEnabled(true);
    browser->setHtml(text);
}
