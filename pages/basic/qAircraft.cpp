/*
 * Shows the controller's motor mixer record and writes it back as soon as a mixer button is
 * clicked or a table cell is edited. An arriving record goes from the cache through showMixer into
 * the buttons and table. In the other direction, a click sets the custom state, then writeMixer
 * has GetGUIData overlay the widgets on the cached record and sends it. Two shared codes tie these
 * paths together: the mixer in force before the latest write, and the one last written. Writing
 * needs a record received on this port opening, so until then the controls are disabled and
 * writeMixer only asks for one.
 */
#include "qAircraft.h"

#include "CmdTable.h"
#include "GlobalDataCache.h"
#include "MessageBox.h"
#include "MixerCatalogue.h"
#include "qConnector.h"
#include "AppFrame.h"
#include "qMotorTestDlg.h"
#include "qResources.h"

#include <QEvent>
#include <QFont>
#include <QLocale>

namespace {

// Pairs a mixer code with a pointer to a member of the form, not to a widget, so one constant
// table can serve each page instance through ui.*(m.button).
struct MixerButton {
    int code;
    QRadioButton *Ui_qAircraft::*button;
};

// The order in which a write looks for the checked button.
const MixerButton kWriteOrder[] = {
    {uvo::kMixerQuadI, &Ui_qAircraft::RB_4M},      {uvo::kMixerQuadX, &Ui_qAircraft::RB_4M_X},
    {uvo::kMixerHexaI, &Ui_qAircraft::RB_6M},      {uvo::kMixerHexaV, &Ui_qAircraft::RB_6M_X},
    {uvo::kMixerHexaIY, &Ui_qAircraft::RB_Y6},     {uvo::kMixerHexaY, &Ui_qAircraft::RB_Y6_X},
    {uvo::kMixerOctoI, &Ui_qAircraft::RB_8M},      {uvo::kMixerOctoV, &Ui_qAircraft::RB_8M_X},
    {uvo::kMixerOctoUpDown, &Ui_qAircraft::RB_8MUD}, {uvo::kMixerOctoX, &Ui_qAircraft::RB_X8},
    {uvo::kMixerCustom, &Ui_qAircraft::RB_CUSTOMIZE},
};

} // namespace

qAircraft::qAircraft(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
    ui.setupUi(this);
    setupAsLeafPage();
    setPageProperities(tr("Aircraft"), nullptr, QStringLiteral("Aircraft"));
    ui.pushButton->setText(tr("default"));
    ui.pushButton_2->setText(tr("default"));
    ui.qAircraft_tabWidget->setContentsMargins(3, 3, 3, 3);

    connect(ui.pushButton, &QPushButton::clicked, this, &qAircraft::ResetParameters);
    connect(ui.pushButton_2, &QPushButton::clicked, this, &qAircraft::ResetParameters);
    connect(this, &qPageTemplate::signal_EnterSubPage, this, &qAircraft::PageEnter);
    connect(this, &qPageTemplate::signal_LeaveSubPage, this, &qAircraft::PageLeave);
    // The slots hang on clicked, which Qt does not emit for setChecked, so showMixer can check a
    // button without causing a write. RB_CUSTOMIZE is not in this list because it has a slot of
    // its own.
    for (QRadioButton *button : mixerButtons())
        connect(button, &QRadioButton::clicked, this, &qAircraft::OnNormalType);
    for (int k = 1; k <= 32; ++k) {
        // valueChanged also fires when showMixer fills the cells, so the comparison follows
        // programmatic changes too, while the write hangs on the separate edited signal.
        connect(cell(k), qOverload<int>(&QSpinBox::valueChanged), this, &qAircraft::CompareWithMemory);
        connect(cell(k), &QoxSpinBox::edited, this, &qAircraft::OnConfigure);
    }
    connect(ui.RB_CUSTOMIZE, &QRadioButton::clicked, this, &qAircraft::OnCustomizeBtn);
    connect(ui.pB_Basic, &QPushButton::clicked, this, &qAircraft::ChangeTabPage);
    connect(ui.pB_Advanced, &QPushButton::clicked, this, &qAircraft::ChangeTabPage);
    watch(uvo::cmd_swash_ack, [this] { showMixer(); });
    followArrival(uvo::cmd_swash_ack, [this] { updateWriteControls(); });

    nMixerType = nLastWrittenMixerType = -1;

    if (const qResources *res = SingletonEx<qResources>::_instance) {
        ui.RB_4M->setStyleSheet(res->styleAircraft4m);
        ui.RB_4M_X->setStyleSheet(res->styleAircraft4mx);
        ui.RB_6M->setStyleSheet(res->styleAircraft6m);
        ui.RB_6M_X->setStyleSheet(res->styleAircraft6mx);
        ui.RB_Y6->setStyleSheet(res->styleAircraftY6);
        ui.RB_Y6_X->setStyleSheet(res->styleAircraftY6x);
        ui.RB_X8->setStyleSheet(res->styleAircraftX8);
        ui.RB_8M->setStyleSheet(res->styleAircraft8m);
        ui.RB_8M_X->setStyleSheet(res->styleAircraft8mx);
        ui.RB_8MUD->setStyleSheet(res->styleAircraft8mud);
    }
    ui.pB_Advanced->hide();
    ui.BTN_MOTOR_TEST->hide();
    // The frame may still be null here, which leaves the dialog without a parent; setFrame adopts
    // it later.
    pMotorTestDlg = new qMotorTestDlg(frame());
    updateWriteControls();
}

