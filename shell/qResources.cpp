/*
 * Holds the shell's shared texts, style sheets and image paths, and the helpers that turn such
 * paths into widget backgrounds. Constructing qResources registers the compiled artwork and
 * publishes the object through _instance, but its members get their values only in initial().
 * Pictures then pass through cachedPixmap() to backgroundPalette() and setWidgetBackground(),
 * which fixes a widget to the size of its image. The remaining helpers work out widget positions
 * and find the help file for a language.
 */
#include "qResources.h"

#include "GlobalCfg.h"
#include "JoinedText.h"

#include "Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QWidget>

// Must stay outside any namespace, because Q_INIT_RESOURCE declares the registration function
// where it is used and would otherwise name one that does not exist. Both constructors call it, so
// the flag makes repeats harmless.
void kelumInitResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The artwork is compiled by rcc into a static library, so nothing would
    // pull its registration in unless it is referenced.
    Q_INIT_RESOURCE(kelum_images);
}

namespace {

// Turns a bare picture name into its resource path: "exit_normal_jyx" becomes
// ":/Utility/res/exit_normal_jyx.png". Nothing is looked up here, so a misspelt name shows only
// when the picture is loaded.
QString utility(const char *name)
{
    return QStringLiteral(":/Utility/res/") + QLatin1String(name) + QStringLiteral(".png");
}

// Fixes the index order of the button pictures: 0 normal, 1 hover, 2 focus. Taking the array by
// reference makes the compiler reject an array of another length.
void fill3(QString (&slot)[3], const char *normal, const char *hover, const char *focus)
{
    slot[0] = utility(normal);
    slot[1] = utility(hover);
    slot[2] = utility(focus);
}

// The state comes before the type in the file name: "4m" gives aircraft_normal_4m.png,
// aircraft_hover_4m.png and aircraft_focus_4m.png. All three must exist for each type, as the
// indicator has a fixed size of 124 x 124 whatever it shows.
QString aircraftStyle(const char *type)
{
    const QString base = QStringLiteral(":/mult/Aircraft/res/mult/Aircraft/aircraft_");
    const QString t = QLatin1String(type);
    return qResources::radioIndicatorStyle(124, 124,
                                           base + QStringLiteral("normal_") + t + QStringLiteral(".png"),
                                           base + QStringLiteral("hover_") + t + QStringLiteral(".png"),
                                           base + QStringLiteral("focus_") + t + QStringLiteral(".png"));
}

// Works like aircraftStyle() with the direction as the last part, so "front" ends in
// mounting_normal_front.png, but with an indicator of 115 x 97.
QString mountingStyle(const char *direction)
{
    const QString base = QStringLiteral(":/mult/Mounting/res/mult/Mounting/mounting_");
    const QString d = QLatin1String(direction);
    return qResources::radioIndicatorStyle(115, 97,
                                           base + QStringLiteral("normal_") + d + QStringLiteral(".png"),
                                           base + QStringLiteral("hover_") + d + QStringLiteral(".png"),
                                           base + QStringLiteral("focus_") + d + QStringLiteral(".png"));
}

} // namespace

// The object constructed last is the one _instance points to. Its strings stay empty until
// initial() is called.
qResources::qResources(QObject *parent) : QObject(parent)
{
    kelumInitResources();
    _instance = this;
}

qResources::qResources() : QObject(nullptr)
{
    kelumInitResources();
    _instance = this;
}

qResources::~qResources() = default;

