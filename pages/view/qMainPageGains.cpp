// The gain group of the View page: six gain boxes and their knob combos,
// filled from the basic-gain and attitude-gain records, marked red while they
// differ from the controller's copy, and written back on Enter or a knob
// choice; and the online-help link.

#include "qMainPage.h"

#include "BasicLogic.h"
#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "RecordWrite.h"
#include "ViewLogic.h"
#include "qAppModel.h"

#include <QTextDocument>

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

// The View page's combos list "INH", "X1", "X2" in knob order; an index
// without an item (a knob field of 3 selects nothing) goes back as 3.
int knobOf(const QComboBox *combo)
{
    return combo->currentIndex() & 3;
}

// A box that follows the controller takes its value. The poll brings the
// same value ten times a second, and a spin box redraws on every setValue.
void follow(QoxSpinBox *box, int value)
{
    if (box->value() != value)
        box->setValue(value);
}

} // namespace

void qMainPage::OnUpdate(const qox::tagHighFreqKnob &record)
{
    ui.CB_HighFreqFB->setCurrentIndex(basic::knobField(record.nKnob, 0));
    ui.CB_HighFreqLR->setCurrentIndex(basic::knobField(record.nKnob, 2));
    ui.CB_HighFreqV->setCurrentIndex(basic::knobField(record.nKnob, 4));
    bHfAdjustable = basic::knobAdjustAllowed(record.nKnob);
    // A locked record's boxes cannot be edited: they show the controller's
    // values, so that a commit in the other record does not carry a value
    // typed before the lock back into this one.
    if (!bHfAdjustable)
        bLoadPitchGain = bLoadRollGain = bLoadVerticalGain = true;
    updateWriteControls();
    if (bLoadPitchGain)
        follow(ui.Pitch_Gain, record.nPitchGain);
    if (bLoadRollGain)
        follow(ui.Roll_Gain, record.nRollGain);
    if (bLoadVerticalGain)
        follow(ui.Vertical_Gain, record.nVerticalGain);
    CompareWithMemory();
}

void qMainPage::OnUpdate(const qox::tagFBL &record)
{
    ui.CBB_AileFB->setCurrentIndex(basic::knobField(record.nKnob, 2));
    ui.CBB_ElevFF->setCurrentIndex(basic::knobField(record.nKnob, 4));
    ui.CBB_ElevFB->setCurrentIndex(basic::knobField(record.nKnob, 6));
    bFblAdjustable = basic::knobAdjustAllowed(record.nKnob);
    if (!bFblAdjustable)
        bLoadAileFB = bLoadElevFF = bLoadElevFB = true;
    updateWriteControls();
    if (bLoadAileFB)
        follow(ui.SB_AileFB, record.nRollGain);
    if (bLoadElevFF)
        follow(ui.SB_ElevFF, record.nYawGain);
    if (bLoadElevFB)
        follow(ui.SB_ElevFB, record.nPitchGain);
    CompareWithMemory();
}

void qMainPage::updateWriteControls()
{
    // A box or combo writes its whole record: it stays disabled until that
    // record has come on this port opening (nothing to start from before),
    // and while the controller does not allow remote adjusting (bit 15).
    const bool basicOn = fblReceived() && bFblAdjustable;
    for (QWidget *x : {static_cast<QWidget *>(ui.SB_AileFB), static_cast<QWidget *>(ui.SB_ElevFF),
                       static_cast<QWidget *>(ui.SB_ElevFB), static_cast<QWidget *>(ui.CBB_AileFB),
                       static_cast<QWidget *>(ui.CBB_ElevFF), static_cast<QWidget *>(ui.CBB_ElevFB)})
        x->setEnabled(basicOn);
    const bool hfOn = hfKnobReceived() && bHfAdjustable;
    for (QWidget *x : {static_cast<QWidget *>(ui.Pitch_Gain), static_cast<QWidget *>(ui.Roll_Gain),
                       static_cast<QWidget *>(ui.Vertical_Gain), static_cast<QWidget *>(ui.CB_HighFreqFB),
                       static_cast<QWidget *>(ui.CB_HighFreqLR), static_cast<QWidget *>(ui.CB_HighFreqV)})
        x->setEnabled(hfOn);
}

// A new port opening starts from the controller's values again: what was
// typed without Enter is dropped, and nothing is written before the new
// controller's records have come.
void qMainPage::onLinkChanged(bool connected)
{
    if (connected)
        setAllFollowFlags();
}

