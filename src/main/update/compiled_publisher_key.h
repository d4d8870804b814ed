// The publisher key this build trusts. Defined by the key library an
// executable links: the build's setting for the product, a key made for the
// tests for the test variant.
#pragma once

#include "src/main/update/publisher_key.h"

namespace shell {

[[nodiscard]] PublisherKey compiled_publisher_key();

}  // namespace shell
