#include "qGain_kelu.h"

#include "CmdTable.h"
#include "qResources.h"

namespace {
bool innerMode()
{
    const qResources *res = SingletonEx<qResources>::_instance;
    return res && res->bInnerMode;
}
} // namespace

qGain_kelu::qGain_kelu(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : GainPageBase(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setPageProperities(tr("Gain"), nullptr, QStringLiteral("Gain"));
    ui.pB_DEFAULT->setText(tr("default"));
    ui.Gain_tabWidget->setTabText(0, QStringLiteral("BasicParameters"));
    ui.Gain_tabWidget->setTabText(1, QStringLiteral("AdvanceParameters"));
    ui.Gain_tabWidget->setContentsMargins(3, 3, 3, 3);

    setupGainPage(widgetsOf(ui, ui.label_tip));

    InitKnobList();
    SetAllParamZero();
    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.label_tip->setText(res->tipPressEnter);
        ui.label_tip->setStyleSheet(res->styleTipLabel);
        // Without the shared input-box look the gain boxes read as plain
        // text, and nothing tells the user they can be edited. The looks are
        // added to the form's own sheet: that sheet is what hides the tab
        // bar, and the page's buttons are the only way between the tabs.
        ui.Gain_tabWidget->setStyleSheet(ui.Gain_tabWidget->styleSheet() + QLatin1Char('\n')
                                         + res->styleDoubleSpinBox + res->styleSpinBox + res->styleLineEdit);
    }
    ui.label_tip->hide();
    registerQoxSpinBoxCtrl();
    if (!innerMode()) {
        // Outside inner mode the Advanced values are not written (100.0 goes
        // out instead): keep the tab out of reach of the keyboard as well.
        ui.pB_Advance->hide();
        ui.Gain_tabWidget->setTabEnabled(1, false);
    }
}

qGain_kelu::~qGain_kelu() = default;

void qGain_kelu::InitKnobList()
{
    const QString labels[2] = {tr("X1"), tr("X2")};
    for (int i = 0; i < 2; ++i) {
        for (QComboBox *c : knobCombos()) {
            if (c->findText(labels[i], Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                c->insertItem(i + 1, labels[i]);
            else
                c->setItemText(i + 1, labels[i]);
        }
    }
}

void qGain_kelu::SetAllParamZero()
{
    ui.Vertical_Gain->setRange(50, 250);
    ui.Pitch_Gain->setRange(40, 400);
    ui.Roll_Gain->setRange(40, 400);
    ui.SB_PitchV->setRange(20.0, 250.0);
    ui.SB_VerticalV->setRange(20.0, 140.0);
    ui.SB_PitchI->setRange(0.0, 500.0);
    ui.SB_VerticalI->setRange(0.0, 500.0);
    for (QSpinBox *b : {static_cast<QSpinBox *>(ui.Vertical_Gain), static_cast<QSpinBox *>(ui.Pitch_Gain),
                        static_cast<QSpinBox *>(ui.Roll_Gain)})
        b->setValue(b->minimum());
    for (QDoubleSpinBox *b : {static_cast<QDoubleSpinBox *>(ui.SB_PitchV), static_cast<QDoubleSpinBox *>(ui.SB_VerticalV),
                              static_cast<QDoubleSpinBox *>(ui.SB_PitchI), static_cast<QDoubleSpinBox *>(ui.SB_VerticalI)})
        b->setValue(b->minimum());
}

bool qGain_kelu::writesAdvancedValues() const
{
    return innerMode();
}

bool qGain_kelu::basicWriteCarriesAutoPilot() const
{
    return !innerMode();
}

QList<uint16_t> qGain_kelu::restoreIds() const
{
    return {uvo::cmd_fbl_read, uvo::cmd_hfknob_read, uvo::cmd_autopilot_read, uvo::cmd_failsafe_read};
}

void qGain_kelu::setPitchPxxValue(float value)
{
    ui.sbPitchPxx->setValue(int(value)); // truncated toward zero
}