void qMainPage::onLinkLost()
{
    updateWriteControls();
    CompareWithMemory();
    clearLiveValues();
    setAllFollowFlags();
}

void qMainPage::setAllFollowFlags()
{
    bLoadPitchGain = bLoadRollGain = bLoadVerticalGain = true;
    bLoadAileFB = bLoadElevFF = bLoadElevFB = true;
}

bool qMainPage::followFlag(const char *boxName) const
{
    const QByteArray n(boxName);
    if (n == "Pitch_Gain") return bLoadPitchGain;
    if (n == "Roll_Gain") return bLoadRollGain;
    if (n == "Vertical_Gain") return bLoadVerticalGain;
    if (n == "SB_AileFB") return bLoadAileFB;
    if (n == "SB_ElevFF") return bLoadElevFF;
    if (n == "SB_ElevFB") return bLoadElevFB;
    return false;
}

void qMainPage::CompareWithMemory()
{
    const uvo::GlobalDataCache &c = cache();
    bool allEqual = true;
    auto mark = [&](bool equal, QWidget *box) {
        SetWidgetFont(equal, box);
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

void qMainPage::PitchGainManualInput() { bLoadPitchGain = false; }
void qMainPage::RollGainManualInput() { bLoadRollGain = false; }
void qMainPage::VerticalGainManualInput() { bLoadVerticalGain = false; }
void qMainPage::AileFBManualInput() { bLoadAileFB = false; }
void qMainPage::ElevFFManualInput() { bLoadElevFF = false; }
void qMainPage::ElevFBManualInput() { bLoadElevFB = false; }

qox::tagFBL qMainPage::fblToWrite() const
{
    return basic::fblToWrite(cache().fbl, knobOf(ui.CBB_AileFB), knobOf(ui.CBB_ElevFF), knobOf(ui.CBB_ElevFB),
                             ui.SB_AileFB->value(), ui.SB_ElevFF->value(), ui.SB_ElevFB->value());
}

qox::tagHighFreqKnob qMainPage::hfKnobToWrite() const
{
    return basic::hfKnobToWrite(cache().highFreqKnob, knobOf(ui.CB_HighFreqFB), knobOf(ui.CB_HighFreqLR),
                                knobOf(ui.CB_HighFreqV), ui.Pitch_Gain->value(), ui.Roll_Gain->value(),
                                ui.Vertical_Gain->value());
}

void qMainPage::WriteJIT()
{
    bLoadPitchGain = bLoadRollGain = bLoadVerticalGain = true;
    uvo::writeReceived(devIo(), uvo::cmd_hfknob_write, hfKnobToWrite());
}

void qMainPage::WriteFBLParameters()
{
    bLoadAileFB = bLoadElevFF = bLoadElevFB = true;
    uvo::writeReceived(devIo(), uvo::cmd_fbl_write, fblToWrite());
}

void qMainPage::WriteGain()
{
    WriteJIT();
    WriteFBLParameters();
}

void qMainPage::WriteJIT(int)
{
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (!combo)
        return;
    int shift = -1;
    if (combo == ui.CB_HighFreqFB)
        shift = 0;
    else if (combo == ui.CB_HighFreqLR)
        shift = 2;
    else if (combo == ui.CB_HighFreqV)
        shift = 4;
    if (shift >= 0 && knobOf(combo) == basic::knobField(cache().highFreqKnob.nKnob, shift))
        return;
    WriteGain();
}

void qMainPage::WriteFBLParameters(int)
{
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (!combo)
        return;
    int shift = -1;
    if (combo == ui.CBB_AileFB)
        shift = 2;
    else if (combo == ui.CBB_ElevFF)
        shift = 4;
    else if (combo == ui.CBB_ElevFB)
        shift = 6;
    if (shift >= 0 && knobOf(combo) == basic::knobField(cache().fbl.nKnob, shift))
        return;
    WriteGain();
}

void qMainPage::onGetAddressResult(int code)
{
    if (code != 0)
        return;
    qAppModel *model = Singleton<qAppModel>::_instance;
    const QString address = model ? model->valueAt("online_help_main_url") : QString();
    const QString link = view::onlineHelpLink(address, tr("OnLine Help"));
    if (link.isEmpty()) {
        ui.label_onlinehelp->hide();
        return;
    }
    ui.label_onlinehelp->setText(link);
    ui.label_onlinehelp->setToolTip(Qt::convertFromPlainText(address, Qt::WhiteSpaceNormal));
    ui.label_onlinehelp->show();
}
