#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace engine {

/// The remote-configuration service: strings stored under keys, with the caller's default when a
/// key is absent.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
};

/// Values held in memory (tests, and the fallback when nothing else is configured).
class MemoryRemoteConfig : public RemoteConfig {
public:
    void Set(const std::string& key, std::string value) { m_Values[key] = std::move(value); }
    void Clear() { m_Values.clear(); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool HasKey(const std::string& key) const override { return m_Values.count(key) != 0; }

protected:
    std::map<std::string, std::string> m_Values;
};

/// Values read from a JSON file (`--remote-config FILE`): an object from key to either a string,
/// taken as it is, or any other JSON value (object, array, number, boolean), taken as its
/// compact JSON text. A file that is missing, not a regular file, larger than kMaxFileBytes,
/// not JSON or not a JSON object gives one warning and no values, so every caller falls back to
/// its defaults.
class FileRemoteConfig : public MemoryRemoteConfig {
public:
    /// The game's remote texts together are some 50 KiB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    static std::unique_ptr<FileRemoteConfig> Load(const std::string& path);
    /// From text (the same rules); `source` names it in the warning.
    static std::unique_ptr<FileRemoteConfig> Parse(const std::string& text, const std::string& source);
};

}  // namespace engine
