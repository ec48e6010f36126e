// The gain group of the View page: six gain boxes and their knob combos,
// filled from the basic-gain and attitude-gain records, marked red while they
// differ from the controller's copy, and written back on Enter or a knob
// choice; and the online-help link.

#include "WebLink.h"
#include "qMainPage.h"

#include "GlobalDataCache.h"
#include "ViewRules.h"
#include "qAppModel.h"

#include <QTextDocument>

namespace {

const uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

void qMainPage::OnUpdate(const qox::tagHighFreqKnob &record)
{
    gainBoxes.show(record);
    updateWriteControls();
    CompareWithMemory();
}

void qMainPage::OnUpdate(const qox::tagFBL &record)
{
    gainBoxes.show(record);
    updateWriteControls();
    CompareWithMemory();
}

void qMainPage::updateWriteControls()
{
    // A box or combo writes its whole record: it stays disabled until that
    // record has come on this port opening (nothing to start from before),
    // and while the controller does not allow remote adjusting (bit 15).
    gainBoxes.enableWriting();
}

// A new port opening starts from the controller's values again: what was
// typed without Enter is dropped, and nothing is written before the new
// controller's records have come.
void qMainPage::onLinkChanged(bool connected)
{
    if (connected)
        gainBoxes.rules.followAll();
}

void qMainPage::onLinkLost()
{
    updateWriteControls();
    CompareWithMemory();
    clearLiveValues();
    gainBoxes.rules.followAll();
}

void qMainPage::CompareWithMemory()
{
    const uvo::GlobalDataCache &c = cache();
    bool allEqual = true;
    auto mark = [&](bool equal, QWidget *box) {
        GainBoxes::mark(box, equal);
        allEqual = allEqual && equal;
    };
    // A record not received on this port opening has nothing to differ
    // from (the cache may hold zeros or another controller's values), and
    // its boxes cannot be written: they are not marked.
    const bool hfUnknown = !hfKnobReceived();
    const bool fblUnknown = !fblReceived();
    mark(hfUnknown || ui.Pitch_Gain->value() == c.highFreqKnob.nPitchGain, ui.Pitch_Gain);
    mark(hfUnknown || ui.Roll_Gain->value() == c.highFreqKnob.nRollGain, ui.Roll_Gain);
    mark(hfUnknown || ui.Vertical_Gain->value() == c.highFreqKnob.nVerticalGain, ui.Vertical_Gain);
    mark(fblUnknown || ui.SB_AileFB->value() == c.fbl.nRollGain, ui.SB_AileFB);
    mark(fblUnknown || ui.SB_ElevFF->value() == c.fbl.nYawGain, ui.SB_ElevFF);
    mark(fblUnknown || ui.SB_ElevFB->value() == c.fbl.nPitchGain, ui.SB_ElevFB);
    ui.label_tip->setVisible(!allEqual);
}

void qMainPage::onQoxSpinBoxValueChanged(int)
{
    CompareWithMemory();
}

void qMainPage::PitchGainManualInput() { gainBoxes.rules.typed(gains::AttitudePitch); }
void qMainPage::RollGainManualInput() { gainBoxes.rules.typed(gains::AttitudeRoll); }
void qMainPage::VerticalGainManualInput() { gainBoxes.rules.typed(gains::Vertical); }
void qMainPage::AileFBManualInput() { gainBoxes.rules.typed(gains::BasicRoll); }
void qMainPage::ElevFFManualInput() { gainBoxes.rules.typed(gains::BasicYaw); }
void qMainPage::ElevFBManualInput() { gainBoxes.rules.typed(gains::BasicPitch); }

qox::tagFBL qMainPage::fblToWrite() const
{
    return gainBoxes.fblToWrite();
}

qox::tagHighFreqKnob qMainPage::hfKnobToWrite() const
{
    return gainBoxes.hfKnobToWrite();
}

void qMainPage::WriteJIT()
{
    gainBoxes.write(gains::Record::Attitude, devIo());
}

void qMainPage::WriteFBLParameters()
{
    gainBoxes.write(gains::Record::Basic, devIo());
}

void qMainPage::WriteGain()
{
    for (gains::Record record : gains::kCommitOrder) {
        if (record == gains::Record::Attitude)
            WriteJIT();
        else
            WriteFBLParameters();
    }
}

void qMainPage::WriteJIT(int)
{
    if (gainBoxes.knobChoiceWrites(sender(), gains::Record::Attitude))
        WriteGain();
}

void qMainPage::WriteFBLParameters(int)
{
    if (gainBoxes.knobChoiceWrites(sender(), gains::Record::Basic))
        WriteGain();
}

void qMainPage::onGetAddressResult(int code)
{
    if (code != 0)
        return;
    qAppModel *model = Singleton<qAppModel>::_instance;
    const QString address = model ? model->valueAt("online_help_main_url") : QString();
    const QString link = weblink::webAnchor(address, tr("OnLine Help"));
    if (link.isEmpty()) {
        ui.label_onlinehelp->hide();
        return;
    }
    ui.label_onlinehelp->setText(link);
    ui.label_onlinehelp->setToolTip(Qt::convertFromPlainText(address, Qt::WhiteSpaceNormal));
    ui.label_onlinehelp->show();
}
