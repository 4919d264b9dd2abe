// The client registry: one record per client task of the dialogs, made on the
// task's first use, holding the session and thesauri the dialogs opened for it;
// when the task ends they are closed (saving changed text thesauri) and the record
// is released.
#pragma once

#include "host/settings.h"
#include "platform/tasks.h"

#include <cstdint>

const int MaxClients = 16;
const int MaxClientThes = 16;

struct ClientThesEntry {
    char path[MaxThesPath + 1]; // full path of the file as it was opened
    int16_t thesId;  // its id in the client's session; -1 when the entry is free
};

struct ClientInfo {
    uint32_t task;                           // the client's task handle, the key
    int16_t sid;                             // the client's session; -1 when none
    ClientThesEntry mainThes[MaxClientThes]; // thesauri of MainThesFiles
    ClientThesEntry userThes[MaxClientThes]; // thesauri of UserThesFiles and those added
};

// The record of task, made on first use (and the task-end callback registered,
// "new client %ld" logged), or nullptr when the table is full (nothing logged) or
// memory runs out ("GetClientInfo: too many clients"). The table owns the record.
ClientInfo *GetClientInfo(uint32_t task);

// Closes the record's user thesauri, then its main thesauri, in entry order, then
// its session, through the exported engine functions (results not examined), and
// marks them closed; paths stay. The record stays in the table.
void CloseClientThesauri(ClientInfo *client);

