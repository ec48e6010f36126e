// Controller error codes: the blinking status-bar button and the message
// window with the code's help text.

#include "qMainFrame.h"

#include "qMessageWin.h"
#include "qResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>

// Each call swaps the two warning pictures and shows the button, so the blink runs at the pace of
// the callers. The phase is a function static and survives while the button is hidden.
void qMainFrame::blinkErrorButton()
{
    static bool bFlags = false;
    if (bFlags) {
        btnError->setIcon(QIcon(QStringLiteral(":/res/warning_2.png")));
        btnError->show();
        bFlags = false;
    } else {
        btnError->setIcon(QIcon(QStringLiteral(":/res/warning.png")));
        btnError->show();
        bFlags = true;
    }
}

int qMainFrame::getErrorMessageContent(int code, QString &title, QString &text)
{
    // Code 12 reads errorcode/12.txt in the window's language: the first line becomes the title,
    // the rest the body. Without such a file the result is -1, and the caller shows the bare
    // number instead.
    const QString path = localisedDocFile(szLanguage, QStringLiteral("errorcode/%1.txt").arg(code));
    if (path.isEmpty())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QTextStream in(&file);
    title = in.readLine();
    text = in.readAll();
    file.close();
    return 0;
}

void qMainFrame::onShowErrorMessage(int errorCode)
{
    // Zero hides the window but leaves nLastErrorCode alone. Reports of 5, 0, 5 open it once; a
    // different code, or a newly opened link, which resets the field, lets 5 open it again.
    if (errorCode == 0) {
        pMessageWin->hide();
        return;
    }
    if (errorCode == nLastErrorCode)
        return;
    nLastErrorCode = errorCode;
    QString title;
    QString text;
    if (getErrorMessageContent(errorCode, title, text) == 0) {
        pMessageWin->ui.label_title->setText(title);
        pMessageWin->ui.textBrowser_Info->clear();
        // Rich text when it looks like it, so that it may carry links.
        if (Qt::mightBeRichText(text))
            pMessageWin->ui.textBrowser_Info->setHtml(text);
        else
            pMessageWin->ui.textBrowser_Info->setPlainText(text);
    } else {
        pMessageWin->ui.label_title->setText(tr("Error[%1]").arg(errorCode, 0, 10));
        pMessageWin->ui.textBrowser_Info->clear();
        pMessageWin->ui.textBrowser_Info->setPlainText(tr("None"));
    }
    if (!pMessageWin->isVisible())
        pMessageWin->show();
}

void qMainFrame::onErrorButtonClicked()
{
    pMessageWin->show();
}