qAircraft::~qAircraft()
{
    // Owned by the main window when there is one; otherwise by nobody.
    if (pMotorTestDlg && !pMotorTestDlg->parent())
        delete pMotorTestDlg;
}

// Cells run row by row through the eight by four motor table: cell k belongs to motor[(k - 1) /
// 4][(k - 1) % 4], so k = 6 is motor[1][1] and k = 32 is motor[7][3]. There is no range check, so
// k must stay within 1 to 32.
QoxSpinBox *qAircraft::cell(int k) const
{
    QoxSpinBox *const cells[32] = {
        ui.Param_1,  ui.Param_2,  ui.Param_3,  ui.Param_4,  ui.Param_5,  ui.Param_6,  ui.Param_7,
        ui.Param_8,  ui.Param_9,  ui.Param_10, ui.Param_11, ui.Param_12, ui.Param_13, ui.Param_14,
        ui.Param_15, ui.Param_16, ui.Param_17, ui.Param_18, ui.Param_19, ui.Param_20, ui.Param_21,
        ui.Param_22, ui.Param_23, ui.Param_24, ui.Param_25, ui.Param_26, ui.Param_27, ui.Param_28,
        ui.Param_29, ui.Param_30, ui.Param_31, ui.Param_32,
    };
    return cells[k - 1];
}

QList<QRadioButton *> qAircraft::mixerButtons() const
{
    return {ui.RB_4M, ui.RB_4M_X, ui.RB_Y6, ui.RB_Y6_X, ui.RB_6M,
            ui.RB_6M_X, ui.RB_8M, ui.RB_8M_X, ui.RB_8MUD, ui.RB_X8};
}

// The table's labels and cells together, so that they are shown, hidden, enabled and disabled as
// one.
QList<QWidget *> qAircraft::customWidgets() const
{
    QList<QWidget *> list{ui.label,    ui.label_2,  ui.label_3,  ui.label_4,  ui.label_5,
                          ui.label_6,  ui.label_7,  ui.label_8,  ui.label_9,  ui.label_10,
                          ui.label_11, ui.label_12, ui.label_13};
    for (int k = 1; k <= 32; ++k)
        list.append(cell(k));
    return list;
}

// Swallows mouse moves and wheel turns for the objects this filter is installed on, so a wheel
// turn cannot step a value there.
bool qAircraft::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Wheel)
        return true;
    return QObject::eventFilter(watched, event);
}

// Runs when a mixer record arrives. It takes the code from the cache, checks the matching button,
// brings up the matching tab and sets whether the table may be edited.
void qAircraft::showMixer()
{
    const qox::tagSwash &swash = Singleton<uvo::GlobalDataCache>::_instance->swash;
    nMixerType = swash.nMixerCode;
    // A read tells what is in force now; an earlier write whose echo never
    // came must not stand in for it at the next write.
    nLastWrittenMixerType = -1;
    switch (nMixerType) {
    case uvo::kMixerCustom:
        ui.RB_CUSTOMIZE->setChecked(true);
        setCustomStatus(true);
        ui.qAircraft_tabWidget->setCurrentIndex(1);
        // Each setValue that changes a cell triggers CompareWithMemory over all 32 cells, so fonts
        // may be set against a half-filled table until the last changed cell is in.
        for (int k = 1; k <= 32; ++k)
            cell(k)->setValue(swash.motor[(k - 1) / 4][(k - 1) % 4]);
        break;
    default:
        // A code with no entry in the table matches nothing and leaves the checked button, the tab
        // and the custom state as they were.
        for (const MixerButton &m : kWriteOrder) {
            if (m.code == nMixerType && m.code != uvo::kMixerCustom) {
                (ui.*(m.button))->setChecked(true);
                setCustomStatus(false);
                ui.qAircraft_tabWidget->setCurrentIndex(0);
            }
        }
        break;
    }
}

