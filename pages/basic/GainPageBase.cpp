/*
 * Common logic of the gain pages, working on widgets that the concrete page hands to
 * setupGainPage(). Three records are involved: basic gains and attitude gains, both shown and
 * written through gainBoxes, and the autopilot record, handled here directly. Replies go from the
 * cache through the OnUpdate() overloads into the boxes, and CompareWithMemory() then marks the
 * boxes that differ from the cache. Edits go out through WriteGain() or WriteGPS(). Typed values
 * are dropped when the port opens or the link is lost, so they cannot reach another controller.
 */
#include "GainPageBase.h"

#include "BasicRules.h"
#include "CmdTable.h"
#include "GainEdit.h"
#include "GlobalDataCache.h"
#include "QoxSpinBox.h"
#include "RecordWrite.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

} // namespace

// Nothing is connected yet: w is filled only by setupGainPage(), which has to run once the
// concrete page has created its widgets.
GainPageBase::GainPageBase(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
}

GainPageBase::~GainPageBase() = default;

void GainPageBase::setupGainPage(const Widgets &widgets)
{
    // Must come first, because the attach and connect calls below take their widgets from w.
    w = widgets;
    gainBoxes.attach(
        w, [this](int index) { return knobValueForIndex(index); },
        [this](int value) { return indexForKnobValue(value); });
    setupAsLeafPage();
    connect(w.pB_Basic, &QPushButton::clicked, this, &GainPageBase::ChangeTabPage);
    connect(w.pB_Advance, &QPushButton::clicked, this, &GainPageBase::ChangeTabPage);
    connect(this, &qPageTemplate::signal_PageTick, this, &GainPageBase::OnPageTick);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &GainPageBase::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &GainPageBase::PageLeave);
    for (QComboBox *c : {w.CBB_AileFB, w.CBB_ElevFB, w.CBB_ElevFF})
        connect(c, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&GainPageBase::WriteFBLParameters));
    // manualModify only tells the rules which gain was typed; the write follows from the separate
    // edited signal connected below.
    connect(w.SB_AileFB, &QoxSpinBox::manualModify, this, &GainPageBase::AileFBManualInput);
    connect(w.SB_ElevFB, &QoxSpinBox::manualModify, this, &GainPageBase::ElevFBManualInput);
    connect(w.SB_ElevFF, &QoxSpinBox::manualModify, this, &GainPageBase::ElevFFManualInput);
    connect(w.Vertical_Gain, &QoxSpinBox::manualModify, this, &GainPageBase::VerticalGainManualInput);
    connect(w.Pitch_Gain, &QoxSpinBox::manualModify, this, &GainPageBase::PitchGainManualInput);
    connect(w.Roll_Gain, &QoxSpinBox::manualModify, this, &GainPageBase::RollGainManualInput);
    for (QoxSpinBox *b : {w.SB_AileFB, w.SB_ElevFB, w.SB_ElevFF, w.Vertical_Gain, w.Pitch_Gain, w.Roll_Gain})
        connect(b, &QoxSpinBox::edited, this, &GainPageBase::WriteGain);
    connect(w.pB_DEFAULT, &QPushButton::clicked, this, &GainPageBase::ResetParameters);
    for (QComboBox *c : {w.CB_HighFreqFB, w.CB_HighFreqLR, w.CB_HighFreqV})
        connect(c, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&GainPageBase::WriteJIT));
    // The concrete page may supply either an integer or a double spin box here, so the type is
    // found at run time and the matching edited signal is connected.
    if (auto *s = qobject_cast<QoxSpinBox *>(w.sbPitchPxx))
        connect(s, &QoxSpinBox::edited, this, &GainPageBase::WriteGPS);
    else if (auto *d = qobject_cast<QoxDoubleSpinBox *>(w.sbPitchPxx))
        connect(d, &QoxDoubleSpinBox::edited, this, &GainPageBase::WriteGPS);
    for (QoxDoubleSpinBox *b : {w.SB_PitchV, w.SB_VerticalV, w.SB_PitchI, w.SB_VerticalI})
        connect(b, &QoxDoubleSpinBox::edited, this, &GainPageBase::WriteGPS);
    watch(uvo::cmd_fbl_ack, [this] { OnUpdate(cache().fbl); });
    watch(uvo::cmd_hfknob_ack, [this] { OnUpdate(cache().highFreqKnob); });
    watch(uvo::cmd_autopilot_ack, [this] { OnUpdate(cache().autoPilot); });
    // The callback is given the list of records that had arrived before the loss, which
    // onLinkLost() needs to decide what to show again.
    whenLinkLost([this](const QList<quint16> &arrivedBefore) { onLinkLost(arrivedBefore); });
    gainBoxes.rules.followAll();
    for (QComboBox *c : knobCombos())
        c->installEventFilter(this);
    updateWriteControls();
}

