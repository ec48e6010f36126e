#include "GlobalCfg.h"

#include "FileGuards.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#ifndef KELUM_SERVER_CONFIG_URL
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
    // The environment names another service (a stand-in, a test server)
    // without a rebuild.
    szServerConfigUrl = qEnvironmentVariableIsEmpty("KELUM_SERVER_CONFIG_URL")
        ? QStringLiteral(KELUM_SERVER_CONFIG_URL)
        : qEnvironmentVariable("KELUM_SERVER_CONFIG_URL");
    // Marked for the language packs: the splash shows the drawing of the
    // picture the chosen language's pack names in its place.
    szSplashImage = QString::fromLatin1(QT_TRANSLATE_NOOP("GlobalCfg", ":/Utility/res/splash_background_kelu_rivu.png"));
    nEepromStart = 0;
    nEepromBlocks = 8;
    bMd5Password = 1;
}

namespace {

// The file is created with the process's umask; after each sync the mode is
// narrowed, since the store keeps the remembered login (a password
// equivalent). Only a plain file: a folder in its place stays as it is.
void narrowToOwner(const QSettings &settings)
{
    if (QFileInfo(settings.fileName()).isFile())
        QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Writes the store's changes to its file. False when the file does not hold
// them (see saveWhole: a file cut by a full disk is put back as it was).
bool saveSettings(QSettings &settings)
{
    const bool whole = saveWhole(settings);
    narrowToOwner(settings);
    // Every change made so far is saved (or refused): the toolkit's request
    // to save them, still waiting, asks for nothing more. A later change
    // asks anew.
    QCoreApplication::removePostedEvents(&settings, QEvent::UpdateRequest);
    return whole;
}

// A settings store readable by its owner only, whose changes are saved
// with the guards of saveSettings, at the latest when it goes. What lies at
// the name of the lock the toolkit takes beside its file for a save, and
// cannot be that lock, is removed first: the toolkit would read it, and a
// named pipe or an endless device there holds the save for ever.
class PrivateSettings : public QSettings {
public:
    PrivateSettings(const QString &organisation, const QString &application)
        : QSettings(organisation, application)
    {
        lockfile::clearWhatIsNone(fileName() + QStringLiteral(".lock"));
    }
    PrivateSettings(const QString &file, QSettings::Format format) : QSettings(file, format)
    {
        lockfile::clearWhatIsNone(fileName() + QStringLiteral(".lock"));
    }
    ~PrivateSettings() override
    {
        // A change not saved yet has the toolkit's request to save it
        // waiting for this store: handled now. A store that goes on
        // another thread than its own cannot be handed its requests there:
        // it is saved as it is.
        if (thread() == QThread::currentThread())
            QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
        else
            saveSettings(*this);
    }

protected:
    // The toolkit asks a store to save its changes by this event, once a
    // change is made: the save is made with the guards. A store that is
    // only read asks nothing, so it never waits for another copy's save.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            saveSettings(*this);
            return true;
        }
        return QSettings::event(event);
    }
};

// Makes the changes in the store and writes its file at once; on failure
// takes them back (see writeUserSettings).
bool writeChanges(QSettings &settings, const QList<SettingChange> &changes)
{
    QList<SettingChange> before;
    for (const SettingChange &change : changes) {
        before.prepend({change.key, settings.value(change.key)});
        if (!change.value.isValid())
            settings.remove(change.key);
        else
            settings.setValue(change.key, change.value);
    }
    if (saveSettings(settings))
        return true;
    // The toolkit keeps unwritten changes of a file for the next store
    // opened on it: taken back, they hold what the file holds.
    for (const SettingChange &old : before) {
        if (!old.value.isValid())
            settings.remove(old.key);
        else
            settings.setValue(old.key, old.value);
    }
    return false;
}

} // namespace

std::unique_ptr<QSettings> openUserSettings()
{
    auto settings = std::make_unique<PrivateSettings>(QStringLiteral("QOX"), GlobalCfg::_instance->szProductName);
    // Every save writes a temporary file beside the store, with the
    // process's umask, before it replaces the store. The folder is the
    // owner's alone, made so before any save (also when an older run left
    // it open), so the remembered login is never readable by others.
    const QString folder = QFileInfo(settings->fileName()).absolutePath();
    constexpr QFile::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, ownerOnly);
    }
    QFile::setPermissions(folder, ownerOnly);
    return settings;
}

bool writeUserSettings(const QList<SettingChange> &changes, QString *file)
{
    const auto settings = openUserSettings();
    if (file)
        *file = settings->fileName();
    return writeChanges(*settings, changes);
}

QString userDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/QOX/") + GlobalCfg::_instance->szProductName;
    QDir().mkpath(dir);
    return dir;
}

std::unique_ptr<QSettings> openAppConfig()
{
    const GlobalCfg *cfg = GlobalCfg::_instance;
    auto settings = std::make_unique<PrivateSettings>(userDataDir() + QStringLiteral("/app.conf"),
                                                QSettings::IniFormat);
    settings->beginGroup(QStringLiteral("AppConfig_") + cfg->szSeries + cfg->szSoftware);
    return settings;
}

bool writeAppConfig(const QList<SettingChange> &changes, QString *file)
{
    const auto settings = openAppConfig();
    if (file)
        *file = settings->fileName();
    return writeChanges(*settings, changes);
}
