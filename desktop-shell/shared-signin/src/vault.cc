#include "desktop-shell/shared-signin/src/vault.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/text/utf8.h"

namespace shared_signin {
namespace {

struct GObjectUnref {
  void operator()(gpointer p) const noexcept { g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct SchemaUnref {
  void operator()(SecretSchema* p) const noexcept { secret_schema_unref(p); }
};
using SchemaPtr = std::unique_ptr<SecretSchema, SchemaUnref>;

struct HashTableUnref {
  void operator()(GHashTable* p) const noexcept { g_hash_table_unref(p); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct ValueUnref {
  void operator()(SecretValue* p) const noexcept { secret_value_unref(p); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

struct ItemListFree {
  void operator()(GList* p) const noexcept { g_list_free_full(p, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

// Cancels the operations that use `cancellable()` once the timeout has passed.
// libsecret's blocking calls run their own main context, so a timeout source
// of ours would never fire: a thread does the cancelling.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds timeout) : cancellable_(g_cancellable_new()) {
    try {
      watcher_ = std::thread([this, timeout] { watch(timeout); });
    } catch (const std::system_error&) {
      // No thread to spare: the calls then run on the service's own limits.
    }
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    if (watcher_.joinable()) watcher_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancellable_.get(); }

 private:
  void watch(std::chrono::milliseconds timeout) noexcept {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, timeout, [this] { return done_; })) {
      g_cancellable_cancel(cancellable_.get());
    }
  }

  GObjectPtr<GCancellable> cancellable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watcher_;
};

std::string error_text(const GError* error, std::string_view fallback) {
  if (error == nullptr || error->message == nullptr) return std::string(fallback);
  return error->message;
}

// The entry's form on this platform (README.md spells it out for the other
// shells): a schema named after the service, with the service and the
// account as attributes.
struct Lookup {
  SchemaPtr schema;
  HashTablePtr attributes;
};

Lookup make_lookup(const VaultEntry& entry) {
  SchemaPtr schema(secret_schema_new(entry.key.service.c_str(), SECRET_SCHEMA_NONE, "service",
                                     SECRET_SCHEMA_ATTRIBUTE_STRING, "account",
                                     SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr));
  HashTablePtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free));
  g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                      g_strdup(entry.key.service.c_str()));
  g_hash_table_insert(attributes.get(), const_cast<char*>("account"),
                      g_strdup(entry.key.account.c_str()));
  return {std::move(schema), std::move(attributes)};
}

// A service proxy of our own for each operation: the shared one would keep a
// session with a keyring daemon that may have been restarted since.
std::expected<GObjectPtr<SecretService>, std::string> open_service(GCancellable* cancellable) {
  g_autoptr(GError) error = nullptr;
  SecretService* service = secret_service_open_sync(
      SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
  if (service == nullptr) return std::unexpected(error_text(error, "secret service unavailable"));
  return GObjectPtr<SecretService>(service);
}

// Every matching item of the default collection, the one place where every
// shell reads, writes and deletes the entry: an item of the same form in
// another collection is never looked at, so it cannot shadow a write. Locked
// items come with a prompt to unlock them (bounded by the deadline: a
// dismissed or unanswered prompt leaves them locked). No default collection
// means no entry.
std::expected<ItemList, std::string> search_default_collection(SecretService* service,
                                                               const Lookup& lookup,
                                                               int extra_flags,
                                                               GCancellable* cancellable) {
  g_autoptr(GError) error = nullptr;
  GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error));
  if (error != nullptr) return std::unexpected(error_text(error, "secret service unavailable"));
  if (!collection) return ItemList(nullptr);
  auto flags =
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | extra_flags);
  GList* items = secret_collection_search_sync(collection.get(), lookup.schema.get(),
                                               lookup.attributes.get(), flags, cancellable, &error);
  if (error != nullptr) {
    g_list_free_full(items, g_object_unref);
    return std::unexpected(error_text(error, "secret service search failed"));
  }
  return ItemList(items);
}

bool valid_key(const VaultKey& key) {
  return !key.service.empty() && !key.account.empty() && platform::is_valid_utf8(key.service) &&
         platform::is_valid_utf8(key.account) && key.service.find('\0') == std::string::npos &&
         key.account.find('\0') == std::string::npos;
}

// Runs `fn(service, lookup, cancellable)` with a fresh service connection,
// all of it under one deadline.
template <typename Result, typename Fn>
std::expected<Result, std::string> with_service(const VaultKey& key, Fn&& fn) {
  auto entry = open_vault_entry(key);
  if (!entry) return std::unexpected(entry.error());
  Lookup lookup = make_lookup(*entry);
  Deadline deadline(kVaultTimeout);
  auto service = open_service(deadline.cancellable());
  if (!service) return std::unexpected(service.error());
  return fn(service->get(), lookup, deadline.cancellable());
}

}  // namespace

VaultKey shared_vault_key() { return {.service = "zz.orvel.desktop.signin", .account = "shared"}; }

std::string vault_label(const VaultKey& key) { return key.account + "." + key.service; }

std::expected<VaultEntry, std::string> open_vault_entry(const VaultKey& key) {
  if (!valid_key(key)) return std::unexpected("vault: the key cannot name an entry");
  return VaultEntry{key};
}

std::expected<std::optional<std::string>, std::string> vault_read_text(const VaultKey& key) {
  using Result = std::optional<std::string>;
  return with_service<Result>(
      key,
      [](SecretService* service, const Lookup& lookup,
         GCancellable* cancellable) -> std::expected<Result, std::string> {
        auto items =
            search_default_collection(service, lookup, SECRET_SEARCH_LOAD_SECRETS, cancellable);
        if (!items) return std::unexpected(items.error());
        if (items->get() == nullptr) return Result();

        // The first unlocked item answers (the store replaces the item of the
        // same attributes, so there is normally one); only locked ones mean the
        // answer is unknown, not "absent".
        for (GList* node = items->get(); node != nullptr; node = node->next) {
          auto* item = static_cast<SecretItem*>(node->data);
          if (secret_item_get_locked(item)) continue;
          ValuePtr value(secret_item_get_secret(item));
          if (!value) return std::unexpected("vault: the secret could not be loaded");
          gsize length = 0;
          const gchar* bytes = secret_value_get(value.get(), &length);
          std::string text(bytes == nullptr ? "" : bytes, bytes == nullptr ? 0 : length);
          if (!platform::is_valid_utf8(text))
            return std::unexpected("vault: the secret is not text");
          return Result(std::move(text));
        }
        return std::unexpected("vault: the keyring is locked");
      });
}

std::expected<std::optional<SharedRecord>, std::string> read_shared_record(const VaultKey& key) {
  auto text = vault_read_text(key);
  if (!text) return std::unexpected(text.error());
  if (!*text) return std::optional<SharedRecord>();
  return parse_shared_record(**text);
}

std::expected<void, std::string> vault_write(const VaultKey& key, std::string_view text) {
  auto units = platform::utf16_length(text);
  if (!units) return std::unexpected("vault: the secret is not text");
  if (*units > kVaultMaxSecretUnits) return std::unexpected("vault: the secret is too long");
  std::string label = vault_label(key);
  return with_service<void>(
      key,
      [&](SecretService* service, const Lookup& lookup,
          GCancellable* cancellable) -> std::expected<void, std::string> {
        ValuePtr value(
            secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
        g_autoptr(GError) error = nullptr;
        gboolean stored = secret_service_store_sync(
            service, lookup.schema.get(), lookup.attributes.get(), SECRET_COLLECTION_DEFAULT,
            label.c_str(), value.get(), cancellable, &error);
        if (!stored) return std::unexpected(error_text(error, "vault: the secret was not stored"));
        return {};
      });
}

std::expected<void, std::string> vault_delete(const VaultKey& key) {
  return with_service<void>(
      key,
      [](SecretService* service, const Lookup& lookup,
         GCancellable* cancellable) -> std::expected<void, std::string> {
        auto items = search_default_collection(service, lookup, 0, cancellable);
        if (!items) return std::unexpected(items.error());
        for (GList* node = items->get(); node != nullptr; node = node->next) {
          auto* item = static_cast<SecretItem*>(node->data);
          if (secret_item_get_locked(item)) return std::unexpected("vault: the keyring is locked");
          g_autoptr(GError) error = nullptr;
          if (!secret_item_delete_sync(item, cancellable, &error)) {
            return std::unexpected(error_text(error, "vault: the entry was not deleted"));
          }
        }
        return {};
      });
}

}  // namespace shared_signin
