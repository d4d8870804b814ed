// The blocking HTTPS client of the four sign-in calls. Each SigninStore owns
// one; a client serves one call at a time.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/net/sso_reply.h"

namespace shared_signin {

inline constexpr std::string_view kSsoUserAgent = "OrvelDesktop-Signin/0.1.0";
inline constexpr std::chrono::seconds kSsoConnectLimit{4};
inline constexpr std::chrono::seconds kSsoHeadLimit{8};  // from the start of sending
inline constexpr std::chrono::seconds kSsoBodyLimit{8};  // from the end of the head
// The whole call on the client with the HTTP library's default settings.
inline constexpr std::chrono::seconds kSsoFallbackLimit{30};
// Larger bodies are no reply of the sign-in server; the cap keeps a runaway
// one from filling memory.
inline constexpr size_t kSsoBodyCap = 1 << 20;

class SsoClient {
 public:
  SsoClient(SsoClient&&) noexcept;
  SsoClient& operator=(SsoClient&&) noexcept;
  ~SsoClient();

  // The https origin the calls go to; the sign-in origin unless a test points
  // the client elsewhere.
  std::string origin;

  // Set when the client could not take its own settings and runs on the HTTP
  // library's defaults with a 30 s limit.
  [[nodiscard]] bool fallback() const;

  struct Impl;

 private:
  friend SsoClient sso_client();
  friend std::expected<SsoResponse, NetError> sso_post(SsoClient&, std::string_view,
                                                       const std::string&,
                                                       const std::optional<std::string>&);
  explicit SsoClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Never fails: falls back to the library's default settings, and aborts the
// process only when not even that client can be made.
[[nodiscard]] SsoClient sso_client();

// POSTs `body` to origin + path. An answer whose head arrived is returned with
// its status (and, for 2xx, its body as far as it could be read); no answer
// is Unavailable.
[[nodiscard]] std::expected<SsoResponse, NetError> sso_post(
    SsoClient& client, std::string_view path, const std::string& body,
    const std::optional<std::string>& authorization);

[[nodiscard]] std::expected<std::string, NetError> request_ticket(SsoClient& client,
                                                                  std::string_view access_token);
[[nodiscard]] std::expected<SsoSession, NetError> create_client_session(SsoClient& client,
                                                                        std::string_view ticket);
[[nodiscard]] std::expected<RefreshedSession, NetError> refresh_session(
    SsoClient& client, std::string_view refresh_token);
// The outcome is dropped: the local sign-out goes on whatever the server says.
void post_logout(SsoClient& client, std::string_view refresh_token);

}  // namespace shared_signin
