#include "src/main/panel_address.h"

#include "build_settings.h"

namespace shell {

const std::string& panel_address() {
  static const std::string address = "https://" + std::string(build_settings::kPanelHost) +
                                     "/app/lerimont?standalone=1&sv=1.0.0.8";
  return address;
}

}  // namespace shell
