#pragma once
// Hands finished HTTP requests to the promises' settlement, as the main
// object's HTTP event does, until `done` answers true.

#include "app/core/async/async.h"
#include "engine/Files/Networking/Networking_Http.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/vsl/vsl_vars.h"

#include <cstdint>

template <class Done>
void settle_http_requests(Done done) {
    for (int round = 0; round < 400 && !done(); ++round) {
        ReapHttpWorkers();
        {
            RequestListLock lock;
            int32_t asyncLoad = -1;
            while (HTTP_REQ_CONTEXT* finished = TakeNextFinishedRequest(nullptr, nullptr))
                FireTakenRequest(
                    finished, &asyncLoad,
                    [](int32_t, void* user) {
                        vsl::run_script(vsl_Script_http_request_finished, *static_cast<int32_t*>(user));
                    },
                    &asyncLoad);
        }
        if (!done() && HttpWorkersRunning() > 0) WaitForHttpWorkerEnd(10000);
    }
}
