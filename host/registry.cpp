// The client registry: a table of sixteen records keyed by task handle. A record
// is made the first time a task asks for it, which also registers the task-end
// callback; when the task ends, the callback closes what the dialogs left open in
// it and releases the record.
//
// Locking: tableLock guards the table (which record belongs to which task) and is
// held only to look a task up or to put in or take out a record, never while
// thesauri are closed or anything is logged. A record itself belongs to its task:
// only that task's thread (the dialogs it runs, its ending) reads or changes it,
// so it needs no lock. Order: after the settings' locks, before the session
// table's (engine/session.cpp has the whole list).
#include "host/registry.h"

#include "base/alloc.h"
#include "base/log.h"
#include "include/lexova.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex tableLock;
ClientInfo *clientTable[MaxClients]; // guarded by tableLock

// The entry of the first record of task, or -1.
int findClient(uint32_t task)
{
    for (int entry = 0; entry < MaxClients; ++entry) {
        if (clientTable[entry] && clientTable[entry]->task == task)
            return entry;
    }
    return -1;
}

void closeEntries(int16_t sid, ClientThesEntry *entries)
{
    for (int entry = 0; entry < MaxClientThes; ++entry) {
        if (entries[entry].thesId >= 0) {
            LEXOVA_CLOSETHESAURUS(sid, entries[entry].thesId);
            entries[entry].thesId = -1;
        }
    }
}

} // namespace

ClientInfo *GetClientInfo(uint32_t task)
{
    ClientInfo *client;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        int found = findClient(task);
        if (found >= 0)
            return clientTable[found];
        int entry = 0;
        while (entry < MaxClients && clientTable[entry])
            ++entry;
        if (entry == MaxClients)
            return nullptr;
        client = static_cast<ClientInfo *>(Lexova_AllocZero(sizeof(ClientInfo)));
        if (client) {
            client->task = task;
            client->sid = -1;
            for (int thes = 0; thes < MaxClientThes; ++thes) {
                client->mainThes[thes].thesId = -1;
                client->userThes[thes].thesId = -1;
            }
            clientTable[entry] = client;
        }
    }
    if (!client) {
        DebugLog("GetClientInfo: too many clients");
        return nullptr;
    }
    NotifyRegister(task, CLIENTTERMCBPROC, 0);
    DebugLog("new client %ld", long(task));
    return client;
}

void CloseClientThesauri(ClientInfo *client)
{
    if (!client)
        return;
    closeEntries(client->sid, client->userThes);
    closeEntries(client->sid, client->mainThes);
    if (client->sid >= 0) {
        LEXOVA_CLOSESESSION(client->sid);
        client->sid = -1;
    }
}

extern "C" int16_t CLIENTTERMCBPROC(uint16_t wID, uint32_t)
{
    if (wID != NFY_EXITTASK)
        return 0;
    uint32_t task = GetCurrentTask();
    ClientInfo *client = nullptr;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        int entry = findClient(task);
        if (entry < 0)
            return 0;
        client = clientTable[entry];
        clientTable[entry] = nullptr;
    }
    CloseClientThesauri(client);
    Lexova_Release(client);
    DebugLog("client %ld terminated", long(task));
    return 0;
}