// Serves both to install the event filter and to recognise the combos inside it, so a combo added
// here is covered in both places.
QList<QComboBox *> GainPageBase::knobCombos() const
{
    return {w.CB_HighFreqFB, w.CB_HighFreqLR, w.CB_HighFreqV, w.CBB_AileFB, w.CBB_ElevFB, w.CBB_ElevFF};
}

void GainPageBase::updateWriteControls()
{
    // A box or combo writes its record: it stays disabled until that record
    // has been received on this port opening (and, for the gain records,
    // while the controller does not allow remote adjusting).
    gainBoxes.enableWriting();
    // The casts give the list one element type, as sbPitchPxx may be of another class than the
    // rest. These boxes depend on the autopilot record alone.
    for (QWidget *x : {static_cast<QWidget *>(w.sbPitchPxx), static_cast<QWidget *>(w.SB_PitchI),
                       static_cast<QWidget *>(w.SB_PitchV), static_cast<QWidget *>(w.SB_VerticalI),
                       static_cast<QWidget *>(w.SB_VerticalV)})
        x->setEnabled(autoPilotReceived());
}

void GainPageBase::dropUncommittedEdits(bool fbl, bool hfKnob, bool autoPilot)
{
    // A value typed without Enter belongs to the controller it was typed
    // for: it must not go out with a later write to the next controller (or
    // to this one after a replug). Every box follows the cache again and
    // shows what this opening received; the next records shown replace it.
    gainBoxes.rules.followAll();
    const uvo::GlobalDataCache &c = cache();
    // Each flag tells whether that record had been received. A record that had not is skipped, so
    // its boxes are not filled from it.
    if (fbl)
        OnUpdate(c.fbl);
    if (hfKnob)
        OnUpdate(c.highFreqKnob);
    // Calls showAutoPilot() instead of OnUpdate(), which could send the marker rewrite while the
    // link is just opening or closing.
    if (autoPilot)
        showAutoPilot(c.autoPilot);
    CompareWithMemory();
}

void GainPageBase::fireNotify(const uvo::DevNotify &notify)
{
    if (notify.type == uvo::DEV_NOTIFY_OPENED)
        dropUncommittedEdits(fblReceived(), hfKnobReceived(), autoPilotReceived());
    qPageTemplate::fireNotify(notify);
}

void GainPageBase::onLinkLost(const QList<quint16> &arrivedBefore)
{
    dropUncommittedEdits(arrivedBefore.contains(uvo::cmd_fbl_ack), arrivedBefore.contains(uvo::cmd_hfknob_ack),
                         arrivedBefore.contains(uvo::cmd_autopilot_ack));
    // Allows one marker rewrite again on the next port opening.
    bAutoPilotRewritten = false;
    updateWriteControls();
}

bool GainPageBase::eventFilter(QObject *watched, QEvent *event)
{
    // Choosing a knob entry can write records, and a wheel turn over a combo counts as a choice.
    // Returning true swallows the event, so scrolling past changes nothing.
    if (event->type() == QEvent::Wheel && knobCombos().contains(qobject_cast<QComboBox *>(watched)))
        return true;
    return QObject::eventFilter(watched, event);
}

void GainPageBase::OnUpdate(const fblknob_body &record)
{
    // The boxes are filled first, since CompareWithMemory() at the end judges the values they then
    // hold.
    gainBoxes.show(record);
    updateWriteControls();
    CompareWithMemory();
}

void GainPageBase::OnUpdate(const hfknob_body &record)
{
    gainBoxes.show(record);
    updateWriteControls();
    CompareWithMemory();
}

void GainPageBase::OnUpdate(const autopilot_body &record)
{
    // The record may be the last of the three to arrive on this opening.
    updateWriteControls();
    // Has to come before the rewrite below, because autoPilotToWrite() may take its values from
    // these boxes.
    showAutoPilot(record);
    // If a first reply has marker 0, the record is sent once with marker 1; a second reply with 0
    // finds the flag set and sends nothing.
    if (rewritesUnmarkedAutoPilot() && record.nMarker != 1 && autoPilotReceived() && !bAutoPilotRewritten) {
        // A controller that keeps answering without the marker must not be
        // rewritten on every reply: once per port opening is enough.
        bAutoPilotRewritten = true;
        sendAutoPilot();
    }
    CompareWithMemory();
}

