/*
 * Drives the two spin boxes, QoxPushButton and qImageButton with hand-made key, wheel, mouse,
 * enter and leave events and checks the values, signals and images that result. The helper
 * functions deliver events synchronously, so a check may follow the call at once without a running
 * event loop. Probe opens the spin boxes' lock timer, so a test can end the lock itself instead of
 * waiting. Slots ending in _data fill a table, and the slot with the matching name then runs once
 * per row. Images are told apart by pixmap cache key or by the colour of one pixel.
 */
#include "QoxPushButton.h"
#include "QoxSpinBox.h"
#include "qImageButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives tests the lock timer without waiting for it.
template <class Box>
class Probe : public Box {
public:
    using Box::Box;
    // Box is a template parameter, so the compiler finds the inherited lockTimer only when it is
    // reached through this.
    bool locked() const { return this->lockTimer.isActive(); }
    // Ends the lock by handing timerEvent an event with the lock timer's own id. Call it only
    // while locked() is true, since the id is that of the running timer.
    void fireLock()
    {
        QTimerEvent event(this->lockTimer.timerId());
        this->timerEvent(&event);
    }
    // Delivers a timer event with a free choice of id, to check how the box treats ids other than
    // its lock timer's.
    void sendTimer(int id)
    {
        QTimerEvent event(id);
        this->timerEvent(&event);
    }
};

// Sends one press and one release straight to the widget, which needs neither focus nor a visible
// window. With autoRepeat both events carry the flag, as one step of a held key does. A key that
// should type something also needs text, because the editor inserts the event's text and not its
// key code.
void sendKey(QWidget *w, int key, bool autoRepeat, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &release);
}

// Turns the wheel over the widget's centre by whole notches. Qt counts 120 angle units per notch,
// so steps = -1 sends -120, one notch down.
void sendWheel(QWidget *w, int steps)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Each call makes a new pixmap with its own cache key, while copies of it share that key. This
// lets the tests recognise an image by key even if another has the same colour.
QPixmap solid(const QColor &c, QSize size = QSize(20, 20))
{
    QPixmap p(size);
    p.fill(c);
    return p;
}

// QApplication also sets WA_UnderMouse on the widget while it delivers an Enter event, so after
// this call the widget counts as hovered although the real cursor has not moved.
void sendEnter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

// Counterpart of sendEnter: delivering Leave clears WA_UnderMouse again.
void sendLeave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

class tst_InputWidgets : public QObject {
    Q_OBJECT
private slots:
    void commitKey_data();
    void commitKey();
    void spinBoxLockAndFocus_data();
    void spinBoxLockAndFocus();
    void autoRepeatIsDropped();
    void manualModifyFromKeysAndWheel();
    void doubleSpinBoxHasNoManualModify();
    void foreignTimersAreSwallowed();

    void pushButtonNormRevTexts();
    void pushButtonImageStates();
    void pushButtonDisabled_data();
    void pushButtonDisabled();
    void pushButtonSetCheckedPicksImage();
    void pushButtonPaintsImageAndText_data();
    void pushButtonPaintsImageAndText();

    void imageButtonInitial_data();
    void imageButtonInitial();
    void imageButtonHoverAndPress();
    void imageButtonWithFocusKeepsIcon();
};

// Return and the keypad's Enter have separate key codes, so both are tried on both kinds of box.
void tst_InputWidgets::commitKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("doubleBox");
    QTest::newRow("Return, int") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter, int") << int(Qt::Key_Enter) << false;
    QTest::newRow("Return, double") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter, double") << int(Qt::Key_Enter) << true;
}

