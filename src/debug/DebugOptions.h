#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/Callback.h"

namespace engine {
class DebugOptionContainer;
}

namespace Vorlek::Debug {

/// What testers change from the debug panel while the game runs: the level to load, the money,
/// and the look of the level's light, fog, vertical fog and sky. Each option applies its change
/// to the scene at once (to LevelManager's light and vertical fog, to the active scene's render
/// settings and its sky material), stores the new value, writes
/// "[Panelix] <label> value changed to <value>" to the log, and then tells the panel and the
/// PropertyChanged listeners, which therefore read the new value.
///
/// Colour options are texts, hexadecimal digits without "#" ("FFF4D6"); the short and alpha
/// forms, a leading "#" and the common colour names are taken as well. A text that is no colour
/// is ignored with a log line: the option and the scene keep their colour.
///
/// The values are shown from the options, not read from the scene: the defaults below are what
/// the panel shows until an option is set. Only the coin amount and the commands reach the
/// player record. The game registers the options when the remote parameters switch the debug
/// console on (PerformanceManager::Setup).
class DebugOptions {
public:
    /// The shared options of the current world, made on first use.
    static DebugOptions& Current();
    DebugOptions();

    /// Adds the options to the debug panel's registry (once).
    void Register();
    bool IsRegistered() const { return m_Registered; }
    /// The container the panel shows (labels as in the table of the panel's categories).
    const std::shared_ptr<engine::DebugOptionContainer>& GetContainer() const { return m_Container; }
    /// The standard property-changed notification, with the option's label.
    Core::Callback<const std::string&> PropertyChanged;

    // Game Settings
    int GetCurrentLevel() const { return m_CurrentLevel; }
    void SetCurrentLevel(int level);  // 1-based, 1 .. 1000
    std::uint32_t GetCoinAmount() const { return m_CoinAmount; }
    void SetCoinAmount(std::uint32_t coins);
    // Light Settings
    const std::string& GetLightColor() const { return m_LightColor; }
    void SetLightColor(const std::string& text);
    float GetLightIntensity() const { return m_LightIntensity; }
    void SetLightIntensity(float intensity);
    const std::string& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const std::string& text);
    // Fog Settings
    bool GetFogActive() const { return m_FogActive; }
    void SetFogActive(bool active);
    const std::string& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const std::string& text);
    float GetFogStart() const { return m_FogStart; }
    void SetFogStart(float distance);
    float GetFogEnd() const { return m_FogEnd; }
    void SetFogEnd(float distance);
    // Vertical Fog Settings
    bool GetVeticalFogActive() const { return m_VeticalFogActive; }
    void SetVeticalFogActive(bool active);
    const std::string& GetVerticalFogColor() const { return m_VerticalFogColor; }
    void SetVerticalFogColor(const std::string& text);
    float GetVerticalFogDensity() const { return m_VerticalFogDensity; }
    void SetVerticalFogDensity(float density);
    float GetVerticalFogPosY() const { return m_VerticalFogPosY; }
    void SetVerticalFogPosY(float y);
    // SkyBox Settings
    const std::string& GetSkyBoxColor_1() const { return m_SkyBoxColor_1; }
    void SetSkyBoxColor_1(const std::string& text);
    const std::string& GetSkyBoxColor_2() const { return m_SkyBoxColor_2; }
    void SetSkyBoxColor_2(const std::string& text);
    float GetSkyBoxIntensity() const { return m_SkyBoxIntensity; }
    void SetSkyBoxIntensity(float intensity);
    float GetSkyBoxSaturation() const { return m_SkyBoxSaturation; }
    void SetSkyBoxSaturation(float saturation);

    // Commands (Game Settings)
    /// Restarts the game at CurrentLevel (PerformanceManager::LoadLevel).
    void LoadLevel();
    /// A default player record, saved at once.
    void ResetPlayerData();
    void SavePlayerData();

private:
    void BuildContainer();
    /// Stores, logs and notifies, in that order.
    template <class T>
    void Announce(const std::string& label, T& field, const T& value);
    /// Parses a colour option's text; when it is a colour, applies it and announces the change.
    template <class Apply>
    void SetColorOption(const std::string& label, const char* what, std::string& field, const std::string& text, Apply apply);

    std::shared_ptr<engine::DebugOptionContainer> m_Container;
    bool m_Registered = false;

    int m_CurrentLevel = 1;
    std::uint32_t m_CoinAmount = 0;
    std::string m_LightColor = "FFF4D6";
    float m_LightIntensity = 1;
    std::string m_AmbientLight = "C8C8C8";
    bool m_FogActive = true;
    std::string m_FogColor = "27A4F2";
    float m_FogStart = 30;
    float m_FogEnd = 70;
    bool m_VeticalFogActive = true;
    std::string m_VerticalFogColor = "27A4F2";
    float m_VerticalFogDensity = 0.05f;
    float m_VerticalFogPosY = 0;
    std::string m_SkyBoxColor_1 = "27A4F2";
    std::string m_SkyBoxColor_2 = "27A4F2";
    float m_SkyBoxIntensity = 1;
    float m_SkyBoxSaturation = 1;
};

}  // namespace Vorlek::Debug