void GainPageBase::showAutoPilot(const autopilot_body &record)
{
    setPitchPxxValue(record.fPitchRollDisturbance);
    // A spin box rounds to its decimals and clamps to its range, so it may hold a slightly
    // different value than the record. CompareWithMemory() therefore compares these four with
    // autopilotClose().
    w.SB_PitchV->setValue(double(record.fPitchRollVDamping));
    w.SB_VerticalV->setValue(double(record.fVerticalVDamping));
    w.SB_PitchI->setValue(double(record.fPitchRollI));
    w.SB_VerticalI->setValue(double(record.fVerticalI));
}

void GainPageBase::CompareWithMemory()
{
    const uvo::GlobalDataCache &c = cache();
    const qox::tagAutoPilot &ap = c.autoPilot;
    bool allEqual = true;
    // Each box is marked before its result is combined, so one difference does not keep the later
    // boxes from being updated.
    auto mark = [&](bool equal, QWidget *box) {
        SetWidgetFont(equal, box);
        allEqual = allEqual && equal;
    };
    mark(basic::autopilotClose(ap.fPitchRollVDamping, w.SB_PitchV->value()), w.SB_PitchV);
    mark(basic::autopilotClose(ap.fVerticalVDamping, w.SB_VerticalV->value()), w.SB_VerticalV);
    mark(basic::autopilotClose(ap.fPitchRollI, w.SB_PitchI->value()), w.SB_PitchI);
    mark(basic::autopilotClose(ap.fVerticalI, w.SB_VerticalI->value()), w.SB_VerticalI);
    // Compared exactly, after narrowing to float just as autoPilotToWrite() does, so a written
    // value that comes back unchanged counts as equal.
    mark(float(pitchPxxValue()) == ap.fPitchRollDisturbance, w.sbPitchPxx);
    auto markGain = [&](bool equal, QWidget *box) {
        GainBoxes::mark(box, equal);
        allEqual = allEqual && equal;
    };
    markGain(w.Pitch_Gain->value() == c.highFreqKnob.nPitchGain, w.Pitch_Gain);
    markGain(w.Roll_Gain->value() == c.highFreqKnob.nRollGain, w.Roll_Gain);
    markGain(w.Vertical_Gain->value() == c.highFreqKnob.nVerticalGain, w.Vertical_Gain);
    // The names do not line up with the fields: AileFB holds the roll gain, ElevFF the yaw gain
    // and ElevFB the pitch gain.
    markGain(w.SB_AileFB->value() == c.fbl.nRollGain, w.SB_AileFB);
    markGain(w.SB_ElevFF->value() == c.fbl.nYawGain, w.SB_ElevFF);
    markGain(w.SB_ElevFB->value() == c.fbl.nPitchGain, w.SB_ElevFB);
    // The tip label is optional; a page without one leaves the pointer null.
    if (w.label_tip)
        w.label_tip->setVisible(!allEqual);
}

void GainPageBase::onQoxSpinBoxValueChanged(int)
{
    CompareWithMemory();
}

void GainPageBase::onQoxDoubleSpinBoxValueChanged(double)
{
    CompareWithMemory();
}

// Registers one gain as typed by hand, so that it no longer simply follows the cache; followAll()
// ends that for all gains.
void GainPageBase::PitchGainManualInput() { gainBoxes.rules.typed(gains::AttitudePitch); }
void GainPageBase::RollGainManualInput() { gainBoxes.rules.typed(gains::AttitudeRoll); }
void GainPageBase::VerticalGainManualInput() { gainBoxes.rules.typed(gains::Vertical); }
void GainPageBase::AileFFManualInput() { bFollowAileFF = false; }
void GainPageBase::AileFBManualInput() { gainBoxes.rules.typed(gains::BasicRoll); }
void GainPageBase::ElevFFManualInput() { gainBoxes.rules.typed(gains::BasicYaw); }
void GainPageBase::ElevFBManualInput() { gainBoxes.rules.typed(gains::BasicPitch); }

qox::tagFBL GainPageBase::fblToWrite() const
{
    return gainBoxes.fblToWrite();
}

qox::tagHighFreqKnob GainPageBase::hfKnobToWrite() const
{
    return gainBoxes.hfKnobToWrite();
}

