// recording_runner.h - stands in for the operation object: records what the
// handlers asked to run instead of running it.
#pragma once

#include <vector>

#include "app/core/operation_request.h"

class RecordingRunner final : public app::OperationRunner {
  public:
    void run(const app::OperationRequest& request) override { requests.push_back(request); }

    std::vector<app::OperationRequest> requests;
};
