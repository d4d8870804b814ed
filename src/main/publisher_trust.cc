#include "src/main/publisher_trust.h"

#include <utility>

namespace shell {

void trust_publisher_key(framework::AppOptions& options, PublisherKey key) {
  options.setup = [setup = std::move(options.setup),
                   key = std::move(key)](framework::App& app) -> std::expected<void, std::string> {
    (void)framework::state_manage(app, key);
    if (!setup) return {};
    return setup(app);
  };
}

}  // namespace shell
