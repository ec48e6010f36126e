/*
 * Shows the idle speed level and the cut-off type from two cached controller records and writes
 * each back when the user picks another. Entering the page requests both records, and the watch
 * callbacks check the matching buttons. Clicks run OnConfigureExt() or OnConfigureBus(), which
 * read the buttons back and send the record. There is no polling, so the display changes only with
 * a reply or a click.
 */
#include "qMotor.h"

#include "CmdTable.h"
#include "FailSafeRules.h"
#include "GlobalDataCache.h"
#include "RecordWrite.h"
#include "qResources.h"

namespace {
uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}
} // namespace

qMotor::qMotor(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Motor"), nullptr, QStringLiteral("Motor"));

    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qMotor::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qMotor::PageLeave);
    for (QRadioButton *b : idleButtons())
        connect(b, &QRadioButton::clicked, this, &qMotor::OnConfigureExt);
    connect(ui.rbNormalStart, &QRadioButton::clicked, this, &qMotor::OnConfigureBus);
    connect(ui.rbArmStart, &QRadioButton::clicked, this, &qMotor::OnConfigureBus);
    watch(uvo::cmd_idle_speed_ack, [this] { showIdleLevel(); });
    watch(uvo::cmd_receiver_ack, [this] { showCutOff(); });

    // The buttons lie invisible over the scale; the checked one shows the
    // mark of its level.
    if (const qResources *res = SingletonEx<qResources>::_instance) {
        for (QRadioButton *b : idleButtons())
            b->setStyleSheet(res->styleIdleSpeedRadio);
    }
    enableWhenArrived(uvo::cmd_idle_speed_ack, idleButtons());
    enableWhenArrived(uvo::cmd_receiver_ack, {ui.rbNormalStart, ui.rbArmStart});
}

qMotor::~qMotor() = default;

// The order is a contract: the position in this list is the index that idleButtonForLevel()
// returns and idleRecordToWrite() takes. Reordering the buttons would show and write the wrong
// level.
QList<QRadioButton *> qMotor::idleButtons() const
{
    return {ui.radioButtonL, ui.radioButtonLR, ui.radioButtonR, ui.radioButtonHR, ui.radioButtonH};
}

void qMotor::showIdleLevel()
{
    // A negative index means that no button fits the level, and the current choice is kept.
    // setChecked() does not emit clicked, so showing a reply never starts a write.
    const int index = advanced::idleButtonForLevel(cache().idleSpeed.nIdleLevel);
    if (index >= 0)
        idleButtons()[index]->setChecked(true);
}

void qMotor::showCutOff()
{
    switch (cache().receiver.nCutOffType) {
    case 0:
        ui.rbNormalStart->setChecked(true);
        break;
    case 1:
        ui.rbArmStart->setChecked(true);
        break;
    default:
        // An auto-exclusive button that is checked stays checked: the
        // display changes only where neither was.
        ui.rbArmStart->setChecked(false);
        ui.rbNormalStart->setChecked(false);
        break;
    }
}

void qMotor::OnConfigureExt()
{
    const auto buttons = idleButtons();
    // Finds the checked button's index: 2 if the third is checked, 5 (the list size) if none is.
    int index = 0;
    while (index < buttons.size() && !buttons[index]->isChecked())
        ++index;
    // The early return applies only once the record is in; before that the call goes on to
    // writeReceived() even with no level chosen.
    if (index == buttons.size() && idleSpeedReceived())
        return; // no level chosen: nothing to write
    uvo::writeReceived(devIo(), uvo::cmd_idle_speed_write,
                       advanced::idleRecordToWrite(cache().idleSpeed, index));
}

void qMotor::OnConfigureBus()
{
    // -1 stands for neither button checked, which is possible until a reply with type 0 or 1 or a
    // click has set one.
    const int cutOff = ui.rbArmStart->isChecked() ? 1 : ui.rbNormalStart->isChecked() ? 0 : -1;
    uvo::writeReceived(devIo(), uvo::cmd_receiver_write,
                       advanced::receiverRecordToWrite(cache().receiver, cutOff));
}

void qMotor::ResetParameters() {}

void qMotor::doResetParameters() {}

void qMotor::PageEnter()
{
    sendRead(uvo::cmd_idle_speed_read);
    sendRead(uvo::cmd_receiver_read);
}

void qMotor::PageLeave() {}
