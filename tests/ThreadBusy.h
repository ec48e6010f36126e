#pragma once

// How long the application's thread works on one event: the CPU time (user
// and system) that thread spends inside each outermost event delivery,
// events sent from within it included. A thread that waits for the machine
// is not charged for the wait, so the figure holds on a busy machine, where
// gaps between timer shots do not.
//
// The test's main creates the application as a MeteredApp (the macro below
// for Qt Test suites without widgets); a BusyMeter then records the longest
// piece of work while it lives.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QThread>

#include <ctime>

namespace threadbusy {

inline qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Longest {
    qint64 ns = 0;
    QEvent::Type event = QEvent::None;
    QByteArray receiver; // class of the object that took it
};

// Set while a BusyMeter lives; written and read on the application's thread.
inline Longest *&activeRecord()
{
    static Longest *record = nullptr;
    return record;
}

template <class App>
class MeteredApp : public App {
public:
    MeteredApp(int &argc, char **argv) : App(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != this->thread())
            return App::notify(receiver, event);
        if (depth > 0 || !activeRecord()) {
            ++depth;
            const bool r = App::notify(receiver, event);
            --depth;
            return r;
        }
        const QEvent::Type type = event->type();
        const QByteArray cls = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray();
        ++depth;
        const qint64 start = threadCpuNs();
        const bool r = App::notify(receiver, event);
        const qint64 spent = threadCpuNs() - start;
        --depth;
        if (Longest *record = activeRecord(); record && spent > record->ns)
            *record = Longest{spent, type, cls};
        return r;
    }

private:
    int depth = 0; // only counted on the application's thread
};

// Records the longest single event on the application's thread from its
// creation to its end.
class BusyMeter {
public:
    BusyMeter() { activeRecord() = &record; }
    ~BusyMeter() { activeRecord() = nullptr; }
    BusyMeter(const BusyMeter &) = delete;
    BusyMeter &operator=(const BusyMeter &) = delete;

    double longestMs() const { return double(record.ns) / 1e6; }
    QByteArray describe() const
    {
        return QByteArray::number(longestMs(), 'f', 1) + " ms in event "
            + QByteArray::number(int(record.event)) + " to " + record.receiver;
    }

private:
    Longest record;
};

} // namespace threadbusy

// QTEST_GUILESS_MAIN with the application metered.
#define THREADBUSY_GUILESS_MAIN(TestObject)                                                       \
    int main(int argc, char *argv[])                                                              \
    {                                                                                             \
        threadbusy::MeteredApp<QCoreApplication> app(argc, argv);                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                  \
        TestObject tc;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                \
        return QTest::qExec(&tc, argc, argv);                                                     \
    }
