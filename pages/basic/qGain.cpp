#include "qGain.h"

#include "AppGlobals.h"
#include "BasicLogic.h"
#include "CmdTable.h"
#include "PageContainers.h"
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

    Widgets widgets{};
    widgets.SB_ElevFB = ui.SB_ElevFB;
    widgets.SB_AileFB = ui.SB_AileFB;
    widgets.SB_ElevFF = ui.SB_ElevFF;
    widgets.Vertical_Gain = ui.Vertical_Gain;
    widgets.Pitch_Gain = ui.Pitch_Gain;
    widgets.Roll_Gain = ui.Roll_Gain;
    widgets.SB_PitchI = ui.SB_PitchI;
    widgets.SB_PitchV = ui.SB_PitchV;
    widgets.SB_VerticalI = ui.SB_VerticalI;
    widgets.SB_VerticalV = ui.SB_VerticalV;
    widgets.sbPitchPxx = ui.sbPitchPxx;
    widgets.CBB_AileFB = ui.CBB_AileFB;
    widgets.CBB_ElevFF = ui.CBB_ElevFF;
    widgets.CBB_ElevFB = ui.CBB_ElevFB;
    widgets.CB_HighFreqFB = ui.CB_HighFreqFB;
    widgets.CB_HighFreqLR = ui.CB_HighFreqLR;
    widgets.CB_HighFreqV = ui.CB_HighFreqV;
    widgets.tabs = ui.Gain_tabWidget;
    widgets.pB_DEFAULT = ui.pB_DEFAULT;
    widgets.pB_Basic = ui.pB_Basic;
    widgets.pB_Advance = ui.pB_Advance;
    widgets.label_tip = nullptr;
    setupGainPage(widgets);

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

unsigned char qGain::GetKnobChannel(QComboBox *combo) const
{
    return static_cast<unsigned char>(knobValueForIndex(combo->currentIndex()));
}

void qGain::ChannelSet(QComboBox *combo, unsigned char value)
{
    combo->setCurrentIndex(indexForKnobValue(value));
}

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
            if (c->findText(x2, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                c->insertItem(1, x2);
        }
    }
}

QList<uint16_t> qGain::restoreIds() const
{
    return {uvo::cmd_fbl_read, uvo::cmd_hfknob_read, uvo::cmd_autopilot_read};
}

void qGain::tabChanged(int index)
{
    qPageTemplate *basicTab = g_basicBase;
    if (basicTab)
        basicTab->showHtmlHelp(index == 1 ? QStringLiteral("Gain_AdvanceParameters")
                                          : QStringLiteral("Gain_BasicParameters"));
}