// Holding Return commits once; a new press inside the lock emits nothing.
void tst_InputWidgets::commitKey()
{
    QFETCH(int, key);
    QFETCH(bool, doubleBox);
    QWidget window;
    // The two Probe types are unrelated pointers, so one branch needs the cast to give the
    // conditional a common type. The window owns the box.
    QAbstractSpinBox *box = doubleBox ? static_cast<QAbstractSpinBox *>(new Probe<QoxDoubleSpinBox>(&window))
                                      : new Probe<QoxSpinBox>(&window);
    // QAbstractSpinBox has no edited() signal, so the spy looks it up by name at run time. That
    // lets one line serve both box types.
    QSignalSpy edited(box, SIGNAL(edited()));
    // The first press commits and starts the lock. The two that follow are auto-repeats of the
    // held key, so the count has to stay at 1.
    sendKey(box, key, false);
    sendKey(box, key, true);
    sendKey(box, key, true);
    QCOMPARE(edited.count(), 1);
    sendKey(box, key, false); // a fresh press while locked
    QCOMPARE(edited.count(), 1);
    // Ends the lock as if its time had passed. The cast must name the type created above, because
    // the two Probe types share no base class that has fireLock().
    if (doubleBox)
        static_cast<Probe<QoxDoubleSpinBox> *>(box)->fireLock();
    else
        static_cast<Probe<QoxSpinBox> *>(box)->fireLock();
    sendKey(box, key, false);
    QCOMPARE(edited.count(), 2);
}

void tst_InputWidgets::spinBoxLockAndFocus_data()
{
    QTest::addColumn<bool>("doubleBox");
    QTest::newRow("int") << false;
    QTest::newRow("double") << true;
}

// Committing with Return must do two things in a visible box: give up the focus and start the
// lock. The window has to be active first, since hasFocus() is true only inside the active window.
void tst_InputWidgets::spinBoxLockAndFocus()
{
    QFETCH(bool, doubleBox);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Exactly one of these two is set, and the later branches test intBox to learn which. They are
    // needed beside box because locked() and fireLock() cannot be reached through
    // QAbstractSpinBox.
    Probe<QoxSpinBox> *intBox = nullptr;
    Probe<QoxDoubleSpinBox> *dblBox = nullptr;
    QAbstractSpinBox *box;
    if (doubleBox)
        box = dblBox = new Probe<QoxDoubleSpinBox>(&window);
    else
        box = intBox = new Probe<QoxSpinBox>(&window);
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QVERIFY(box->hasFocus());
    auto locked = [&] { return intBox ? intBox->locked() : dblBox->locked(); };
    QVERIFY(!locked());

    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!box->hasFocus());
    QVERIFY(locked());
    if (intBox) {
        // Only the integer box has manualModify, so the spy lives in this branch. The key event is
        // addressed to the box itself and so arrives although the focus is gone.
        QSignalSpy modified(intBox, &QoxSpinBox::manualModify);
        QTest::keyClick(box, Qt::Key_Enter); // locked: neither signal
        QCOMPARE(modified.count(), 0);
        intBox->fireLock();
    } else {
        dblBox->fireLock();
    }
    QVERIFY(!locked());
}

// Auto-repeated arrow keys must neither step the value nor signal. The two repeats leave 50 alone,
// and the one real press gives 51 and a single manualModify.
void tst_InputWidgets::autoRepeatIsDropped()
{
    QoxSpinBox box;
    box.setRange(0, 100);
    box.setValue(50);
    QSignalSpy modified(&box, &QoxSpinBox::manualModify);
    sendKey(&box, Qt::Key_Up, true);
    sendKey(&box, Qt::Key_Up, true);
    QCOMPARE(box.value(), 50);
    QCOMPARE(modified.count(), 0);
    sendKey(&box, Qt::Key_Up, false);
    QCOMPARE(box.value(), 51);
    QCOMPARE(modified.count(), 1);
}

// Every single user action adds exactly one manualModify, whether it is an arrow key, a typed
// digit or a wheel notch. None of them is a commit, so edited stays at 0 throughout.
void tst_InputWidgets::manualModifyFromKeysAndWheel()
{
    QoxSpinBox box;
    // Gives the unshown box a known area, which puts the wheel position at (40, 12), inside it.
    box.resize(80, 24);
    box.setRange(-100, 100);
    box.setValue(0);
    QSignalSpy modified(&box, &QoxSpinBox::manualModify);
    QSignalSpy edited(&box, &QoxSpinBox::edited);
    sendKey(&box, Qt::Key_Down, false);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(box.value(), -1);
    sendKey(&box, Qt::Key_5, false, "5");
    QCOMPARE(modified.count(), 2);
    sendWheel(&box, 1);
    QCOMPARE(modified.count(), 3);
    // This notch undoes the previous one and is still counted: the signal stands for the action,
    // not for a net change of the value.
    sendWheel(&box, -1);
    QCOMPARE(modified.count(), 4);
    QCOMPARE(edited.count(), 0);
}

