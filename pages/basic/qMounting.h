#pragma once

// Where the GPS antenna sits relative to the centre of gravity (centimetres
// on screen, metres in the record). The same record holds the controller's
// own offsets and orientation, which the page carries through unchanged.

#include "CmdTable.h"
#include "Records.h"
#include "qPageTemplate.h"

#include "ui_qMounting.h"

class qMounting : public qPageTemplate {
    Q_OBJECT
public:
    qMounting(QWidget *parent, int helpWidth, int helpSide, int pageId);
    ~qMounting() override;

    void doResetParameters() override;

    // The record a write sends: the cached record with the GPS offsets of the
    // boxes, and the orientation of a clicked orientation button if any.
    qox::tagMounting recordToWrite(int clickedOrientation) const;
    bool mountingReceived() const { return recordReceived(uvo::cmd_mounting_ack); }

public slots:
    void ResetParameters();
    void OnConfigure();
    void PageEnter();
    void PageLeave();
    void CompareWithMemory();
    void onQoxDoubleSpinBoxValueChanged(double value) override;

private:
    void showMounting();
    QList<QoxDoubleSpinBox *> boxes() const;

    Ui_qMounting ui;
};