// Replaces the round mark of a radio button by pictures. The focus picture serves the checked
// button in all its states and also an unchecked one while it is pressed, so the choice shows
// before the mouse is released. The unchecked:pressed rule has to follow unchecked:hover: during a
// press the mouse also hovers, both rules weigh the same, and the later one wins.
QString qResources::radioIndicatorStyle(int width, int height, const QString &normal,
                                        const QString &hover, const QString &focus)
{
    const QString close = QStringLiteral("}");
    const QStringList pieces = {
        QStringLiteral("QRadioButton::indicator {"),
        QStringLiteral("width: ") + QString::number(width) + QStringLiteral("px;"),
        QStringLiteral("height: ") + QString::number(height) + QStringLiteral("px;"),
        close,
        QStringLiteral("QRadioButton::indicator::unchecked {"),
        QStringLiteral("image: url(") + normal + QStringLiteral(");"),
        close,
        QStringLiteral("QRadioButton::indicator:unchecked:hover {"),
        QStringLiteral("image: url(") + hover + QStringLiteral(");"),
        close,
        QStringLiteral("QRadioButton::indicator::checked {"),
        QStringLiteral("image: url(") + focus + QStringLiteral(");"),
        close,
        QStringLiteral("QRadioButton::indicator:checked:hover {"),
        QStringLiteral("image: url(") + focus + QStringLiteral(");"),
        close,
        QStringLiteral("QRadioButton::indicator:checked:pressed {"),
        QStringLiteral("image: url(") + focus + QStringLiteral(");"),
        close,
        QStringLiteral("QRadioButton::indicator:unchecked:pressed {"),
        QStringLiteral("image: url(") + focus + QStringLiteral(");"),
        close,
    };
    // The separator is plain white space to the style sheet parser; it only keeps the pieces
    // apart.
    return pieces.join(QStringLiteral("\t\t\t\t\t\t  "));
}

