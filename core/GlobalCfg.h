#pragma once

#include "Singleton.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QVariant>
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

// One change of the user settings store: the key and its new value, or no
// value (an invalid QVariant) to remove the key.
struct SettingChange {
    QString key;
    QVariant value;
};

// Makes the changes in the user settings store and writes its file at once.
// True when the file holds them. False when the file could not be read or
// replaced whole (a full disk: the file is then as it was, a path that is
// no plain file; an unreadable file hides whether a write went through):
// the changes are then taken back, so
// that the file and what this run reads from the store stay as they were
// (else the next save of any other setting would write them after all).
// `file` receives the path of the store's file.
bool writeUserSettings(const QList<SettingChange> &changes, QString *file = nullptr);

// The per-user folder of every file the program writes ("app.conf",
// "doc.zip", the unpacked help pack, and "model.xml" in inner mode only):
// the generic data location + "/QOX/" + the product name; created when
// missing. Never the program folder (read-only once installed) nor the
// working directory (arbitrary).
QString userDataDir();

// "app.conf" of the user data folder, inside the group of this series and
// program version ("AppConfig_" + series + version).
std::unique_ptr<QSettings> openAppConfig();

// Makes the changes in that group of "app.conf" and writes the file at
// once, as writeUserSettings does the user settings store.
bool writeAppConfig(const QList<SettingChange> &changes, QString *file = nullptr);
