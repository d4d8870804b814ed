// The local-page scheme: the application's own pages, served from the asset
// lookup of its options.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "framework/app.h"

namespace framework {

// Registers the scheme on context, as secure (https pages may load from it
// without mixed-content blocking) and CORS-enabled. lookup must outlive the
// context.
void register_local_scheme(WebKitWebContext* context, const AssetLookup* lookup);

// The content type of an asset by its path's extension.
[[nodiscard]] std::string_view asset_content_type(std::string_view path) noexcept;

}  // namespace framework