// tr() translates at the moment of the call and the members keep the result, so the translator
// must be installed before this runs, and a later language change needs another call. Each call
// assigns the members afresh. The source text is the lookup key: rewording a message here needs
// the same change in the language packs.
void qResources::initial()
{
    pageName[0] = tr("View");
    pageName[1] = tr("Basic");
    pageName[2] = tr("Advanced");
    pageName[3] = tr("Tools");
    pageName[4] = tr("Info");
    pageName[5] = tr("Upgrade");
    pageName[6] = tr("Internal");

    // Paths passed through tr() let a language pack name its own drawing. Without a translation
    // tr() returns the path itself, so the default picture is used.
    imgFailSafe[0] = tr(":/mult/res/mult/fs/fs_hover.png");
    imgFailSafe[1] = tr(":/mult/res/mult/fs/fs_go_home.png");
    imgFailSafe[2] = tr(":/mult/res/mult/fs/fs_alt_go_home.png");
    imgFailSafe[3] = tr(":/mult/res/mult/fs/fs_landing.png");
    imgFailSafe[4] = tr(":/mult/res/mult/fs/fs_go_home_landing.png");

    fill3(imgPageButtonView, "page_parameters_normal_jyx", "page_parameters_hover_jyx",
          "page_parameters_focus_jyx");
    fill3(imgPageButtonBasic, "page_setup_normal_jyx", "page_setup_hover_jyx",
          "page_setup_focus_jyx");
    fill3(imgPageButtonAdvanced, "page_advanced_normal_jyx", "page_advanced_hover_jyx",
          "page_advanced_focus_jyx");
    fill3(imgPageButtonTools, "page_tools_normal_jyx", "page_tools_hover_jyx",
          "page_tools_focus_jyx");
    fill3(imgPageButtonInfo, "page_info_normal_jyx", "page_info_hover_jyx",
          "page_info_focus_jyx");
    fill3(imgPageButtonUpgrade, "page_upgrade_normal_jyx", "page_upgrade_hover_jyx",
          "page_upgrade_focus_jyx");
    // The Internal page shares the pictures of the Info page, so changing those files alters both
    // buttons.
    fill3(imgPageButtonInternal, "page_info_normal_jyx", "page_info_hover_jyx",
          "page_info_focus_jyx");

    imgMountingNoImu = tr(":/mult/res/mult/MountingNoIMU.png");

    // Entries 0 and 1 are equal, so only entry 2 changes the look, to bold white. The sub-tab
    // labels below follow the same pattern, with entry 2 also one pixel larger.
    styleTabLabel[0] = tr("QLabel {font:normal 12px \"Lucida Grande\";color:#4a4a4a}");
    styleTabLabel[1] = tr("QLabel {font:normal 12px \"Lucida Grande\";color:#4a4a4a}");
    styleTabLabel[2] = tr("QLabel {font:bold 12px \"Lucida Grande\";color:white}");
    styleSubTabLabel[0] = tr("QLabel {font:normal 12px \"Lucida Grande\";color:#0f0f0f}");
    styleSubTabLabel[1] = tr("QLabel {font:normal 12px \"Lucida Grande\";color:#0f0f0f}");
    styleSubTabLabel[2] = tr("QLabel {font:bold 13px \"Lucida Grande\";color:white}");

    appIconPath = QStringLiteral(":/root/Icons/SorvaneRC.ico");
    appTitle = tr("Sorvane_RC");

    imgFrame[0] = utility("page_tab_border_left_jyx");
    imgFrame[1] = utility("page_tab_border_top_jyx");
    imgFrame[2] = utility("page_tab_border_right_jyx");
    imgFrame[3] = utility("page_tab_border_bottom_jyx");
    imgFrame[4] = utility("tab_content_jyx");
    imgFrame[5] = utility("subtab_background_jyx");

    // The arrows have no focus picture of their own. The hover one is repeated at index 2 so that
    // each index holds a usable path.
    fill3(imgScrollUp, "scroll_up_normal_jyx", "scroll_up_hover", "scroll_up_hover");
    fill3(imgScrollDown, "scroll_down_normal_jyx", "scroll_down_hover", "scroll_down_hover");
    fill3(imgSubScrollUp, "subpage_scroll_up_normal_jyx", "subpage_scroll_up_hover",
          "subpage_scroll_up_hover");
    fill3(imgSubScrollDown, "subpage_scroll_down_normal_jyx", "subpage_scroll_down_hover",
          "subpage_scroll_down_hover");
    fill3(imgTabItem, "page_tab_item_normal_jyx", "page_tab_item_hover_jyx",
          "page_tab_item_focus_jyx");
    fill3(imgSubTabItemWide, "subpage_tab_item_normal_jyx", "subpage_tab_item_hover_jyx",
          "subpage_tab_item_focus_jyx");
    // In the left, middle and right items the normal picture also stands at index 1, so pointing
    // at them changes nothing; only the focus picture differs.
    fill3(imgTabItemLeft, "page_tab_item_left_normal", "page_tab_item_left_normal",
          "page_tab_item_left_focus");
    fill3(imgTabItemMiddle, "page_tab_item_middle_normal", "page_tab_item_middle_normal",
          "page_tab_item_middle_focus");
    fill3(imgTabItemRight, "page_tab_item_right_normal", "page_tab_item_right_normal",
          "page_tab_item_right_focus");
    fill3(imgMinimize, "minimize_normal_jyx", "minimize_hover_jyx", "minimize_hover_jyx");
    fill3(imgExit, "exit_normal_jyx", "exit_hover_jyx", "exit_hover_jyx");

    // Same order as the first four entries of imgFrame: left, top, right, bottom.
    imgHelpBorder[0] = utility("subpage_border_left_jyx");
    imgHelpBorder[1] = utility("subpage_border_top_jyx");
    imgHelpBorder[2] = utility("subpage_border_right_jyx");
    imgHelpBorder[3] = utility("subpage_border_bottom_jyx");

    imgBodyLeft = utility("body_left_jyx");
    imgBodyRight = utility("body_right_jyx");
    imgStatusBar = utility("status_jyx");
    imgTitleBar = utility("title_jyx");

    // These sheets have no selector, so they fit whatever kind of widget
    // qTabPage::setWidgetViewStyle() is given, and reach its children too. That function compares
    // the sheet text, so moving between the Same and Default styles, equal unless translated
    // differently, does not polish the widget again.
    styleEditDiffers = tr("font : normal  \"Lucida Grande\"; color : red;");
    styleEditSame = tr("font : normal \"Lucida Grande\"; color : black;");
    styleEditDefault = tr("font : normal \"Lucida Grande\"; color : black;");
    // The hover rule wins although it stands first, because a selector with a state is more
    // specific than the plain QPushButton one.
    styleSkipButton = tr("QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} "
                         "QPushButton{width:56px;height:27px;border:0px;"
                         "image:url(:/Utility/res/skip_normal.png)} "
                         "QPushButton {background-image:url();}");

    imgConnection[0] = utility("connect_jyx");
    imgConnection[1] = utility("disconnect_jyx");
    imgTransfer[0] = utility("recv_jyx");
    imgTransfer[1] = utility("send_jyx");
    imgLogo = utility("logo_kelum_rivu");

    msgAlreadyRunning = tr("Assistant is already running!");

    fill3(imgSubTabItem, "subpage_tab_item_normal_jyx", "subpage_tab_item_hover_jyx",
          "subpage_tab_item_focus_jyx");

    // Unlike the two sheets after it, this one leaves the box transparent at rest, under the mouse
    // and with focus, so whatever lies behind it shows through.
    styleSpinBox = QStringLiteral(
        "QSpinBox {border-radius: 2px;border-style: solid;background-color: transparent;"
        "border: 1px solid #b8b8b8;}\n"
        "QSpinBox::disabled{color: #808080; background-color: #f8f8f8;border: 1px solid #b8b8b8;}\n"
        "QSpinBox::hover{background-color: transparent;border: 1px solid #1c85ee;}\n"
        "QSpinBox::focus{background-color: transparent;border: 1px solid #1c85ee;}\n");
    styleDoubleSpinBox = QStringLiteral(
        "QDoubleSpinBox {border-radius: 2px;border-style: solid;background-color: white;"
        "border: 1px solid #b8b8b8;}\n"
        "QDoubleSpinBox::disabled{color: #808080; background-color: #f8f8f8;"
        "border: 1px solid #b8b8b8;}\n"
        "QDoubleSpinBox::hover{background-color: white;border: 1px solid #1c85ee;}\n"
        "QDoubleSpinBox::focus{background-color: white;border: 1px solid #1c85ee;}\n");
    styleLineEdit = QStringLiteral(
        "QLineEdit {border-radius: 2px;border-style: solid;background-color: white;"
        "border: 1px solid #b8b8b8;}\n"
        "QLineEdit::disabled{color: #808080; background-color: #f8f8f8;border: 1px solid #b8b8b8;}\n"
        "QLineEdit::hover{background-color: white;border: 1px solid #1c85ee;}\n"
        "QLineEdit::focus{background-color: white;border: 1px solid #1c85ee;}\n");

    // The markup stays outside tr(), so translators handle only the sentence and cannot break the
    // tags.
    msgRestoreDefaults = QStringLiteral("<font color=red><b>")
        + tr("Do you really want to restore the default settings? Before you select Yes, please "
             "disconnect the power to all motors or remove all propellers.")
        + QStringLiteral("</b></font>");
    msgUpgradeFirmware = QStringLiteral("<font color=red><b>")
        + tr("Do you really want to upgrade the Firmware? Before you select Yes, please disconnect "
             "the power to all motors or remove all propellers.")
        + QStringLiteral("</b></font>");

    styleTipLabel = QStringLiteral("QLabel {font:bold 12px \"Lucida Grande\";color:red}");
    tipPressEnter = tr("Press Enter to Write. ");

    styleAircraft4m = aircraftStyle("4m");
    styleAircraft4mx = aircraftStyle("4mx");
    styleAircraft6m = aircraftStyle("6m");
    styleAircraft6mx = aircraftStyle("6mx");
    styleAircraftY6 = aircraftStyle("y6");
    styleAircraftY6x = aircraftStyle("y6x");
    styleAircraftX8 = aircraftStyle("x8");
    styleAircraft8m = aircraftStyle("8m");
    styleAircraft8mx = aircraftStyle("8mx");
    styleAircraft8mud = aircraftStyle("8mud");

    styleMountingFront = mountingStyle("front");
    styleMountingBack = mountingStyle("back");
    styleMountingLeft = mountingStyle("left");
    styleMountingRight = mountingStyle("right");

    // The empty paths give "image: url();", so nothing is drawn until the button is checked or
    // pressed, while the indicator still takes up its 40 x 40 area.
    styleIdleSpeedRadio = radioIndicatorStyle(
        40, 40, QString(), QString(),
        QStringLiteral(":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png"));

    msgNetworkError = tr("Network error,please check you connection to the internet and restart "
                         "the application! ");

    tipTxCalibration = tr(
        "After calibration, put all the TX sticks to their center position, and observe whether "
        "all the sliders shown in the software are in the middle position or not. If not, there "
        "is a problem with the TX stick travel symmetry. Please fix the problem by adjusting the "
        "travel and the center position value of the TX corresponding channel, or refer to your "
        "TX owner\u2019s manual to check / adjust the TX stick calibration (for example, the "
        "Transmitter Calibration section in the advanced manual of SORVANE). Then click the "
        "\u201cView\u201d tab to check the center position deviation value, the value between "
        "-100 and 100 is allowed. ");

    msgMotorTestNotes = QStringLiteral("<font color=red>")
        + tr("1. Ensure successful power supply for Main Controller and motors before test.<br />"
             "2. Test in proper place to avoid any damages as motors will rotate aptly. "
             "Propellers off is recommended.<br />"
             "3. You must agree the notes above to start Motor Test.")
        + QStringLiteral("</font>");

    const QString quote = QStringLiteral("\"");
    // The link sits inside the sentence: its pieces join as one sentence.
    auto motorTestText = [&](const QString &lead) {
        // The order is the lead, the opening link tag, the link text, the closing tags and the
        // tail. The address has its own tr(), so a language pack can lead to a page in its
        // language. The lambda holds quote by reference and must not outlive this call.
        return joinPieces({lead,
                           QStringLiteral("<a href=") + quote
                               + tr("https://kelum-rivu.example/help/motor-test-abnormal-cases.html") + quote
                               + QStringLiteral(" title=") + quote + tr("Abnormal Cases in Motor test") + quote
                               + QStringLiteral("><span style=") + quote
                               + QStringLiteral(" text-decoration: underline; color:#0000ff;") + quote
                               + QStringLiteral(">"),
                           tr("Abnormal Cases in Motor test"), QStringLiteral("</span></a>"), tr(" for helps.")});
    };
    // The two motor test messages differ only in their lead: this one refers to the directions in
    // the figure, the next to customized ones.
    msgMotorTestFigure = motorTestText(
        tr("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work "
           "apart orderly and rotate in directions as Fig. shown. If not, please click "));
    msgMotorTestCustom = motorTestText(
        tr("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work "
           "apart orderly and rotate in directions as customized. If not, please click "));

    msgDeviceInfoFailed = tr("Get device infomation failed,Please confirm the connection is OK.");
}

