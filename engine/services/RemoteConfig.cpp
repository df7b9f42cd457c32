/*
 * Fills a key-to-string table from a JSON file or text and answers lookups from it. Load reads the
 * file and passes its text to Parse, which stores each top-level value through Set. Both return an
 * object even on failure, an empty one, so callers need no null check.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/serialize/JsonText.h"

namespace engine {

std::string MemoryRemoteConfig::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? defaultValue : it->second;
}

std::unique_ptr<FileRemoteConfig> FileRemoteConfig::Load(const std::string& path) {
    std::string why;
    auto text = Files::ReadAllText(path, &why, kMaxFileBytes);
    if (!text) {
        Log::Warning("remote config " + path + " cannot be read (" + why + "); using the built-in values");
        return std::make_unique<FileRemoteConfig>();
    }
    return Parse(*text, path);
}

std::unique_ptr<FileRemoteConfig> FileRemoteConfig::Parse(const std::string& text, const std::string& source) {
    auto config = std::make_unique<FileRemoteConfig>();
    Json json;
    std::string problem;
    if (!ParseJsonText(text, json, problem)) {
        Log::Warning("remote config " + source + " cannot be read (" + problem + "); using the built-in values");
        return config;
    }
    if (!json.is_object()) {
        Log::Warning("remote config " + source + " is not a JSON object of keys; using the built-in values");
        return config;
    }
    // Strings are stored without their JSON quotes, which dump would add. Other values become
    // text: 12 is stored as "12", and null as "null", which counts as a present key.
    for (auto it = json.begin(); it != json.end(); ++it)
        config->Set(it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
    return config;
}

}  // namespace engine
