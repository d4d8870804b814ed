// What start-up hands the setup hook, which takes it over.
#pragma once

#include <string>

namespace shell {

struct StartParams {
  std::string subtitle;   // the main window's title
  std::string start_url;  // fixed for the whole run: "the panel" to the rest of the shell
};

}  // namespace shell
