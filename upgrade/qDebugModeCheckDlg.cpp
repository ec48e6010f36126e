/*
 * Asks for a user name and a password and ends as accepted once both fields hold text. OK copies
 * the fields into the public members, tests the name first and then the password, and at the first
 * empty one stays open with a tip and the focus on that field. The caller runs the dialog modally
 * and reads the members after acceptance.
 */
#include "qDebugModeCheckDlg.h"

#include "Fonts.h"

qDebugModeCheckDlg::qDebugModeCheckDlg(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    KelumFonts::applyPixelFonts(this);
    ui.lineEditPassword->setEchoMode(QLineEdit::Password);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral(
        "QDialog#qDebugModeCheckDlg{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #EEE,stop:1 #999);"
        "border:2px solid gray;border-radius:5px;}"
        "QLineEdit{border:2px solid gray;border-radius:5px;}"
        "QPushButton{border-image:url(:/Utility/res/button_start_normal.png);}"
        "QPushButton:hover{border-image:url(:/Utility/res/button_start_hover.png);}"
        "QPushButton:pressed{border-image:url(:/Utility/res/button_start_focus.png);}"));
    ui.label_tips->clear();
    connect(ui.pushButtonOK, &QPushButton::clicked, this, &qDebugModeCheckDlg::onOK);
    connect(ui.pushButtonCancel, &QPushButton::clicked, this, &qDebugModeCheckDlg::onCancel);
}

void qDebugModeCheckDlg::onOK()
{
    // Taken over untrimmed and before the checks: a single space counts as a name, and a refused
    // attempt also leaves its text in the members.
    szUser = ui.lineEditUsername->text();
    szPassword = ui.lineEditPassword->text();
    if (szUser.isEmpty()) {
        ui.label_tips->setText(tr("User name can not be null"));
        ui.lineEditUsername->setFocus();
        return;
    }
    if (szPassword.isEmpty()) {
        ui.label_tips->setText(tr("Password can not be null"));
        ui.lineEditPassword->setFocus();
        return;
    }
    accept();
}

void qDebugModeCheckDlg::onCancel()
{
    reject();
}
