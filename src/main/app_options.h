// The framework's configuration, made from the application manifest.
#pragma once

#include "framework/app.h"
#include "manifest/app_context.h"
#include "src/main/installer_language.h"
#include "src/main/start_params.h"

namespace shell {

// The parts of the manifest the installer-language lookup reads.
[[nodiscard]] InstallerKeyConfig installer_key_config(const manifest::AppContext& context);

// Takes the manifest over: the framework keeps it, through these options,
// for the life of the application. The setup hook takes over `params`.
[[nodiscard]] framework::AppOptions make_app_options(manifest::AppContext context,
                                                     StartParams params);

}  // namespace shell
