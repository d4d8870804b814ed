#include "framework/web_error_status.h"

#include "framework/compat.h"

namespace framework {
namespace {

int from_io_error(int code) noexcept {
  switch (code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_NOT_ALLOWED:
      return kWebErrorCannotConnect;
    case G_IO_ERROR_TIMED_OUT:
      return kWebErrorTimeout;
    case G_IO_ERROR_CONNECTION_CLOSED:  // also what GIO makes of ECONNRESET
      return kWebErrorConnectionReset;
    case G_IO_ERROR_HOST_NOT_FOUND:
      return kWebErrorHostNameNotResolved;
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
      return kWebErrorServerUnreachable;
    case G_IO_ERROR_NOT_CONNECTED:
    case G_IO_ERROR_CLOSED:
      return kWebErrorDisconnected;
    case G_IO_ERROR_PARTIAL_INPUT:
      return kWebErrorConnectionAborted;
    case G_IO_ERROR_CANCELLED:
      return kWebErrorOperationCanceled;
    case G_IO_ERROR_INVALID_DATA:
    case G_IO_ERROR_MESSAGE_TOO_LARGE:
      return kWebErrorErrorHttpInvalidServerResponse;
    case G_IO_ERROR_PROXY_AUTH_FAILED:
    case G_IO_ERROR_PROXY_NEED_AUTH:
      return kWebErrorValidProxyAuthenticationRequired;
    default:
      return kWebErrorUnknown;
  }
}

int from_resolver_error(int code) noexcept {
  switch (code) {
    case G_RESOLVER_ERROR_NOT_FOUND:
    case G_RESOLVER_ERROR_TEMPORARY_FAILURE:
    case G_RESOLVER_ERROR_INTERNAL:  // the name was not resolved either way
      return kWebErrorHostNameNotResolved;
    default:
      return kWebErrorUnknown;
  }
}

int from_tls_error(int code) noexcept {
  switch (code) {
    case G_TLS_ERROR_CERTIFICATE_REQUIRED:
    case G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD:
      return kWebErrorClientCertificateContainsErrors;
    case G_TLS_ERROR_EOF:
      return kWebErrorConnectionAborted;
    default:
      // A handshake that failed without telling us about the certificate.
      return kWebErrorCertificateIsInvalid;
  }
}

// The HTTP library's own errors (libsoup 3); its quark is matched by name
// so that the framework need not link it.
int from_http_session_error(int code) noexcept {
  enum : int {  // SoupSessionError
    kParsing = 0,
    kEncoding = 1,
    kTooManyRedirects = 2,
    kTooManyRestarts = 3,
    kRedirectNoLocation = 4,
    kRedirectBadUri = 5,
  };
  switch (code) {
    case kParsing:
    case kEncoding:
      return kWebErrorErrorHttpInvalidServerResponse;
    case kTooManyRedirects:
    case kTooManyRestarts:
    case kRedirectNoLocation:
    case kRedirectBadUri:
      return kWebErrorRedirectFailed;
    default:
      return kWebErrorUnexpectedError;
  }
}

int from_network_error(int code) noexcept {
  switch (code) {
    case WEBKIT_NETWORK_ERROR_CANCELLED:
      return kWebErrorOperationCanceled;
    case WEBKIT_NETWORK_ERROR_TRANSPORT:
      return kWebErrorCannotConnect;
    default:
      return kWebErrorUnknown;
  }
}

int from_policy_error(int code) noexcept {
  switch (code) {
    // Another navigation took this one's place.
    case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE:
    // A link to a scheme (mailto:, tel:, ...) or a type the engine cannot
    // show: the page it was on is still there, as after a cancelled load.
    case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
    case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
      return kWebErrorOperationCanceled;
    // The engine refuses to connect to a blocked port.
    case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT:
      return kWebErrorCannotConnect;
    default:
      return kWebErrorUnknown;
  }
}

}  // namespace

int web_error_status_from_error(const GError& error) noexcept {
  if (error.domain == G_IO_ERROR) return from_io_error(error.code);
  if (error.domain == G_RESOLVER_ERROR) return from_resolver_error(error.code);
  if (error.domain == G_TLS_ERROR) return from_tls_error(error.code);
  if (error.domain == WEBKIT_NETWORK_ERROR) return from_network_error(error.code);
  if (error.domain == WEBKIT_POLICY_ERROR) return from_policy_error(error.code);
  if (error.domain == g_quark_from_static_string("soup-session-error-quark")) {
    return from_http_session_error(error.code);
  }
  return kWebErrorUnknown;
}

int web_error_status_from_tls_flags(GTlsCertificateFlags flags) noexcept {
  // Several flags can come together; name the gravest.
  if ((flags & G_TLS_CERTIFICATE_REVOKED) != 0) return kWebErrorCertificateRevoked;
  if ((flags & (G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_INSECURE |
                G_TLS_CERTIFICATE_GENERIC_ERROR)) != 0) {
    return kWebErrorCertificateIsInvalid;
  }
  if ((flags & G_TLS_CERTIFICATE_BAD_IDENTITY) != 0)
    return kWebErrorCertificateCommonNameIsIncorrect;
  if ((flags & (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED)) != 0) {
    return kWebErrorCertificateExpired;
  }
  return kWebErrorCertificateIsInvalid;
}

}  // namespace framework
