#pragma once

// Spins single motors while their button is held: a press sends the motor's
// bit, a release sends 0. Closing or hiding the dialog while a motor runs
// stops all motors, and so does deleting it, so a motor never keeps turning
// unattended.

#include "DevIo.h"

#include <QDialog>
#include <QPoint>

#include "ui_qMotorTestDlg.h"

class qMotorTestDlg : public QDialog, public uvo::DevListener {
    Q_OBJECT
public:
    explicit qMotorTestDlg(QWidget *parent);
    ~qMotorTestDlg() override;

    // Adapts buttons, picture and instruction to a mixer code (-1: none read).
    void setAircraftType(int code);

    void fireNotify(const uvo::DevNotify &notify) override;

    // The resource path of the picture shown now (tests look at it).
    QString aircraftPicture() const { return szPicture; }
    bool motorRunning() const { return bMotorRunning; }

public slots:
    void onTestStart();
    void onTestStop();
    void onOpenUrl(QString szUrl);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QString picturePath(const char *name);
    void sendMotorMask(uint8_t mask);

    Ui_qMotorTestDlg ui;
    bool bDragging = false;
    QPoint dragOffset;
    bool bMotorRunning = false;
    QString szPicture;
};