void tst_InputWidgets::doubleSpinBoxHasNoManualModify()
{
    QoxDoubleSpinBox box;
    box.resize(80, 24);
    box.setRange(0, 10);
    box.setValue(5);
    // indexOfSignal gives -1 for a signal the class does not have. The check works by name, since
    // naming a missing member in the code would not compile.
    QCOMPARE(box.metaObject()->indexOfSignal("manualModify()"), -1);
    QSignalSpy edited(&box, &QoxDoubleSpinBox::edited);
    // With the default step of 1 the key takes 5 to 6 and the wheel notch takes 6 to 7.
    sendKey(&box, Qt::Key_Up, false);
    sendWheel(&box, 1);
    QCOMPARE(box.value(), 7.0); // key and wheel still change the value
    QCOMPARE(edited.count(), 0);
}

// A timer event whose id is not the lock's must leave the lock running. Only the matching id, as
// sent by fireLock(), may end it.
void tst_InputWidgets::foreignTimersAreSwallowed()
{
    Probe<QoxSpinBox> box;
    sendKey(&box, Qt::Key_Return, false);
    QVERIFY(box.locked());
    box.sendTimer(box.startTimer(10000) + 1000); // some other timer
    QVERIFY(box.locked());
}

// Without background images a toggle replaces the text: NORM when the button becomes checked, REV
// when it becomes unchecked. With images enabled the button keeps the text it was given.
void tst_InputWidgets::pushButtonNormRevTexts()
{
    QoxPushButton button;
    button.setCheckable(true);
    button.setText("start");
    button.setBgEnable(false);
    button.toggle();
    QCOMPARE(button.text(), QString("NORM"));
    button.toggle();
    QCOMPARE(button.text(), QString("REV"));

    // Set by name, as the forms do.
    QoxPushButton imageButton;
    imageButton.setCheckable(true);
    imageButton.setProperty("BgEnabled", true);
    imageButton.setText("M1");
    imageButton.toggle();
    imageButton.toggle();
    QCOMPARE(imageButton.text(), QString("M1"));
    // setProperty returns true only for a property declared in the class; for an unknown name it
    // would add a dynamic property and return false. The result therefore proves that BgEnabled is
    // a real property.
    QVERIFY(imageButton.setProperty("BgEnabled", false));
    QCOMPARE(imageButton.BgEnabled(), false);
    // The two toggles above left the button unchecked, so this one checks it and the text becomes
    // NORM.
    imageButton.toggle();
    QCOMPARE(imageButton.text(), QString("NORM"));
}

// Walks an uncheckable button through normal, hover, press, hover and normal, then makes it
// checkable to show that the checked image outranks hover.
void tst_InputWidgets::pushButtonImageStates()
{
    QoxPushButton button;
    button.resize(60, 30);
    button.setBgNormal(solid(Qt::gray));
    button.setBgFocus(solid(Qt::blue));
    button.setBgPress(solid(Qt::darkBlue));
    button.setBgChecked(solid(Qt::green));
    // currentImage() can be a null pointer, as it is after Reset(), so it is tested before the
    // keys are compared.
    auto is = [&](const QPixmap &p) {
        return button.currentImage() && button.currentImage()->cacheKey() == p.cacheKey();
    };
    QVERIFY(is(button.BgNormal()));
    sendEnter(&button);
    QVERIFY(is(button.BgFocus()));
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(is(button.BgPress()));
    QTest::mouseRelease(&button, Qt::LeftButton);
    // Released over the button: the hover image again.
    QVERIFY(button.testAttribute(Qt::WA_UnderMouse));
    QVERIFY(is(button.BgFocus()));
    sendLeave(&button);
    QVERIFY(is(button.BgNormal()));

    button.setCheckable(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isChecked());
    QVERIFY(is(button.BgChecked()));
    sendEnter(&button);
    QVERIFY(is(button.BgChecked()));
    sendLeave(&button);
    QVERIFY(is(button.BgChecked()));
}

