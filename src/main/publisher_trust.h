// Hands the application the publisher key that received installers must be
// signed with.
#pragma once

#include "framework/app.h"
#include "src/main/update/publisher_key.h"

namespace shell {

// Registers `key` as managed state before the rest of the setup hook runs,
// so that it is there before any page can call the update commands.
void trust_publisher_key(framework::AppOptions& options, PublisherKey key);

}  // namespace shell
