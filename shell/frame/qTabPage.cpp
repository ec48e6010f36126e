#include "qTabPage.h"

#include "qResources.h"

qTabPage::qTabPage(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    szName = tr("Default");
    lpIcon = nullptr;
    bUpdatePending = false;
    connect(this, &qTabPage::devValueChanged, this, &qTabPage::onUpdate);
    setFocusPolicy(Qt::NoFocus);
}

qTabPage::~qTabPage() = default;

const QString &qTabPage::szPageName() const
{
    return szName;
}

QString *qTabPage::szPageIcon() const
{
    return lpIcon;
}

void qTabPage::doLoadParameters() {}
void qTabPage::doResetParameters() {}
void qTabPage::doUpdateGUI() {}

bool qTabPage::doCopyParameters(uvo::cmd_header *)
{
    return false;
}

void qTabPage::doEnterPage() {}
void qTabPage::doLeavePage() {}

void qTabPage::fireNotify(const uvo::DevNotify &notify)
{
    if (notify.type != uvo::DEV_NOTIFY_FRAME || !notify.header)
        return;
    // Every frame is offered, also while a refresh runs, so that no reply
    // the record store has taken goes unnoticed.
    if (!doCopyParameters(const_cast<uvo::cmd_header *>(notify.header)))
        return;
    // A refresh is already on the stack (for example one that shows a modal
    // box): the data waits for the next frame instead of nesting.
    if (bUpdatePending)
        return;
    bUpdatePending = true;
    emit devValueChanged();
}

void qTabPage::onUpdate()
{
    doUpdateGUI();
    bUpdatePending = false;
}

void qTabPage::setWidgetViewStyle(QObject *object, WidgetEditStyle style)
{
    QWidget *widget = qobject_cast<QWidget *>(object);
    const qResources *res = qResources::_instance;
    if (!widget || !res)
        return;
    QString sheet;
    switch (style) {
    case EditDiffers:
        sheet = res->styleEditDiffers;
        break;
    case EditSame:
        sheet = res->styleEditSame;
        break;
    case EditDefault:
        sheet = res->styleEditDefault;
        break;
    default:
        return;
    }
    // Pages mark their boxes on every polled reply; setting a style sheet
    // re-polishes the widget even when it is the same one, which costs more
    // than everything else a reply does.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

void qTabPage::sendRead(uint16_t id)
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(id);
}
