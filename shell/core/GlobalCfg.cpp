/*
 * Fills the program-wide settings object with fixed product values when it is constructed, and
 * opens the per-user store whose name comes from it.
 */
#include "GlobalCfg.h"

#include <QSettings>

#ifndef KELUM_SERVER_CONFIG_URL
// Takes effect when the build defines no address of its own.
#define KELUM_SERVER_CONFIG_URL "http://127.0.0.1:8808/kelum-rivu/config.xml"
#endif

GlobalCfg::GlobalCfg()
{
    initConfigInstance();
}

GlobalCfg::~GlobalCfg() = default;

void GlobalCfg::initConfigInstance()
{
    nFwMinor = 1;
    nFwHide = 0;
    szSoftware = QStringLiteral("1.00");
    szDocVersion = QStringLiteral("0");
    nStatusCmdId = 0x0101;
    nStatusAckId = 0x0102;
    nCrcSeed = 0x1012;
    bCrcEnable = 1;
    szSeries = QStringLiteral("kelum_rivu");
    nReserved = 5;
    nParamFileVersion = 20130513;
    szProductName = QStringLiteral("KELUM-Rivu");
    szProductCode = QStringLiteral("kmlite");
    szServerConfigUrl = QStringLiteral(KELUM_SERVER_CONFIG_URL);
    szSplashImage = QStringLiteral(":/Utility/res/splash_background_kelu_rivu.png");
    nEepromStart = 0;
    nEepromBlocks = 8;
    bMd5Password = 1;
}

std::unique_ptr<QSettings> openUserSettings()
{
    // szProductName is part of the store's location: another name opens another store, without the
    // values saved so far. _instance must be set first.
    return std::make_unique<QSettings>(QStringLiteral("QOX"), GlobalCfg::_instance->szProductName);
}
