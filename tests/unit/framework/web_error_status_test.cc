#include "framework/web_error_status.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

namespace framework {
namespace {

struct ErrorCase {
  GQuark domain;
  int code;
  int status;
  const char* what;
};

TEST(WebErrorStatus, MapsLoadErrorsToTheirStatus) {
  const GQuark soup = g_quark_from_static_string("soup-session-error-quark");
  const ErrorCase kCases[] = {
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, 13, "unknown host"},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, 13, "resolver unreachable"},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, 13, "host not found from GIO"},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, 12, "refused"},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, 7, "timed out"},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, 10, "reset by the peer"},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, 6, "no route to host"},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, 6, "no network"},
      {G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, 11, "disconnected"},
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, 14, "cancelled by GIO"},
      {G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, 18, "proxy wants credentials"},
      {G_IO_ERROR, G_IO_ERROR_INVALID_DATA, 8, "garbled answer"},
      {G_IO_ERROR, G_IO_ERROR_FAILED, 0, "unspecified"},
      {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, 5, "handshake without certificate detail"},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, 5, "bad certificate"},
      {G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, 5, "server speaks no TLS"},
      {G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, 3, "client certificate wanted"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, 14, "engine cancelled (302)"},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, 0, "engine generic"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, 14,
       "replaced by another navigation"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, 14, "download, not page"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, 14, "mailto: link"},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, 12, "blocked port"},
      {soup, 2, 15, "too many redirects"},
      {soup, 0, 8, "unparsable answer"},
      {g_quark_from_static_string("some-other-error-quark"), 12, 0, "unknown domain"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    GError error{c.domain, c.code, const_cast<gchar*>(c.what)};
    EXPECT_EQ(web_error_status_from_error(error), c.status);
  }
}

TEST(WebErrorStatus, MapsCertificateFlags) {
  struct Case {
    int flags;
    int status;
    const char* what;
  };
  const Case kCases[] = {
      {G_TLS_CERTIFICATE_BAD_IDENTITY, 1, "name mismatch"},
      {G_TLS_CERTIFICATE_EXPIRED, 2, "expired"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, 2, "not yet valid"},
      {G_TLS_CERTIFICATE_REVOKED, 4, "revoked"},
      {G_TLS_CERTIFICATE_UNKNOWN_CA, 5, "untrusted issuer"},
      {G_TLS_CERTIFICATE_INSECURE, 5, "weak algorithm"},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, 5, "other"},
      {0, 5, "no flag at all still refused the load"},
      {G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY, 5, "untrusted wins"},
      {G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_REVOKED, 4, "revoked wins"},
      {G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY, 1, "name before date"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(web_error_status_from_tls_flags(static_cast<GTlsCertificateFlags>(c.flags)),
              c.status);
  }
}

}  // namespace
}  // namespace framework
