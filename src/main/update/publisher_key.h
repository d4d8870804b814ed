// The one publisher whose signature makes a received installer startable.
#pragma once

#include <string>

namespace shell {

struct PublisherKey {
  // An armoured OpenPGP public key; empty when the build names none, and
  // then every installer is refused.
  std::string armored;
  // The primary key's fingerprint, 40 hexadecimal digits.
  std::string fingerprint;
};

}  // namespace shell
