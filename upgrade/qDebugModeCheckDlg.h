#pragma once

// The credentials dialog of the upgrade dialog's debug-mode query: a user
// name and a password, both required, taken as typed.

#include "ui_qDebugModeCheckDlg.h"

#include <QDialog>

class qDebugModeCheckDlg : public QDialog {
    Q_OBJECT
public:
    explicit qDebugModeCheckDlg(QWidget *parent);

    QString szUser;
    QString szPassword;

    Ui_qDebugModeCheckDlg ui;

public slots:
    void onOK();
    void onCancel();
};
