/*
 * Supplies the extended gain page's own form, knob mapping and help items, while the base class
 * keeps the records, edit rules and writes. The constructor builds the form, hands its widgets to
 * the base, then fills the knob lists and sets the lower limits. From then on the base reaches
 * this page through the virtual methods, turning combo positions into knob values and back.
 */
#include "qGain.h"

#include "BasicRules.h"
#include "CmdTable.h"
#include "qResources.h"

qGain::qGain(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : GainPageBase(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setPageProperities(tr("Gain"), nullptr, QStringLiteral("Gain"));
    ui.pB_DEFAULT->setText(tr("default"));
    ui.Gain_tabWidget->setTabText(0, QStringLiteral("BasicParameters"));
    ui.Gain_tabWidget->setTabText(1, QStringLiteral("AdvanceParameters"));
    ui.Gain_tabWidget->setContentsMargins(3, 3, 3, 3);
    if (const qResources *res = SingletonEx<qResources>::_instance)
        ui.widget_8->setStyleSheet(res->styleDoubleSpinBox + res->styleSpinBox + res->styleLineEdit);

    // The widget pointers exist only after setupUi, so this cannot move above it. The null stands
    // for the tip label, which this form lacks.
    setupGainPage(widgetsOf(ui, nullptr));

    InitKnobList();
    SetAllParamZero();
    registerQoxSpinBoxCtrl();
}

qGain::~qGain() = default;

int qGain::knobValueForIndex(int index) const
{
    return basic::extKnobValueForIndex(index);
}

int qGain::indexForKnobValue(int value) const
{
    return basic::extIndexForKnobValue(value);
}

// Returns the knob value, not the list position: with X2 selected at index 1 the result is 2, and
// with X3 at index 2 it is 1.
unsigned char qGain::GetKnobChannel(QComboBox *combo) const
{
    return static_cast<unsigned char>(knobValueForIndex(combo->currentIndex()));
}

void qGain::ChannelSet(QComboBox *combo, unsigned char value)
{
    combo->setCurrentIndex(indexForKnobValue(value));
}

// Puts X2 at index 1 and X3 at index 2, leaving item 0 alone. A label already present is not
// inserted again, so repeated calls add no duplicates.
void qGain::InitKnobList()
{
    const QString labels[2] = {tr("X2"), tr("X3")};
    for (int i = 0; i < 2; ++i) {
        for (QComboBox *c : knobCombos()) {
            if (c->findText(labels[i], Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                c->insertItem(i + 1, labels[i]);
            else
                c->setItemText(i + 1, labels[i]);
        }
    }
}

// Sets lower limits only; Qt raises a value that lies below the new minimum and leaves others as
// they are.
void qGain::SetAllParamZero()
{
    ui.Vertical_Gain->setMinimum(0);
    ui.Pitch_Gain->setMinimum(0);
    ui.Roll_Gain->setMinimum(0);
    ui.SB_PitchV->setMinimum(0.0);
    ui.SB_VerticalV->setMinimum(0.0);
    ui.SB_PitchI->setMinimum(0.0);
    ui.SB_VerticalI->setMinimum(0.0);
}

void qGain::HideKnobX2Channel(bool hide)
{
    const QString x2 = QStringLiteral("X2");
    if (hide) {
        for (QComboBox *c : {ui.CB_HighFreqFB, ui.CB_HighFreqLR, ui.CB_HighFreqV, ui.CBB_AileFB, ui.CBB_ElevFF, ui.CBB_ElevFB}) {
            const int at = c->findText(x2, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0)
                c->removeItem(at);
        }
    } else {
        for (QComboBox *c : {ui.CB_HighFreqFB, ui.CB_HighFreqLR, ui.CB_HighFreqV, ui.CBB_AileFB, ui.CBB_ElevFB, ui.CBB_ElevFF}) {
            // Index 1 is the place the knob mapping gives to X2, and inserting it there moves X3
            // back to index 2.
            if (c->findText(x2, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                c->insertItem(1, x2);
        }
    }
}

QList<uint16_t> qGain::restoreIds() const
{
    return {uvo::cmd_fbl_read, uvo::cmd_hfknob_read, uvo::cmd_autopilot_read};
}

// Tab 1 selects the advanced help item and any other index the basic one.
void qGain::tabChanged(int index)
{
    emit helpRequested(index == 1 ? QStringLiteral("Gain_AdvanceParameters")
                                  : QStringLiteral("Gain_BasicParameters"));
}