qox::tagAutoPilot GainPageBase::autoPilotToWrite() const
{
    // Starting from the cached record sends back unchanged whatever is not set below.
    qox::tagAutoPilot r = cache().autoPilot;
    // The scaled roll gain is only known once the attitude record is in.
    if (hfKnobReceived())
        r.fAttitudeRoll = float(w.Roll_Gain->value()) / 325.0f;
    if (writesAdvancedValues()) {
        r.fPitchRollDisturbance = float(pitchPxxValue());
        r.fPitchRollI = float(w.SB_PitchI->value());
        r.fPitchRollVDamping = float(w.SB_PitchV->value());
        r.fVerticalVDamping = float(w.SB_VerticalV->value());
        r.fVerticalI = float(w.SB_VerticalI->value());
    } else {
        // A page that does not write the advanced values sends 100 in all five fields, whatever
        // the boxes show.
        r.fPitchRollDisturbance = r.fPitchRollI = r.fPitchRollVDamping = 100.0f;
        r.fVerticalVDamping = r.fVerticalI = 100.0f;
    }
    // The same value that OnUpdate() tests for, so a reply echoing this record does not trigger
    // another rewrite.
    r.nMarker = 1;
    return r;
}

void GainPageBase::sendAutoPilot()
{
    uvo::writeReceived(devIo(), uvo::cmd_autopilot_write, autoPilotToWrite());
}

void GainPageBase::WriteJIT()
{
    gainBoxes.write(gains::Record::Attitude, devIo());
}

void GainPageBase::WriteFBLParameters()
{
    gainBoxes.write(gains::Record::Basic, devIo());
    // On pages that ask for it, a basic write is followed by the autopilot record, which carries
    // the scaled roll gain.
    if (basicWriteCarriesAutoPilot())
        sendAutoPilot();
}

void GainPageBase::WriteGain()
{
    // The sequence comes from kCommitOrder. Going through the two Write functions, not
    // gainBoxes.write(), keeps the autopilot record attached to the basic write.
    for (gains::Record record : gains::kCommitOrder) {
        if (record == gains::Record::Attitude)
            WriteJIT();
        else
            WriteFBLParameters();
    }
}

void GainPageBase::WriteGPS()
{
    sendAutoPilot();
}

void GainPageBase::WriteJIT(int)
{
    // sender() is valid only while a signal is being delivered, so this overload is for the
    // combos' activated signal and not for direct calls. An accepted choice commits both gain
    // records, not just this one.
    if (gainBoxes.knobChoiceWrites(sender(), gains::Record::Attitude))
        WriteGain();
}

void GainPageBase::WriteFBLParameters(int)
{
    if (gainBoxes.knobChoiceWrites(sender(), gains::Record::Basic))
        WriteGain();
}

void GainPageBase::ResetParameters()
{
    // Typed values are released first, so the boxes take over the restored gains when the next
    // replies arrive.
    gainBoxes.rules.followAll();
    if (uvo::DevIo *dev = devIo()) {
        // One restore command is sent for each record id the concrete page lists; without a device
        // only the typed values are dropped.
        for (uint16_t id : restoreIds())
            dev->Write(uvo::makePageRestore(id));
    }
}

void GainPageBase::doResetParameters()
{
    ResetParameters();
}

void GainPageBase::PageEnter()
{
    // Values typed but not committed on an earlier visit are given up, and the page opens on its
    // first tab.
    gainBoxes.rules.followAll();
    for (uint16_t id : {uvo::cmd_fbl_read, uvo::cmd_hfknob_read, uvo::cmd_autopilot_read})
        sendRead(id);
    w.tabs->setCurrentIndex(0);
}

void GainPageBase::OnPageTick()
{
    // Only the two gain records are polled; the autopilot record is requested on entering the
    // page.
    sendRead(uvo::cmd_fbl_read);
    sendRead(uvo::cmd_hfknob_read);
}

void GainPageBase::PageLeave()
{
}

void GainPageBase::ChangeTabPage()
{
    // Both tab buttons share this slot, so it toggles instead of selecting: tab 0 leads to 1, and
    // any other tab leads back to 0.
    const int next = w.tabs->currentIndex() == 0 ? 1 : 0;
    w.tabs->setCurrentIndex(next);
    // Called after the switch, so a page reacting to it already finds the new tab current.
    tabChanged(next);
}

void GainPageBase::tabChanged(int)
{
}