void qAircraft::doUpdateGUI()
{
    qPageTemplate::doUpdateGUI();
    if (ui.RB_CUSTOMIZE->isChecked())
        CompareWithMemory();
}

// Passes SetWidgetFont true for a cell that equals the cached record and false for one that
// differs, so the font shows which cells the controller does not yet hold.
void qAircraft::CompareWithMemory()
{
    const qox::tagSwash &swash = Singleton<uvo::GlobalDataCache>::_instance->swash;
    for (int k = 1; k <= 32; ++k)
        SetWidgetFont(swash.motor[(k - 1) / 4][(k - 1) % 4] == cell(k)->value(), cell(k));
}

int qAircraft::GetGUIData(qox::tagSwash &record)
{
    // Starting from the cached record keeps the fields this page does not show. It also means that
    // for a picture mixer the motor table goes out as cached, whatever the cells contain.
    record = Singleton<uvo::GlobalDataCache>::_instance->swash;
    int code = uvo::kMixerNone;
    // The first checked button wins, and custom is last in the table, so a picture button that is
    // still checked takes precedence over it.
    for (const MixerButton &m : kWriteOrder) {
        if ((ui.*(m.button))->isChecked()) {
            code = m.code;
            break;
        }
    }
    record.nMixerCode = uint8_t(code);
    if (code == uvo::kMixerCustom) {
        // Each value is narrowed to a signed byte, so a cell has to stay within -128 to 127 to be
        // written unchanged.
        for (int k = 1; k <= 32; ++k)
            record.motor[(k - 1) / 4][(k - 1) % 4] = int8_t(cell(k)->value());
    }
    return code;
}

// Sends the record built from the widgets and moves the two mixer codes on by one step. Without a
// device it does nothing and both codes keep their values.
void qAircraft::writeMixer()
{
    uvo::DevIo *dev = devIo();
    if (!dev)
        return;
    if (!swashReceived()) {
        // Nothing to start from yet: ask for the record instead of inventing it.
        dev->Write(static_cast<unsigned short>(uvo::cmd_swash_read));
        return;
    }
    // This must come before GetGUIData's result overwrites the last written code. Say a read gave
    // QuadI: clicking OctoV leaves nMixerType at QuadI and sets the last written code to OctoV.
    // Clicking HexaI next moves OctoV into nMixerType and records HexaI. After each write the pair
    // therefore reads as before and after.
    if (nLastWrittenMixerType != -1)
        nMixerType = nLastWrittenMixerType;
    qox::tagSwash record;
    nLastWrittenMixerType = GetGUIData(record);
    dev->Write(uvo::makeWrite(uvo::cmd_swash_write, record));
}

void qAircraft::OnNormalType()
{
    setCustomStatus(false);
    const bool written = swashReceived();
    writeMixer();
    // After writeMixer, nMixerType is the mixer before this click and nLastWrittenMixerType the
    // new one, so going from QuadX to OctoI shows the notice, while going from OctoI to OctoV does
    // not.
    if (written && !uvo::isEightRotor(nMixerType) && uvo::isEightRotor(nLastWrittenMixerType)) {
        KelumMessageBox::information(frame(), windowTitle(),
                                     tr("The gimbal function has been closed in order to prevent the motor from rotating!"),
                                     tr("OK"), QString(), QString(), 0, -1);
    }
}

void qAircraft::OnCustomizeBtn()
{
    setCustomStatus(true);
    // GetGUIData looks at custom last, so if one of these were still checked its code would be
    // written in place of the custom one.
    ui.RB_4M->setChecked(false);
    ui.RB_4M_X->setChecked(false);
    ui.RB_6M->setChecked(false);
    ui.RB_6M_X->setChecked(false);
    const bool written = swashReceived();
    writeMixer();
    // Here the new code is known to be custom, so only the mixer before the click is tested.
    if (written && uvo::isEightRotor(nMixerType)) {
        KelumMessageBox::information(frame(), windowTitle(),
                                     tr("The gimbal function has been closed in order to prevent the motor from rotating!"),
                                     tr("OK"), QString(), QString(), 0, -1);
    }
}

