/*
 * Puts the serial device into use, attaches the parts that listen to it, and undoes both at the
 * end. The constructor applies the checksum settings, builds the chosen parts and then registers
 * them; the destructor stops the monitor and closes the port before it drops them. The device is
 * one global object, while the parts belong to the assembly.
 */
#include "LinkAssembly.h"

#include "DevModel.h"
#include "DevMonitor.h"
#include "DevUpgrade.h"
#include "GlobalCfg.h"
#include "RecordStore.h"
#include "SimpleDevIo.h"
#include "qCmdQueue.h"
#include "qConnector.h"

LinkAssembly::LinkAssembly(const LinkOptions &options)
{
    // Every listener built below takes the device in use as its own.
    uvo::DevIo::devIoPtr = &uvo::g_SimpleDevIo;
    const GlobalCfg *cfg = GlobalCfg::_instance;
    // Static settings of the codec, so they stay in force after this assembly is gone.
    uvo::DevCodec::crc_init = cfg->nCrcSeed;
    uvo::DevCodec::enable_crc = cfg->bCrcEnable;

    if (options.frameLog) {
        frameLogPart = std::make_unique<uvo::DevAckID>();
        frameLogPart->verbose = true;
    }
    if (options.engine)
        enginePart = std::make_unique<uvo::DevUpgrade>();
    connectorPart = std::make_unique<qConnector>(nullptr);
    if (options.queue)
        queuePart = std::make_unique<uvo::qCmdQueue>(nullptr);

    uvo::SimpleDevIo &dev = device();
    if (frameLogPart)
        dev.addListener(frameLogPart.get());
    if (enginePart)
        dev.addListener(enginePart.get());
    dev.addListener(connectorPart.get());
    if (queuePart)
        dev.addListener(queuePart.get());
    // Before the window and every page: they read what the store took.
    dev.addListener(&uvo::records());

    uvo::DevModel::_instance->addListener(connectorPart.get());
}

LinkAssembly::~LinkAssembly()
{
    stopMonitor();
    uvo::SimpleDevIo &dev = device();
    // Closed while the parts still exist, so a notification sent during closing still finds live
    // listeners.
    dev.DevClose();
    // The store outlives every assembly; the parts below leave the device
    // as they go.
    dev.removeListener(&uvo::records());
    queuePart.reset();
    connectorPart.reset();
    enginePart.reset();
    frameLogPart.reset();
}

void LinkAssembly::addListener(uvo::DevListener *listener)
{
    device().addListener(listener);
}

void LinkAssembly::startMonitor(const QString &watchedPort)
{
    // A second start keeps the running monitor and ignores the new watchedPort; changing the path
    // takes a stopMonitor first.
    if (monitorPart)
        return;
    monitorPart = std::make_unique<DevMonitor>(nullptr);
    if (!watchedPort.isEmpty())
        monitorPart->setExtraPortPath(watchedPort);
    monitorPart->connectDevice(&device());
    monitorPart->Setup();
}

void LinkAssembly::stopMonitor()
{
    // Does nothing when no monitor runs, so AppAssembly::tearDown and the destructor can both call
    // it.
    monitorPart.reset();
}

uvo::SimpleDevIo &LinkAssembly::device() const
{
    return uvo::g_SimpleDevIo;
}
