/*
 * Moves gains and knob choices between the six box and combo pairs and the two cached gain
 * records. An incoming record has already passed through the gain-edit rules, which decide per box
 * whether its gain is taken. An outgoing one is the cached record overlaid with what the widgets
 * hold now. attach() has to run first, because the widget arrays start as null pointers and both
 * knob maps start empty.
 */
#include "GainBoxes.h"

#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "QoxSpinBox.h"
#include "RecordStore.h"
#include "RecordWrite.h"
#include "qResources.h"

#include <QComboBox>

namespace {

const uvo::GlobalDataCache &cache()
{
    return *Singleton<uvo::GlobalDataCache>::_instance;
}

// Receipt is looked up under the record's acknowledge command, not under the write command that
// write() sends.
bool receivedThisOpening(gains::Record record)
{
    return uvo::records().received(record == gains::Record::Basic ? uvo::cmd_fbl_ack : uvo::cmd_hfknob_ack);
}

} // namespace

void GainBoxes::show(const gains::Shown &shown)
{
    // The knobs follow the record even for a box whose gain is left alone below.
    for (int i = 0; i < 3; ++i)
        combos[shown.box[i]]->setCurrentIndex(knobIndex(shown.knob[i]));
    for (int i = 0; i < 3; ++i) {
        // The View tab polls both records ten times a second, and a spin
        // box re-texts its editor and redraws on every setValue, also with
        // the value it already shows.
        QoxSpinBox *box = boxes[shown.box[i]];
        if (shown.takes[i] && box->value() != shown.gain[i])
            box->setValue(shown.gain[i]);
    }
}

void GainBoxes::enableWriting() const
{
    for (gains::Record record : {gains::Record::Basic, gains::Record::Attitude}) {
        // Worked out once per record, so its three boxes and three combos lock and unlock
        // together.
        const bool on = rules.writable(record, receivedThisOpening(record));
        for (gains::Box b : gains::boxesOf(record)) {
            boxes[b]->setEnabled(on);
            combos[b]->setEnabled(on);
        }
    }
}

void GainBoxes::mark(QWidget *box, bool equal)
{
    const qResources *res = qResources::_instance;
    if (!box || !res)
        return;
    const QString sheet = QStringLiteral(":enabled { %1 }").arg(equal ? res->styleEditSame : res->styleEditDiffers);
    // The View tab marks on every polled reply, and setting a sheet
    // re-polishes the box even when it is the same one.
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}

bool GainBoxes::followFlag(const char *boxName) const
{
    // A name that none of the six boxes carries reads as not following.
    for (int b = 0; b < gains::kBoxes; ++b) {
        if (boxes[b]->objectName() == QLatin1String(boxName))
            return rules.follows(gains::Box(b));
    }
    return false;
}

gains::Entry GainBoxes::entry() const
{
    gains::Entry e;
    for (int b = 0; b < gains::kBoxes; ++b) {
        e.gain[b] = boxes[b]->value();
        // A combo without a current item hands index -1 to the map, so the map has to cope with
        // it.
        e.knob[b] = knobValue(combos[b]->currentIndex());
    }
    return e;
}

qox::tagFBL GainBoxes::fblToWrite() const
{
    return gains::GainEdit::toWrite(cache().fbl, entry());
}

qox::tagHighFreqKnob GainBoxes::hfKnobToWrite() const
{
    return gains::GainEdit::toWrite(cache().highFreqKnob, entry());
}

void GainBoxes::write(gains::Record record, uvo::DevIo *dev)
{
    rules.written(record);
    if (record == gains::Record::Basic)
        uvo::writeReceived(dev, uvo::cmd_fbl_write, fblToWrite());
    else
        uvo::writeReceived(dev, uvo::cmd_hfknob_write, hfKnobToWrite());
}

bool GainBoxes::knobChoiceWrites(const QObject *sender, gains::Record record) const
{
    const auto *combo = qobject_cast<const QComboBox *>(sender);
    if (!combo)
        return false;
    // The comparison is with the cached word, so a combo that show() has just set to the cached
    // knob does not count as a new choice.
    const uint16_t cachedWord = record == gains::Record::Basic ? cache().fbl.nKnob : cache().highFreqKnob.nKnob;
    for (gains::Box b : gains::boxesOf(record)) {
        if (combos[b] == combo)
            return gains::GainEdit::knobChanged(b, knobValue(combo->currentIndex()), cachedWord);
    }
    return true;
}