// Loads a picture once and shares it through Qt's global pixmap cache, keyed by path. An empty
// path or a file that fails to load gives a null pixmap, which callers have to expect. While an
// entry is cached, a file changed under the same path is not read again.
QPixmap cachedPixmap(const QString &path)
{
    QPixmap pixmap;
    if (path.isEmpty())
        return pixmap;
    // On a hit the && stops before load(). On a miss only a successful load is stored, so a failed
    // path is tried again at the next call, as is one the cache has dropped to save room.
    if (!QPixmapCache::find(path, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

namespace {

// Sets the brush for all colour groups, so the picture stays when the widget is disabled or its
// window inactive. It uses the widget's own background role, the one automatic filling paints
// with. The widget must not be null.
QPalette backgroundPalette(const QWidget *widget, const QPixmap &pixmap)
{
    QPalette palette;
    palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(pixmap));
    return palette;
}

} // namespace

// Only returns the palette and leaves the widget as it is; applying it is up to the caller. The
// QPixmap argument selects the overload above, so this does not call itself.
QPalette backgroundPalette(const QWidget *widget, const QString &imagePath)
{
    return backgroundPalette(widget, cachedPixmap(imagePath));
}

// Gives a widget a picture as background and ties its size to it; a null widget is ignored. An
// empty path also ends in a size of 0 x 0, just without the log line.
void setWidgetBackground(QWidget *widget, QString imagePath, bool resize)
{
    if (!widget)
        return;
    const QPixmap pixmap = cachedPixmap(imagePath);
    if (pixmap.isNull() && !imagePath.isEmpty()) {
        // Without its image the widget collapses to 0 x 0; say which image so
        // that the cause is visible. An empty path asks for no picture.
        addLog(3, "Resource", "Missing image %s for widget %s", qPrintable(imagePath),
                  qPrintable(widget->objectName()));
    }
    const QSize size = pixmap.size();
    // Without automatic filling a child widget does not paint its palette background, and the
    // picture would not appear.
    widget->setAutoFillBackground(true);
    // Equal minimum and maximum sizes keep a layout from stretching the widget, which would make
    // the brush repeat as tiles. A 61 x 31 picture gives a widget of exactly 61 x 31.
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
    widget->setPalette(backgroundPalette(widget, pixmap));
    if (resize) {
        widget->resize(size);
        // adjustSize() goes by the size hint, but the equal limits set above hold the widget at
        // the picture's size.
        widget->adjustSize();
    }
}

// The point is fixed: 250, 300 in the parent's coordinates, or on the screen for a window.
void MoveToCenter(QWidget *widget)
{
    if (widget)
        widget->move(250, 300);
}

// Finds the screen position of a widget by adding up the positions from it to its window, then the
// window's frame. A null widget gives (-1, -1).
QPoint getWidgetGlobalPos(QWidget *widget)
{
    if (!widget)
        return QPoint(-1, -1);
    QPoint sum;
    QWidget *w = widget;
    QWidget *window = widget;
    while (w) {
        sum += w->pos();
        window = w;
        // A window's position is already in screen coordinates. A dialog can still have a parent
        // widget, and going on to it would add that parent's position as well.
        if (w->isWindow())
            break;
        w = w->parentWidget();
    }
    const QRect frame = window->frameGeometry();
    // Assumes the left, right and bottom borders are equally wide, so half of the extra width is
    // one border.
    const int border = (frame.width() - window->width()) / 2;
    // pos() of a window includes its frame, so the left border and the title bar are added. With a
    // window at 100, 100, a child at 10, 20 and a frame 16 wider and 39 taller than the content,
    // border is 8 and the result is 110 + 8 = 118 and 120 + 39 - 8 = 151.
    return QPoint(sum.x() + border, sum.y() + (frame.height() - window->height()) - border);
}

// Returns the first existing path of the form folder/root/language/relative, or an empty string
// when there is none, so the caller must check before opening it.
QString localisedDocFile(const QString &language, const QString &relative, const QString &root)
{
    // An unpacked help pack in the user data folder lies over the tree
    // shipped beside the program: what the pack lacks is still found there.
    const QString dirs[] = {userDataDir() + QLatin1Char('/') + root + QLatin1Char('/'),
                            QCoreApplication::applicationDirPath() + QLatin1Char('/') + root
                                + QLatin1Char('/')};
    // The language is the outer loop, so a shipped file in the chosen language comes before an
    // English one from the help pack. For "de_DE" the order is pack de_DE, shipped de_DE, pack
    // en_US, shipped en_US.
    for (const QString &lang : {language, QStringLiteral("en_US")}) {
        for (const QString &dir : dirs) {
            const QString path = dir + lang + QLatin1Char('/') + relative;
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return QString();
}
