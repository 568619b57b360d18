#pragma once
// A bridge's saved login information: one JSON record in protected storage. A record that an
// earlier release left in the plain preference store under the same key is read once, moved to
// protected storage and removed from the plain store.
#include <optional>
#include <string>

namespace login_info {

// The record's JSON text; none when nothing is saved.
std::optional<std::string> Load(const std::string& key);
// Writes and saves it.
void Save(const std::string& key, const std::string& json);
// Whether either store holds the key.
bool IsStored(const std::string& key);
// Deletes the key from both stores and saves them.
void Remove(const std::string& key);

}  // namespace login_info
