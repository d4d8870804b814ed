// WebKitGTK reports a failed load as a GError (GIO, resolver, TLS, HTTP
// library or WebKit domains) and certificate trouble as GTlsCertificateFlags;
// the shell names failures by the web error status numbers below.
#pragma once

#include <gio/gio.h>

namespace framework {

enum WebErrorStatus : int {
  kWebErrorUnknown = 0,
  kWebErrorCertificateCommonNameIsIncorrect = 1,
  kWebErrorCertificateExpired = 2,
  kWebErrorClientCertificateContainsErrors = 3,
  kWebErrorCertificateRevoked = 4,
  kWebErrorCertificateIsInvalid = 5,
  kWebErrorServerUnreachable = 6,
  kWebErrorTimeout = 7,
  kWebErrorErrorHttpInvalidServerResponse = 8,
  kWebErrorConnectionAborted = 9,
  kWebErrorConnectionReset = 10,
  kWebErrorDisconnected = 11,
  kWebErrorCannotConnect = 12,
  kWebErrorHostNameNotResolved = 13,
  kWebErrorOperationCanceled = 14,
  kWebErrorRedirectFailed = 15,
  kWebErrorUnexpectedError = 16,
  kWebErrorValidAuthenticationCredentialsRequired = 17,
  kWebErrorValidProxyAuthenticationRequired = 18,
};

// The status of a load that failed with error.
[[nodiscard]] int web_error_status_from_error(const GError& error) noexcept;

// The status of a load refused for its certificate.
[[nodiscard]] int web_error_status_from_tls_flags(GTlsCertificateFlags flags) noexcept;

}  // namespace framework