void qAircraft::OnConfigure()
{
    writeMixer();
}

// Only sends the restore request. The widgets change when a mixer record arrives and showMixer
// runs.
void qAircraft::ResetParameters()
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makePageRestore(uvo::cmd_swash_read));
}

void qAircraft::doResetParameters()
{
    ResetParameters();
}

void qAircraft::ChangeTabPage()
{
    ui.qAircraft_tabWidget->setCurrentIndex(ui.qAircraft_tabWidget->currentIndex() == 0 ? 1 : 0);
}

void qAircraft::setCustomShown(bool shown)
{
    for (QWidget *w : customWidgets())
        w->setVisible(shown);
}

// Remembers the wish to edit the table separately from whether a record has arrived;
// updateWriteControls combines the two, so either can change first.
void qAircraft::setCustomStatus(bool enabled)
{
    bCustomStatus = enabled;
    updateWriteControls();
}

void qAircraft::updateWriteControls()
{
    // The mixer buttons and the table write the record: they stay disabled
    // until the controller's record has arrived on this port opening.
    const bool received = swashReceived();
    for (QRadioButton *button : mixerButtons())
        button->setEnabled(received);
    ui.RB_CUSTOMIZE->setEnabled(received);
    for (QWidget *w : customWidgets())
        w->setEnabled(bCustomStatus && received);
}

// Sets which mixers are on offer, and runs again on each page entry. Hiding a button does not
// uncheck it, so a controller set to OctoX still has RB_X8 checked, and GetGUIData still finds it.
void qAircraft::Init_Support()
{
    ui.RB_X8->hide();
    ui.RB_8M->hide();
    ui.RB_8M_X->hide();
    ui.RB_CUSTOMIZE->hide();
    const qResources *res = SingletonEx<qResources>::_instance;
    ui.RB_8MUD->setVisible(res && res->bInnerMode);
    setCustomShown(false);
    ui.RB_6M->show();
    ui.RB_6M_X->show();
    ui.RB_Y6->show();
    ui.RB_Y6_X->show();
}

// Asks for a fresh record on each entry, then sets up the visible buttons. The captions use 7
// points for Japanese and 9 otherwise, including when there are no resources.
void qAircraft::PageEnter()
{
    sendRead(uvo::cmd_swash_read);
    Init_Support();
    const qResources *res = SingletonEx<qResources>::_instance;
    QFont font;
    font.setPointSize(res && res->localeLanguage == QLocale::Japanese ? 7 : 9);
    for (QRadioButton *b : {ui.RB_4M, ui.RB_4M_X, ui.RB_6M, ui.RB_6M_X, ui.RB_CUSTOMIZE, ui.RB_Y6,
                            ui.RB_Y6_X, ui.RB_X8, ui.RB_8M, ui.RB_8M_X})
        b->setFont(font);
}

void qAircraft::PageLeave()
{
}

// Connected by Qt through its name, on_<object>_clicked, during setupUi; renaming the slot or the
// button would silently break the link.
void qAircraft::on_BTN_MOTOR_TEST_clicked()
{
    const qConnector *link = SingletonEx<qConnector>::_instance;
    if (!link || !link->bConnected) {
        KelumMessageBox::information(frame(), tr("Info"), tr("Please connect to the controller!"),
                                     tr("OK"), QString(), QString(), 0, -1);
        return;
    }
    const qResources *res = SingletonEx<qResources>::_instance;
    const int answer = KelumMessageBox::warning(frame(), tr("Warnings"),
                                                res ? res->msgMotorTestNotes : QString(), tr("Agree"),
                                                tr("Decline"), QString(), 1, 1);
    // Answer 0 is the first button, Agree; any other result ends here without opening the dialog.
    if (answer != 0)
        return;
    // The type has to be set first, because exec does not return until the dialog closes.
    pMotorTestDlg->setAircraftType(nMixerType);
    pMotorTestDlg->exec();
}

void qAircraft::on_BTN_MOTOR_TEST_2_clicked()
{
    on_BTN_MOTOR_TEST_clicked();
}

// Passing the current window flags along matters: setParent without them clears the flags, and the
// dialog would become a plain child widget inside the window. A null window leaves the dialog's
// parent unchanged.
void qAircraft::setFrame(AppFrame *window)
{
    qPageTemplate::setFrame(window);
    if (pMotorTestDlg && window)
        pMotorTestDlg->setParent(window, pMotorTestDlg->windowFlags());
}
