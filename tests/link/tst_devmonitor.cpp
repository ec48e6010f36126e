// The USB monitor: which serial devices are the controller, what is reported
// on removal, and the watch on the extra port path.

#include "DevMonitor.h"
#include "WaitBound.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool link(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// Replaces the link in one step, as a re-enumerating port does.
bool relink(const QString &target, const QString &path)
{
    const QString tmp = path + ".new";
    return link(target, tmp)
        && ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
}

// How a link made anew looks when it got its predecessor's inode number and
// leads to the same device: only its change time moved (an ownership change
// to the same owner moves it; the clock may need a tick to move on).
bool remadeInPlace(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat before, after;
    if (::lstat(p.constData(), &before) != 0)
        return false;
    const QDeadlineTimer deadline(2000);
    do {
        if (::lchown(p.constData(), before.st_uid, before.st_gid) != 0 || ::lstat(p.constData(), &after) != 0)
            return false;
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return after.st_ino == before.st_ino;
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

class TestDevMonitor : public QObject {
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("match");
        QTest::newRow("the controller") << "/dev/ttyACM0" << "fff0" << "0008" << true;
        QTest::newRow("upper case") << "/dev/ttyACM1" << "FFF0" << "0008" << true;
        QTest::newRow("0x prefix") << "/dev/ttyACM1" << "0xfff0" << "0x8" << true;
        QTest::newRow("same vendor, other product") << "/dev/ttyACM0" << "fff0" << "0009" << false;
        QTest::newRow("same product, other vendor") << "/dev/ttyACM0" << "fff1" << "0008" << false;
        QTest::newRow("no device node") << "" << "fff0" << "0008" << false;
        QTest::newRow("no USB parent") << "/dev/ttyS0" << "" << "" << false;
        QTest::newRow("not hexadecimal") << "/dev/ttyACM0" << "fff0" << "00g8" << false;
        QTest::newRow("too wide") << "/dev/ttyACM0" << "1fff0" << "0008" << false;
    }

    void matching()
    {
        QFETCH(QString, node);
        QFETCH(QString, vendor);
        QFETCH(QString, product);
        QFETCH(bool, match);
        QCOMPARE(DevMonitor::matchesController({node, vendor, product}), match);
    }

    void arrivalsAndRemovals()
    {
        DevMonitor m;
        QStringList order;
        connect(&m, &DevMonitor::SignalDeviceArrival, this, [&](const QString &n) { order << "+" + n; });
        connect(&m, &DevMonitor::SignalDeviceRemoveComplete, this,
                [&](const QString &n) { order << "-" + n; });
        m.OnDeviceDiscovered({"/dev/ttyACM0", "fff0", "0008"});
        m.OnDeviceDiscovered({"/dev/ttyUSB0", "0403", "6001"}); // another serial adapter
        m.OnDeviceDiscovered({"/dev/ttyACM1", "fff0", "0008"}); // a second controller
        // On removal the USB parent is often gone already: the IDs are empty.
        m.OnDeviceRemoved({"/dev/ttyACM0", "", ""});
        m.OnDeviceRemoved({"/dev/ttyUSB0", "", ""});
        m.OnDeviceRemoved({"/dev/ttyACM0", "", ""}); // reported once only
        m.OnDeviceRemoved({"/dev/ttyACM1", "fff0", "0008"});
        QCOMPARE(order, (QStringList{"+/dev/ttyACM0", "+/dev/ttyACM1", "-/dev/ttyACM0", "-/dev/ttyACM1"}));
    }

    void extraPathSteps()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/port";
        DevMonitor m;
        m.setExtraPortPath(path);
        const auto lost = [&m](const QString &name) {
            m.OnPortLost(name);
            return true;
        };
        QStringList order;
        connect(&m, &DevMonitor::SignalDeviceArrival, this, [&](const QString &n) { order << "+" + n; });
        connect(&m, &DevMonitor::SignalDeviceRemoveComplete, this,
                [&](const QString &n) { order << "-" + n; });

        struct Step {
            std::function<bool()> change;
            QStringList expect;
        };
        const QList<Step> steps = {
            {[] { return true; }, {}},                                   // absent, nothing
            {[&] { return link("/dev/null", path); }, {"+" + path}},     // appears
            {[] { return true; }, {}},                                   // unchanged
            {[&] { return remadeInPlace(path); }, {"-" + path, "+" + path}}, // same inode, made anew
            {[&] { return relink("/dev/zero", path); }, {"-" + path, "+" + path}}, // re-pointed
            // The device lost the port: the same identity counts as new.
            {[&] { return lost(path); }, {"+" + path}},
            {[&] { return lost(dir.path() + "/other"); }, {}},             // another port
            {[&] { return QFile::remove(path); }, {"-" + path}},         // disappears
            {[&] { return lost(path); }, {}},                            // lost while absent
            {[&] { return link(dir.path() + "/nothing", path); }, {}},   // dangling: still absent
            {[&] { return relink("/dev/null", path); }, {"+" + path}},   // target back
        };
        for (int i = 0; i < steps.size(); ++i) {
            order.clear();
            QVERIFY2(steps[i].change(), qPrintable(QString::number(i)));
            m.checkExtraPath();
            QCOMPARE(order, steps[i].expect);
        }
    }

    void extraPathWatchedWhileRunning()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/port";
        qputenv(DevMonitor::kExtraPortVariable, QFile::encodeName(path));
        QVERIFY(link("/dev/null", path)); // present at start-up
        DevMonitor m;
        QSignalSpy arrivals(&m, &DevMonitor::SignalDeviceArrival);
        QSignalSpy removals(&m, &DevMonitor::SignalDeviceRemoveComplete);
        m.Setup();
        qunsetenv(DevMonitor::kExtraPortVariable);
        QCOMPARE(m.extraPortPath(), path);
        QCOMPARE(arrivals.size(), 1); // reported during Setup
        QCOMPARE(arrivals.at(0).at(0).toString(), path);

        QVERIFY(QFile::remove(path));
        QTRY_COMPARE_WITH_TIMEOUT(removals.size(), 1, testwait::kEventMs);
        QCOMPARE(removals.at(0).at(0).toString(), path);
        QVERIFY(link("/dev/zero", path));
        QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, testwait::kEventMs);
        QCOMPARE(removals.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDevMonitor)
#include "tst_devmonitor.moc"
