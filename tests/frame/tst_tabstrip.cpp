// The scrolling strip of page buttons, driven through both of its owners as
// their peers drive them: the main window's tab strip and a container's
// sub-page strip. Each strip is narrowed to three buttons per view and holds
// seven buttons, so there are three groups to slide through.

#include "qAppModel.h"
#include "qImageButton.h"
#include "qMainFrame.h"
#include "qPageButton.h"
#include "qPageTemplate.h"
#include "qResources.h"

#include <QHash>
#include <QPropertyAnimation>
#include <QTest>

namespace {

constexpr int kButtons = 7;
constexpr int kPerView = 3;

struct Slide {
    QRect from;
    QRect to;
    bool operator==(const Slide &o) const { return from == o.from && to == o.to; }
};

// Where each button of the running scroll comes from and goes to.
QHash<QObject *, Slide> slides(QParallelAnimationGroup &group)
{
    QHash<QObject *, Slide> out;
    for (int i = 0; i < group.animationCount(); ++i) {
        auto *a = qobject_cast<QPropertyAnimation *>(group.animationAt(i));
        if (a && a->propertyName() == "geometry")
            out.insert(a->targetObject(), {a->startValue().toRect(), a->endValue().toRect()});
    }
    return out;
}

void finish(QParallelAnimationGroup &group)
{
    QCOMPARE(group.state(), QAbstractAnimation::Running);
    group.setCurrentTime(group.totalDuration());
    QCOMPARE(group.state(), QAbstractAnimation::Stopped);
}

QWidget *stripOf(qMainFrame &f)
{
    return f.tabStripWidget();
}
QWidget *stripOf(qPageTemplate &p)
{
    return p.buttonStrip();
}
qPageButton *buttonOf(qMainFrame &f, int i)
{
    return f.tabButton(i);
}
qPageButton *buttonOf(qPageTemplate &p, int i)
{
    return p.pageButton(i);
}

qPageTemplate *namedPage(int id, int n)
{
    auto *p = new qPageTemplate(nullptr, 0, 0, id);
    p->setPageProperities(QStringLiteral("P%1").arg(n), nullptr, QString());
    return p;
}

// Down to the last group and one back up, by clicking the arrows. The group in view leaves through
// a hiding rectangle outside the strip's surroundings (left of them in their
// lower half going down, above them right of their middle going up) and the
// next group comes in from there into the slots.
template <class Owner>
void slideThroughGroups(Owner &owner, bool keepsFinishedSlide)
{
    owner.refreshTabs();
    QCOMPARE(owner.tabsPerView(), kPerView);
    QCOMPARE(owner.lastTabView(), 2);
    QVERIFY(!owner.scrollUpButton()->isEnabled());
    QVERIFY(owner.scrollDownButton()->isEnabled());

    const QSize b = buttonOf(owner, 0)->size();
    QVERIFY(!b.isEmpty());
    auto slot = [b](int k) { return QRect(k * b.width(), 0, b.width(), b.height()); };
    const QSize around = stripOf(owner)->parentWidget()->size();
    const QRect leftBelow(-b.width(), (around.height() + b.height()) / 2, b.width(), b.height());
    const QRect aboveRight((around.width() + b.width()) / 2, -b.height(), b.width(), b.height());
    for (const QRect &hiding : {leftBelow, aboveRight})
        QVERIFY(!hiding.intersects(stripOf(owner)->rect()));

    for (int view = 1; view <= 2; ++view) {
        QTest::mouseClick(owner.scrollDownButton(), Qt::LeftButton);
        QVERIFY(!owner.scrollDownButton()->isEnabled()); // during the slide
        const QHash<QObject *, Slide> s = slides(owner.scrollAnimations());
        // A second click during the slide is not taken.
        QTest::mouseClick(owner.scrollDownButton(), Qt::LeftButton);
        QCOMPARE(owner.tabView(), view);
        QCOMPARE(slides(owner.scrollAnimations()), s);
        QHash<QObject *, Slide> expected;
        for (int i = kPerView * (view - 1); i < kPerView * view; ++i)
            expected.insert(buttonOf(owner, i), {slot(i % kPerView), leftBelow});
        for (int i = kPerView * view; i < qMin(kPerView * (view + 1), kButtons); ++i)
            expected.insert(buttonOf(owner, i), {leftBelow, slot(i % kPerView)});
        QCOMPARE(s, expected);

        finish(owner.scrollAnimations());
        QCOMPARE(owner.tabView(), view);
        for (int i = kPerView * view; i < qMin(kPerView * (view + 1), kButtons); ++i) {
            QCOMPARE(buttonOf(owner, i)->geometry(), slot(i % kPerView));
            QVERIFY(!buttonOf(owner, i)->isHidden());
        }
        QCOMPARE(buttonOf(owner, kPerView * (view - 1))->geometry(), leftBelow);
        QCOMPARE(owner.scrollAnimations().animationCount(), keepsFinishedSlide ? int(s.size()) : 0);
    }
    QVERIFY(owner.scrollUpButton()->isEnabled());
    QVERIFY(!owner.scrollDownButton()->isEnabled()); // the last group holds one button

    QTest::mouseClick(owner.scrollUpButton(), Qt::LeftButton);
    QVERIFY(!owner.scrollUpButton()->isEnabled());
    QHash<QObject *, Slide> expected{{buttonOf(owner, 6), {slot(0), aboveRight}}};
    for (int i = 3; i < 6; ++i)
        expected.insert(buttonOf(owner, i), {aboveRight, slot(i % kPerView)});
    QCOMPARE(slides(owner.scrollAnimations()), expected);
    finish(owner.scrollAnimations());
    QCOMPARE(owner.tabView(), 1);
    QCOMPARE(buttonOf(owner, 6)->geometry(), aboveRight);
    QVERIFY(owner.scrollUpButton()->isEnabled());
    QVERIFY(owner.scrollDownButton()->isEnabled());
}

} // namespace

class tst_TabStrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void slidesThroughGroups_data();
    void slidesThroughGroups();
};

void tst_TabStrip::initTestCase()
{
    auto *res = new qResources(qApp);
    res->initial();
    qAppModel::_instance->valueAt("language") = QStringLiteral("xx_XX");
}

void tst_TabStrip::slidesThroughGroups_data()
{
    QTest::addColumn<bool>("window");
    // The window drops a finished slide at once; a page keeps it until the
    // next slide replaces it.
    QTest::addColumn<bool>("keepsFinishedSlide");
    QTest::newRow("window tab strip") << true << false;
    QTest::newRow("sub-page strip") << false << true;
}

void tst_TabStrip::slidesThroughGroups()
{
    QFETCH(bool, window);
    QFETCH(bool, keepsFinishedSlide);
    const qResources *res = qResources::_instance;
    if (window) {
        qMainFrame frame;
        const int w = QPixmap(res->imgTabItemLeft[0]).width();
        frame.tabStripWidget()->setFixedWidth(kPerView * w + w / 2);
        for (int i = 0; i < kButtons; ++i)
            frame.addTabPage(namedPage(17, i));
        slideThroughGroups(frame, keepsFinishedSlide);
    } else {
        qPageTemplate container(nullptr, 240, 0, 19);
        const int w = QPixmap(res->imgSubTabItem[0]).width();
        container.buttonStrip()->setFixedWidth(kPerView * w + w / 2);
        for (int i = 0; i < kButtons; ++i)
            container.addTabPage(namedPage(i, i));
        slideThroughGroups(container, keepsFinishedSlide);
    }
}

QTEST_MAIN(tst_TabStrip)
#include "tst_tabstrip.moc"
