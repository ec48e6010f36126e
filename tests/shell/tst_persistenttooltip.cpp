/*
 * Tests the life of the one PersistentTipLabel: how it is shown, placed, kept, hidden and deleted.
 * Tests show it through PersistentToolTip::showText and look at it through the static instance
 * pointer. A plain window, unrelated to the tip, receives the events that should end it, so the
 * tip has to notice events meant for other widgets. Some events remove it at once, while Leave or
 * an empty text only starts a delayed hide. Removal hides first and deletes later, so tests that
 * check the deletion must flush the pending deletes.
 */
#include "PersistentToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

// The page help tip: shown at the cursor, never expiring, removed by the
// user's next click, wheel or focus change, or shortly after leaving.
class tst_PersistentToolTip : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsWithObjectNameAndStays();
    void removedAtOnceBy_data();
    void removedAtOnceBy();
    void keysDoNotRemoveIt();
    void leaveHidesAfterTheDelay();
    void sameTextKeepsPendingHideNewTextCancelsIt();
    void emptyTextWithoutTipDoesNothing();
    void emptyTextStartsTheHide();
    void placement_data();
    void placement();
    void onlyOneTipExists();

private:
    // Target for the events, made anew for each test by init() and deleted by cleanup(). It is not
    // passed to showText, so it does not own the tip.
    QWidget *window = nullptr;
    static QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }
    // Null while no tip exists, so a test may use the result only after showing a text.
    static PersistentTipLabel *tip() { return PersistentTipLabel::instance; }
    // Carries out pending deleteLater() calls for all objects. They have to be requested by type,
    // because an ordinary processEvents() leaves deferred deletes waiting.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void tst_PersistentToolTip::init()
{
    window = new QWidget;
    window->resize(200, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Removes a tip that the test left behind, so that the next one starts without any. It relies on
// the label's destructor to reset instance, as nothing here does.
void tst_PersistentToolTip::cleanup()
{
    if (tip())
        delete tip();
    delete window;
    window = nullptr;
    flushDeletes();
}

void tst_PersistentToolTip::showsWithObjectNameAndStays()
{
    PersistentToolTip::showText(QPoint(50, 50), "Gain of the pitch axis", nullptr);
    QVERIFY(PersistentToolTip::isVisible());
    QCOMPARE(PersistentToolTip::text(), QString("Gain of the pitch axis"));
    // This is the name Qt gives its own tooltip label, so style rules that select by that name
    // apply to this one too.
    QCOMPARE(tip()->objectName(), QString("qtooltip_label"));
    QVERIFY(tip()->windowFlags() & Qt::ToolTip);
    // No removal is scheduled: only user actions end the tip.
    QVERIFY(!tip()->hidePending());
    // Gives queued events one chance to run, which would reveal a hide that was posted rather than
    // done at once.
    QCoreApplication::processEvents();
    QVERIFY(PersistentToolTip::isVisible());
    QVERIFY(!tip()->hidePending());
}

void tst_PersistentToolTip::removedAtOnceBy_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("mouse press") << int(QEvent::MouseButtonPress);
    QTest::newRow("mouse release") << int(QEvent::MouseButtonRelease);
    QTest::newRow("wheel") << int(QEvent::Wheel);
    QTest::newRow("focus in") << int(QEvent::FocusIn);
    QTest::newRow("focus out") << int(QEvent::FocusOut);
    QTest::newRow("window deactivate") << int(QEvent::WindowDeactivate);
}

void tst_PersistentToolTip::removedAtOnceBy()
{
    QFETCH(int, kind);
    PersistentToolTip::showText(QPoint(50, 50), "tip", nullptr);
    QVERIFY(PersistentToolTip::isVisible());
    // A QPointer turns null when its object is deleted, so it can be checked safely after the
    // label is gone.
    QPointer<PersistentTipLabel> label = tip();
    switch (kind) {
    case QEvent::MouseButtonPress:
        QTest::mousePress(window, Qt::LeftButton);
        break;
    case QEvent::MouseButtonRelease:
        QTest::mouseRelease(window, Qt::LeftButton);
        break;
    case QEvent::Wheel: {
        QWheelEvent wheel(QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &wheel);
        break;
    }
    case QEvent::FocusIn:
    // Both focus rows share this branch, and kind decides which of the two events is built.
    case QEvent::FocusOut: {
        QFocusEvent focus(QEvent::Type(kind), Qt::OtherFocusReason);
        QApplication::sendEvent(window, &focus);
        break;
    }
    default: {
        // The braces matter: with round brackets this line would declare a function named event
        // instead of creating an object.
        QEvent event{QEvent::Type(kind)};
        QApplication::sendEvent(window, &event);
    }
    }
    // The tip must be invisible straight away, but the object itself goes only with the flush
    // below.
    QVERIFY(!PersistentToolTip::isVisible());
    flushDeletes();
    QVERIFY(label.isNull());
    QCOMPARE(PersistentTipLabel::instance, nullptr);
    QCOMPARE(PersistentToolTip::text(), QString());
}

void tst_PersistentToolTip::keysDoNotRemoveIt()
{
    PersistentToolTip::showText(QPoint(50, 50), "tip", nullptr);
    QTest::keyClick(window, Qt::Key_A);
    QVERIFY(PersistentToolTip::isVisible());
    QVERIFY(!tip()->hidePending());
}

// Leaving starts a delay and does not hide the tip directly. fireHideTimer() stands in for the end
// of that delay, so the test need not wait.
void tst_PersistentToolTip::leaveHidesAfterTheDelay()
{
    PersistentToolTip::showText(QPoint(50, 50), "tip", nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    QVERIFY(PersistentToolTip::isVisible()); // not yet
    QVERIFY(tip()->hidePending());
    tip()->fireHideTimer();
    QVERIFY(!PersistentToolTip::isVisible());
}

// Showing the same text again, even at another position, must not stop a hide that Leave has
// started. Only a different text counts as a new tip and cancels it.
void tst_PersistentToolTip::sameTextKeepsPendingHideNewTextCancelsIt()
{
    PersistentToolTip::showText(QPoint(50, 50), "first", nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    QVERIFY(tip()->hidePending());
    PersistentToolTip::showText(QPoint(60, 60), "first", nullptr);
    QVERIFY(tip()->hidePending());
    PersistentToolTip::showText(QPoint(60, 60), "second", nullptr);
    QVERIFY(!tip()->hidePending());
    QCOMPARE(PersistentToolTip::text(), QString("second"));
}

void tst_PersistentToolTip::emptyTextWithoutTipDoesNothing()
{
    PersistentToolTip::showText(QPoint(50, 50), QString(), nullptr);
    QCOMPARE(PersistentTipLabel::instance, nullptr);
    QVERIFY(!PersistentToolTip::isVisible());
}

// An empty text acts on an existing tip like Leave does: it stays visible for now, with the hide
// pending.
void tst_PersistentToolTip::emptyTextStartsTheHide()
{
    PersistentToolTip::showText(QPoint(50, 50), "tip", nullptr);
    PersistentToolTip::showText(QPoint(50, 50), QString(), nullptr);
    QVERIFY(PersistentToolTip::isVisible());
    QVERIFY(tip()->hidePending());
}

// The edge rows put the cursor 3 pixels from the edge, too close for the tip to fit on its usual
// side. Each direction is also tried alone, since x and y flip independently.
void tst_PersistentToolTip::placement_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("nearRight");
    QTest::addColumn<bool>("nearBottom");
    const QRect s = screenRect();
    QTest::newRow("middle") << s.center() << false << false;
    QTest::newRow("bottom-right corner") << s.bottomRight() - QPoint(3, 3) << true << true;
    QTest::newRow("right edge") << QPoint(s.right() - 3, s.top() + 40) << true << false;
    QTest::newRow("bottom edge") << QPoint(s.left() + 40, s.bottom() - 3) << false << true;
}

void tst_PersistentToolTip::placement()
{
    QFETCH(QPoint, cursor);
    QFETCH(bool, nearRight);
    QFETCH(bool, nearBottom);
    PersistentToolTip::showText(cursor, "A tip that is long enough to need some room", nullptr);
    QVERIFY(PersistentToolTip::isVisible());
    const QSize size = tip()->size();
    // Below and right of the cursor; flipped to the other side near an edge.
    const int x = nearRight ? cursor.x() + 2 - 4 - size.width() : cursor.x() + 2;
    // Example for an 800 x 600 screen and a tip of 200 x 20: a cursor at (100, 100) puts it at
    // (102, 116). In the bottom-right corner the cursor is at (796, 596), which gives x = 796 + 2
    // - 4 - 200 = 594 and y = 596 + 16 - 24 - 20 = 568.
    const int y = nearBottom ? cursor.y() + 16 - 24 - size.height() : cursor.y() + 16;
    QCOMPARE(tip()->pos(), QPoint(x, y));
    QVERIFY(screenRect().contains(tip()->geometry()));
}

void tst_PersistentToolTip::onlyOneTipExists()
{
    PersistentToolTip::showText(QPoint(50, 50), "one", nullptr);
    QPointer<PersistentTipLabel> first = tip();
    // Deleting the label from outside must leave the class usable, so that the next showText can
    // create a new one.
    delete tip();
    QVERIFY(first.isNull());
    PersistentToolTip::showText(QPoint(50, 50), "two", nullptr);
    QPointer<PersistentTipLabel> second = tip();
    QVERIFY(second);
    // The test keeps no ownership of this label. As it is now the current instance, cleanup()
    // deletes it through tip().
    auto *third = new PersistentTipLabel("three", nullptr); // replaces and deletes the previous one
    QVERIFY(second.isNull());
    QCOMPARE(tip(), third);
    int labels = 0;
    // Counts labels by looking through the application's top-level widgets, hidden ones included,
    // so a label that was replaced but not deleted would make the count 2.
    for (QWidget *w : QApplication::topLevelWidgets())
        labels += qobject_cast<PersistentTipLabel *>(w) ? 1 : 0;
    QCOMPARE(labels, 1);
}

QTEST_MAIN(tst_PersistentToolTip)
#include "tst_persistenttooltip.moc"
