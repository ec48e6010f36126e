#pragma once

#include "Singleton.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSettings;

// The built-in configuration of the one product variant this build serves.
// Every value is set once when the instance is created before main(); other
// parts read the fields directly.
class GlobalCfg : public QObject, public Singleton<GlobalCfg> {
    Q_OBJECT
public:
    GlobalCfg();
    ~GlobalCfg() override;

    void initConfigInstance();

    uint8_t nFwMinor = 0;
    uint8_t nFwHide = 0;
    QString szSoftware;
    QString szDocVersion;
    uint16_t nStatusCmdId = 0;
    uint16_t nStatusAckId = 0;
    uint16_t nCrcSeed = 0;
    uint8_t bCrcEnable = 0;
    QString szSeries;
    uint32_t nReserved = 0;
    uint32_t nParamFileVersion = 0;
    QString szProductName;
    QString szProductCode;
    QString szServerConfigUrl;
    QString szSplashImage;
    uint32_t nEepromStart = 0;
    uint32_t nEepromBlocks = 0;
    uint8_t bMd5Password = 0;
};

KELUM_SINGLETON_INSTANCE(GlobalCfg)

// The user settings store: organisation "QOX", application the product name.
std::unique_ptr<QSettings> openUserSettings();

// The per-user folder of every file the program writes ("app.conf",
// "doc.zip", the unpacked help pack, and "model.xml" in inner mode only):
// the generic data location + "/QOX/" + the product name; created when
// missing. Never the program folder (read-only once installed) nor the
// working directory (arbitrary).
QString userDataDir();

// "app.conf" of the user data folder, inside the group of this series and
// program version ("AppConfig_" + series + version).
std::unique_ptr<QSettings> openAppConfig();
