/*
 * Reaches the keyring directly through libsecret, so that tests can plant, inspect and lock
 * entries without relying on the vault code they check. Entries are found by the service and
 * account attributes taken from a VaultKey. Keyring failures come back as false or an empty
 * optional and the GError text is dropped, so callers assert on the result. The last two functions
 * serve the vault itself: one expects its operations to fail quickly, the other builds the text of
 * a valid record.
 */
#include "tests/e2e/signin/vault_tools.h"

#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include <chrono>

namespace signin_test {
namespace {

// Returns a new reference that the caller must unref. The service doubles as the schema name, and
// without the don't-match-name flag libsecret stores and matches that name as well.
SecretSchema* schema_for(const shared_signin::VaultKey& key) {
  return secret_schema_new(key.service.c_str(), SECRET_SCHEMA_NONE, "service",
                           SECRET_SCHEMA_ATTRIBUTE_STRING, "account",
                           SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
}

}  // namespace

// Takes bytes with a length, so text that is not valid UTF-8 can be planted. An entry with the
// same attributes in the chosen collection is replaced.
bool plant_secret(const shared_signin::VaultKey& key, std::string_view bytes,
                  const char* collection_alias) {
  SecretSchema* schema = schema_for(key);
  SecretValue* value =
      secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "application/octet-stream");
  g_autoptr(GError) error = nullptr;
  gboolean stored = secret_password_store_binary_sync(
      schema, collection_alias, shared_signin::vault_label(key).c_str(), value, nullptr, &error,
      "service", key.service.c_str(), "account", key.account.c_str(), nullptr);
  secret_value_unref(value);
  secret_schema_unref(schema);
  return stored;
}

// Empty both when there is no entry and when the lookup fails. The lookup is not limited to the
// default collection.
std::optional<std::string> raw_secret(const shared_signin::VaultKey& key) {
  SecretSchema* schema = schema_for(key);
  g_autoptr(GError) error = nullptr;
  SecretValue* value =
      secret_password_lookup_binary_sync(schema, nullptr, &error, "service", key.service.c_str(),
                                         "account", key.account.c_str(), nullptr);
  secret_schema_unref(schema);
  if (value == nullptr) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // Copied with its length, which keeps zero bytes, and before the unref below, because bytes
  // belongs to value.
  std::string out(bytes, length);
  secret_value_unref(value);
  return out;
}

std::optional<StoredItem> default_collection_item(const shared_signin::VaultKey& key) {
  g_autoptr(GError) error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service == nullptr) return std::nullopt;
  // Without the load-items flag the collection would have no item list to walk.
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_LOAD_ITEMS, nullptr, &error);
  g_object_unref(service);
  if (collection == nullptr) return std::nullopt;
  std::optional<StoredItem> found;
  GList* items = secret_collection_get_items(collection);
  for (GList* node = items; node != nullptr && !found; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    GHashTable* attributes = secret_item_get_attributes(item);
    const char* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account"));
    const char* service_name = static_cast<const char*>(g_hash_table_lookup(attributes, "service"));
    // The secret is loaded last, so only an item with both attributes matching is asked for it. If
    // loading fails, the search moves on.
    if (account != nullptr && service_name != nullptr && key.account == account &&
        key.service == service_name && secret_item_load_secret_sync(item, nullptr, nullptr)) {
      StoredItem stored;
      g_autofree gchar* label = secret_item_get_label(item);
      stored.label = label != nullptr ? label : "";
      GHashTableIter iter;
      gpointer name = nullptr;
      gpointer text = nullptr;
      g_hash_table_iter_init(&iter, attributes);
      while (g_hash_table_iter_next(&iter, &name, &text)) {
        stored.attributes[static_cast<const char*>(name)] = static_cast<const char*>(text);
      }
      if (SecretValue* value = secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        stored.secret.assign(bytes, length);
        stored.content_type = secret_value_get_content_type(value);
        secret_value_unref(value);
      }
      found = std::move(stored);
    }
    g_hash_table_unref(attributes);
  }
  // The list and a reference to each item belong to the caller, so both are released here.
  g_list_free_full(items, g_object_unref);
  g_object_unref(collection);
  return found;
}

bool lock_default_collection() {
  g_autoptr(GError) error = nullptr;
  // No session is opened, because locking transfers no secret.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (service == nullptr) return false;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  if (collection == nullptr) {
    g_object_unref(service);
    return false;
  }
  GList* objects = g_list_append(nullptr, collection);
  gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(service);
  // The call returns how many objects it locked, and the list held one.
  return locked == 1;
}

void expect_vault_fails_promptly() {
  shared_signin::VaultKey key = shared_signin::shared_vault_key();
  // One clock for three operations: the 5 seconds are their total, not a limit for each.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(shared_signin::read_shared_record(key));
  EXPECT_FALSE(shared_signin::vault_write(key, valid_record_text()));
  EXPECT_FALSE(shared_signin::vault_delete(key));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The arguments are pasted in without JSON escaping, so they must not contain quotes or
// backslashes. The fixed stamp makes equal arguments give equal text, which lets tests compare
// stored secrets exactly.
std::string valid_record_text(std::string_view user_id, std::string_view token) {
  return R"({"v":1,"user_id":")" + std::string(user_id) + R"(","refresh_token":")" +
         std::string(token) + R"(","updated_at":1767225600000})";
}

}  // namespace signin_test