void tst_InputWidgets::pushButtonDisabled_data()
{
    QTest::addColumn<bool>("withDisabledImage");
    QTest::addColumn<bool>("checked");
    QTest::newRow("disabled image") << true << false;
    QTest::newRow("no disabled image, unchecked") << false << false;
    QTest::newRow("no disabled image, checked") << false << true;
}

// A disabled button shows its disabled image if it has one, and otherwise the image for its
// checked state. The third row, for example, expects the key of BgChecked.
void tst_InputWidgets::pushButtonDisabled()
{
    QFETCH(bool, withDisabledImage);
    QFETCH(bool, checked);
    QoxPushButton button;
    button.resize(60, 30);
    button.setCheckable(true);
    button.setBgNormal(solid(Qt::gray));
    button.setBgFocus(solid(Qt::blue));
    button.setBgPress(solid(Qt::darkBlue));
    button.setBgChecked(solid(Qt::green));
    if (withDisabledImage)
        button.setBgDisabled(solid(Qt::lightGray));
    button.setChecked(checked);
    button.setEnabled(false);
    const qint64 expected = withDisabledImage ? button.BgDisabled().cacheKey()
        : checked                             ? button.BgChecked().cacheKey()
                                              : button.BgNormal().cacheKey();
    QVERIFY(button.currentImage());
    QCOMPARE(button.currentImage()->cacheKey(), expected);
    // A full hover and click on the disabled button must leave the image as it was.
    sendEnter(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    sendLeave(&button);
    QCOMPARE(button.currentImage()->cacheKey(), expected);
    button.setEnabled(true);
    QCOMPARE(button.currentImage()->cacheKey(),
             checked ? button.BgChecked().cacheKey() : button.BgNormal().cacheKey());
}

void tst_InputWidgets::pushButtonSetCheckedPicksImage()
{
    QoxPushButton button;
    button.setBgNormal(solid(Qt::gray));
    button.setBgFocus(solid(Qt::blue));
    button.setBgChecked(solid(Qt::green));
    // Starts from the hover image, so that a wrong switch by the ignored setChecked() below would
    // be seen.
    sendEnter(&button);
    button.setChecked(true); // not checkable: nothing changes
    QCOMPARE(button.currentImage()->cacheKey(), button.BgFocus().cacheKey());
    button.setCheckable(true);
    button.setChecked(true);
    QCOMPARE(button.currentImage()->cacheKey(), button.BgChecked().cacheKey());
    // Unchecking selects the normal image, not the hover image, even though no Leave has been sent
    // since sendEnter.
    button.setChecked(false);
    QCOMPARE(button.currentImage()->cacheKey(), button.BgNormal().cacheKey());

    // Reset() takes away the images and the enabled flag too, so nothing is left for
    // currentImage() to point to.
    button.Reset();
    QCOMPARE(button.currentImage(), nullptr);
    QVERIFY(!button.BgEnabled());
    QVERIFY(button.BgNormal().isNull());
}

void tst_InputWidgets::pushButtonPaintsImageAndText_data()
{
    QTest::addColumn<bool>("textRight");
    QTest::addColumn<QPoint>("imagePixel");
    QTest::addColumn<QPoint>("outsidePixel");
    // Button 100 x 60, image 20 x 20: at (0, 0) when the text is to the right,
    // centred at x = 50 - 10 when the text is below.
    QTest::newRow("text right") << true << QPoint(5, 5) << QPoint(45, 5);
    // The image now covers x from 40 to 59, so the two pixels swap roles: (45, 5) lies inside it
    // and (5, 5) outside.
    QTest::newRow("text below") << false << QPoint(45, 5) << QPoint(5, 5);
}

void tst_InputWidgets::pushButtonPaintsImageAndText()
{
    QFETCH(bool, textRight);
    QFETCH(QPoint, imagePixel);
    QFETCH(QPoint, outsidePixel);
    QoxPushButton button;
    button.setAttribute(Qt::WA_DontShowOnScreen);
    button.setFixedSize(100, 60);
    button.setTextPositon(textRight);
    button.setBgNormal(solid(QColor(255, 0, 0)));
    // grab() renders the widget without showing it. The pixel positions equal widget positions at
    // a device pixel ratio of 1; at 2, pixel (45, 5) would belong to widget position (22, 2).
    const QImage shot = button.grab().toImage();
    QCOMPARE(shot.pixelColor(imagePixel), QColor(255, 0, 0));
    QVERIFY(shot.pixelColor(outsidePixel) != QColor(255, 0, 0));
}

void tst_InputWidgets::imageButtonInitial_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size");
    QTest::newRow("all three") << "n.png" << "h.png" << "p.png" << true << QSize(30, 20);
    // initial() fails if one file is missing, yet the size still follows the normal image. Only a
    // missing normal image gives 0 x 0, as in the next row.
    QTest::newRow("hover missing") << "n.png" << "missing.png" << "p.png" << false << QSize(30, 20);
    QTest::newRow("normal missing") << "missing.png" << "h.png" << "p.png" << false << QSize(0, 0);
}

