#pragma once

#include <QPalette>

#include <QPixmap>

#include "Singleton.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

// Registers the compiled-in artwork. Idempotent; qResources' constructors
// call it, and programs that use images before creating qResources (tests)
// call it themselves. Needed because the images live in a static library.
void kelumInitResources();

// The one holder of the skin: translated page names, style sheets, image
// paths and shared messages. Empty until initial() runs; start-up calls
// initial() once, after the translator is installed. Readers take the
// instance from SingletonEx<qResources>::_instance and read the slots.
class qResources : public QObject, public SingletonEx<qResources> {
    Q_OBJECT
public:
    explicit qResources(QObject *parent);
    qResources();
    ~qResources() override;

    void initial();

    QString pageName[7];
    QString imgFailSafe[5];
    QString imgPageButtonView[3];
    QString imgPageButtonBasic[3];
    QString imgPageButtonAdvanced[3];
    QString imgPageButtonTools[3];
    QString imgPageButtonInfo[3];
    QString imgPageButtonUpgrade[3];
    QString imgPageButtonInternal[3];
    QString imgMountingNoImu;
    QString styleTabLabel[3];
    QString styleSubTabLabel[3];
    QString appIconPath;
    QString appTitle;
    QString imgFrame[6];
    QString imgScrollUp[3];
    QString imgScrollDown[3];
    QString imgSubScrollUp[3];
    QString imgSubScrollDown[3];
    QString imgTabItem[3];
    QString imgSubTabItemWide[3];
    QString imgTabItemLeft[3];
    QString imgTabItemMiddle[3];
    QString imgTabItemRight[3];
    QString imgMinimize[3];
    QString imgExit[3];
    QString imgHelpBorder[4];
    QString imgBodyLeft;
    QString imgBodyRight;
    QString imgStatusBar;
    QString imgTitleBar;
    QString styleEditDiffers;
    QString styleEditSame;
    QString styleEditDefault;
    QString styleSkipButton;
    QString imgConnection[2];
    QString imgTransfer[2];
    QString imgLogo;
    bool bInnerMode = false;
    int localeLanguage = 0; // a QLocale::Language, set by start-up
    QString msgAlreadyRunning;
    QString imgSubTabItem[3];
    QString styleSpinBox;
    QString styleDoubleSpinBox;
    QString styleLineEdit;
    QString msgRestoreDefaults;
    QString msgUpgradeFirmware;
    QString styleTipLabel;
    QString tipPressEnter;
    QString styleAircraft4m;
    QString styleAircraft4mx;
    QString styleAircraft6m;
    QString styleAircraft6mx;
    QString styleAircraftY6;
    QString styleAircraftY6x;
    QString styleAircraftX8;
    QString styleAircraft8m;
    QString styleAircraft8mx;
    QString styleAircraft8mud;
    QString styleMountingFront;
    QString styleMountingBack;
    QString styleMountingLeft;
    QString styleMountingRight;
    QString styleIdleSpeedRadio;
    QString msgNetworkError;
    QString tipTxCalibration;
    QString msgMotorTestNotes;
    QString msgMotorTestFigure;
    QString msgMotorTestCustom;
    QString msgDeviceInfoFailed;

    // The radio-indicator style sheet shared by the mixer, mounting and idle
    // speed buttons: a W x H indicator drawn from three images.
    static QString radioIndicatorStyle(int width, int height, const QString &normal,
                                       const QString &hover, const QString &focus);
};

// Makes the image the widget's auto-filled background and fixes the widget to
// the image's size; with resize the widget is also resized to it. A missing
// image is reported in the log (the widget then ends up 0 x 0); an empty
// path clears the picture without a report.
void setWidgetBackground(QWidget *widget, QString imagePath, bool resize);
// The palette setWidgetBackground gives the widget for the image, for a
// widget that switches between pictures of its own size many times a second.
QPalette backgroundPalette(const QWidget *widget, const QString &imagePath);
// A picture of the program's artwork, kept in the pixmap cache under its
// name: live pages repaint and re-skin several times a second, and loading a
// picture by name looks up its file every time. A null pixmap when missing.
QPixmap cachedPixmap(const QString &path);

// Moves the widget to the fixed place (250, 300) of its parent (or screen).
void MoveToCenter(QWidget *widget);

// Sum of the positions of the widget and its ancestors, corrected by the
// window frame's side border and title height; (-1, -1) for no widget.
QPoint getWidgetGlobalPos(QWidget *widget);

// A file of the help-document tree, "<root>/<language>/<relative>": first in
// the user data folder (an unpacked help pack), then beside the program; for
// the language, then en_US. Empty when none exists.
QString localisedDocFile(const QString &language, const QString &relative,
                         const QString &root = QStringLiteral("doc"));
