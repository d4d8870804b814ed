// Replies whose answers the test can read back.
#pragma once

#include <vector>

#include "src/main/commands/command_call.h"

namespace shell {

struct RecordedAnswers {
  std::vector<CommandResult> got;

  // Answers reach `got` on whatever thread sends them; the tests read it only
  // after that thread is done.
  Reply reply() {
    return Reply([this](CommandResult r) noexcept { got.push_back(std::move(r)); });
  }
};

}  // namespace shell