void tst_InputWidgets::imageButtonInitial()
{
    QFETCH(QString, normal);
    QFETCH(QString, hover);
    QFETCH(QString, pressed);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QVERIFY(solid(Qt::red, QSize(30, 20)).save(dir.filePath("n.png")));
    QVERIFY(solid(Qt::green, QSize(30, 20)).save(dir.filePath("h.png")));
    QVERIFY(solid(Qt::blue, QSize(30, 20)).save(dir.filePath("p.png")));
    qImageButton button;
    // Starts from a size that no row expects, so the size check proves that initial() changed it,
    // in the failing rows too.
    button.resize(99, 99);
    QCOMPARE(button.initial(dir.filePath(normal), dir.filePath(hover), dir.filePath(pressed)), ok);
    QCOMPARE(button.icon().isNull(), !ok);
    QCOMPARE(button.size(), size);
    QCOMPARE(button.sizeHint(), size);
    QVERIFY(button.isFlat());
}

namespace {
// Asks for the icon at the images' own size of 30 x 20, so no scaling can blend the colour that is
// read.
QColor iconColour(const qImageButton &b)
{
    return b.icon().pixmap(QSize(30, 20)).toImage().pixelColor(5, 5);
}
} // namespace

void tst_InputWidgets::imageButtonHoverAndPress()
{
    // Declared before the button, so the directory and its files are removed only after the button
    // is gone.
    QTemporaryDir dir;
    solid(Qt::red, QSize(30, 20)).save(dir.filePath("n.png"));
    solid(Qt::green, QSize(30, 20)).save(dir.filePath("h.png"));
    solid(Qt::blue, QSize(30, 20)).save(dir.filePath("p.png"));
    qImageButton button;
    QVERIFY(button.initial(dir.filePath("n.png"), dir.filePath("h.png"), dir.filePath("p.png")));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QCOMPARE(iconColour(button), QColor(Qt::red));
    sendEnter(&button);
    QCOMPARE(iconColour(button), QColor(Qt::green));
    // The point lies inside the 30 x 20 button for both press and release, which is what makes it
    // count as one click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(iconColour(button), QColor(Qt::blue));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(iconColour(button), QColor(Qt::green)); // still under the mouse
    QCOMPARE(clicked.count(), 1);
    sendLeave(&button);
    QCOMPARE(iconColour(button), QColor(Qt::red));

    button.bHoverSwitch = false; // a disabled scroll arrow does not light up
    sendEnter(&button);
    QCOMPARE(iconColour(button), QColor(Qt::red));
}

// While the button has the focus, Enter and Leave must not change its icon. This is the opposite
// of the unfocused case above, so the test first makes the window active and confirms the focus.
void tst_InputWidgets::imageButtonWithFocusKeepsIcon()
{
    QTemporaryDir dir;
    solid(Qt::red, QSize(30, 20)).save(dir.filePath("n.png"));
    solid(Qt::green, QSize(30, 20)).save(dir.filePath("h.png"));
    solid(Qt::blue, QSize(30, 20)).save(dir.filePath("p.png"));
    QWidget window;
    auto *button = new qImageButton(&window);
    QVERIFY(button->initial(dir.filePath("n.png"), dir.filePath("h.png"), dir.filePath("p.png")));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocus();
    QVERIFY(button->hasFocus());
    sendEnter(button);
    QCOMPARE(iconColour(*button), QColor(Qt::red));
    sendLeave(button);
    QCOMPARE(iconColour(*button), QColor(Qt::red));
}

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(tst_InputWidgets)
#include "tst_inputwidgets.moc"
