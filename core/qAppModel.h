#pragma once

#include "Singleton.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <map>
#include <string>

// The program-wide blackboard: text values under narrow text keys, plus two
// status numbers that long operations raise so that other parts hold back.
// The map, the app status and the operation status each have their own lock.
class qAppModel : public Singleton<qAppModel> {
public:
    enum AppStatus {
        APP_STATUS_IDLE = 0,
        APP_STATUS_UPGRADING = 1,
        APP_STATUS_LOADING = 2,
        APP_STATUS_RESETTING = 3,
    };
    enum OperationStatus {
        OPERATION_STATUS_IDLE = 0,
        OPERATION_STATUS_BUSY = 1,
    };

    qAppModel() = default;
    ~qAppModel() override = default;

    // The value stored under the key; a missing key is inserted with an empty
    // value. The lock only covers the lookup: callers read or assign through
    // the reference afterwards (all of them run on the GUI thread). References
    // stay valid because keys are never removed.
    QString &valueAt(const std::string &key);

    int getAppStatus();
    void setAppStatus(int status);
    int getOperationStatus();
    void setOperationStatus(int status);

    // Writes every key in key order as a child element of "Assistant", after
    // the document type "Assistant", one space per level, no declaration.
    bool dumpToFile(const QString &fileName);
    // Appends "&" (when the body is not empty), the key, "=" and the key's
    // value, key and value percent-encoded UTF-8.
    void addToUrlQuery(QByteArray &body, const std::string &key);

private:
    QMutex valueMutex;
    std::map<std::string, QString> values;
    int nAppStatus = APP_STATUS_IDLE;
    QMutex appStatusMutex;
    int nOperationStatus = OPERATION_STATUS_IDLE;
    QMutex operationStatusMutex;
};

KELUM_SINGLETON_INSTANCE(qAppModel)

// Appends one form pair to a request body: "&" when the body is not empty,
// then key "=" value, both percent-encoded UTF-8.
void addToUrlQuery(QByteArray &body, const QString &key, const QString &value);
