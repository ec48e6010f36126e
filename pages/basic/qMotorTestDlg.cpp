#include "qMotorTestDlg.h"

#include "CmdTable.h"
#include "Log.h"
#include "MixerCatalogue.h"
#include "UrlOpener.h"
#include "qResources.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

// The pictures carry words (spin directions, the custom mixer's note): a
// language pack names the folder of its own drawings.
QString qMotorTestDlg::picturePath(const char *name)
{
    return tr(":/mult/Motor/res/mult/Motor/") + QLatin1String(name) + QStringLiteral(".png");
}

qMotorTestDlg::qMotorTestDlg(QWidget *parent) : QDialog(parent)
{
    m_devIo = uvo::DevIo::devIoPtr;
    ui.setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/Utility/res/dlg_bg.png);}"));
    szPicture = picturePath("4mx");
    ui.label_aircraft->setPixmap(QPixmap(szPicture));

    const auto buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button == ui.BTN_CLOSE)
            continue;
        connect(button, &QPushButton::pressed, this, &qMotorTestDlg::onTestStart);
        connect(button, &QPushButton::released, this, &qMotorTestDlg::onTestStop);
        button->setToolTip(tr("The %1 motor will rotating when this button is pressed").arg(button->text()));
    }
    connect(ui.label_info, &QLabel::linkActivated, this, &qMotorTestDlg::onOpenUrl);
}

qMotorTestDlg::~qMotorTestDlg()
{
    // Deleted while still shown (its parent goes, the program ends): no hide
    // event comes first. The buttons die after this body and a held one
    // emits its release as it loses the focus: cut them off first, so that
    // no slot runs on a half-destroyed dialog and exactly one stop goes out.
    const auto buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        disconnect(button, nullptr, this, nullptr);
    if (bMotorRunning)
        onTestStop();
}

void qMotorTestDlg::sendMotorMask(uint8_t mask)
{
    if (uvo::DevIo *dev = devIo())
        dev->Write(uvo::makeFrame(uvo::cmd_motor_test, &mask, 1));
}

void qMotorTestDlg::onTestStart()
{
    QPushButton *const motorButtons[8] = {ui.BTN_1, ui.BTN_2, ui.BTN_3, ui.BTN_4,
                                          ui.BTN_5, ui.BTN_6, ui.BTN_7, ui.BTN_8};
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        if (sender() == motorButtons[i])
            mask = uint8_t(1u << i);
    }
    sendMotorMask(mask);
    bMotorRunning = mask != 0;
}

void qMotorTestDlg::onTestStop()
{
    sendMotorMask(0);
    bMotorRunning = false;
}

void qMotorTestDlg::hideEvent(QHideEvent *event)
{
    // Escape, the window manager or accept() can end the dialog while a
    // button is still held; its release would then never arrive.
    if (bMotorRunning) {
        const auto buttons = findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            button->setDown(false);
        onTestStop();
    }
    QDialog::hideEvent(event);
}

void qMotorTestDlg::onOpenUrl(QString szUrl)
{
    UrlOpener::open(szUrl, this);
}

void qMotorTestDlg::setAircraftType(int code)
{
    // Before any mixer is known the four motors of the smallest frame; a
    // code without an entry offers all eight.
    const uvo::MixerType *mixer = uvo::mixerType(code);
    const int rotors = code == -1 ? 4 : mixer ? mixer->rotors : 8;
    const bool four = rotors == 4;
    const bool six = rotors == 6;
    ui.widget_5->setVisible(!four);
    ui.widget_6->setVisible(!four);
    ui.widget_7->setVisible(!four && !six);
    ui.widget_8->setVisible(!four && !six);

    // A mixer without a fixed motor order shows the custom picture and text;
    // a code without an entry keeps the picture shown.
    const bool custom = mixer && !mixer->testPicture;
    const char *picture = !mixer ? nullptr : custom ? "unknow" : mixer->testPicture;
    if (picture) {
        szPicture = picturePath(picture);
        ui.label_aircraft->setPixmap(QPixmap(szPicture));
    }

    const qResources *res = SingletonEx<qResources>::_instance;
    if (res)
        ui.label_info->setText(custom ? res->msgMotorTestCustom : res->msgMotorTestFigure);
}

void qMotorTestDlg::fireNotify(const uvo::DevNotify &notify)
{
    if (notify.type == uvo::DEV_NOTIFY_FRAME && notify.header
        && notify.header->cmdId == uvo::cmd_motor_test_ack) {
        logPrint("Test Motor ACK... \n");
    }
}

void qMotorTestDlg::mousePressEvent(QMouseEvent *event)
{
    if (ui.widget->geometry().contains(event->position().toPoint())) {
        bDragging = true;
        dragOffset = event->position().toPoint();
    }
}

void qMotorTestDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (bDragging)
        move(event->globalPosition().toPoint() - dragOffset);
}

void qMotorTestDlg::mouseReleaseEvent(QMouseEvent *)
{
    bDragging = false;
}
