/*
 * Lets a debug panel change a running game's level number, coins, light, fog and sky through one
 * setter per option. A setter finds its target through a small lookup helper that returns null and
 * logs when the target is absent, writes to the target if there is one, and ends in Announce,
 * which stores, logs and notifies. Colour setters go through SetColorOption first, which drops a
 * text that cannot be parsed. BuildContainer ties each setter and its stored field to a panel row
 * by label, and Register hands that container to the panel. The commands act on the managers or
 * the player record and change no option.
 */
#include "debug/DebugOptions.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/Logger.h"
#include "core/Managers/LevelManager.h"
#include "core/Managers/PerformanceManager.h"
#include "data/Local/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/debugpanel/DebugPanel.h"
#include "engine/debugpanel/HtmlColor.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace Vorlek::Debug {

namespace {
// Puts the log lines of Announce, ParseColorOption and Missing under one tag, so a search for it
// finds both changes and refusals.
constexpr const char* kTag = "Panelix";
// Property names handed to SetColor and SetFloat on the vertical fog's material. They are looked
// up as text, so they have to match the material's own names character for character.
constexpr const char* kVerticalFogColor = "Color_58E0201D";
constexpr const char* kVerticalFogDensity = "Vector1_BF525535";

// Announce picks one of these overloads by the option's type, so an option of a new type needs its
// own. A double would be ambiguous between the numeric ones, and a bare char pointer would choose
// bool over std::string and log "true".
std::string ValueText(int v) { return std::to_string(v); }
std::string ValueText(std::uint32_t v) { return std::to_string(v); }
std::string ValueText(bool v) { return v ? "true" : "false"; }
std::string ValueText(const std::string& v) { return v; }
std::string ValueText(float v) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the two pointers. It also
    // ignores the locale, which keeps the decimal point a point.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);  // shortest exact form: 0.05, 30
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

/// A colour text as stored: trimmed, without a leading "#".
std::string StoredColorText(const std::string& text) {
    // A view trims without copying, and it stays valid because the caller's text outlives this
    // call. "\t#FFF4D6 " loses the tab, the space and then the "#", leaving "FFF4D6"; a text of
    // blanks alone ends up empty.
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // Runs after the blanks are gone, since a "#" behind a space would not be at the front yet.
    // One "#" is removed, so "##ABC" becomes "#ABC".
    if (!t.empty() && t.front() == '#') t.remove_prefix(1);
    return std::string(t);
}

/// The colour of a text, or none (logged: what it is, and that `what` keeps its colour).
std::optional<engine::Color> ParseColorOption(const std::string& label, const std::string& text, const char* what) {
    // The parser gets the text exactly as entered; the trimming in StoredColorText affects only
    // what is kept in the option afterwards.
    std::optional<engine::Color> color = engine::ParseHtmlColor(text);
    if (!color) Core::Logger::LogWarning(kTag, label + ": \"" + text + "\" is not a colour; " + what + " keeps its colour");
    return color;
}

/// A scene part an option needs that is not there: said once per call, the option still stored.
void Missing(const std::string& label, const char* what) { Core::Logger::LogWarning(kTag, label + ": " + what + ", nothing to change"); }

// Null when there is no LevelManager, so callers test the result before reading a member from it.
Managers::LevelManager* Level() { return Managers::LevelManager::Instance(); }

// A missing manager and a missing light give the same null and the same log line. The light is
// looked up again on each call, so a setter works on the light the manager refers to at that
// moment.
engine::Light* MainLight(const std::string& label) {
    Managers::LevelManager* level = Level();
    engine::Light* light = level ? level->m_Light_1.Get() : nullptr;
    if (!light) Missing(label, "the level has no main light (LevelManager.m_Light_1)");
    return light;
}

// Fog and ambient setters write through this pointer, and SkyMaterial starts from it, so a scene
// without settings is reported here for all of them.
engine::RenderSettings* Settings(const std::string& label) {
    engine::RenderSettings* settings = engine::RenderSettings::GetActive();
    if (!settings) Missing(label, "the scene has no render settings");
    return settings;
}

// Returns the fog object itself, for the options that switch or move it; colour and density need
// VerticalFogMaterial instead.
engine::GameObject* VerticalFog(const std::string& label) {
    Managers::LevelManager* level = Level();
    engine::GameObject* fog = level ? level->m_VerticalFog.Get() : nullptr;
    if (!fog) Missing(label, "the level has no vertical fog (LevelManager.m_VerticalFog)");
    return fog;
}

// Goes from object to renderer to material. When the object is missing, VerticalFog has already
// logged it, so the early return avoids a second line for the same cause. A missing renderer is
// reported as a missing material.
engine::Material* VerticalFogMaterial(const std::string& label) {
    engine::GameObject* fog = VerticalFog(label);
    if (!fog) return nullptr;
    auto* renderer = fog->GetComponent<engine::MeshRenderer>();
    engine::Material* material = renderer ? renderer->GetSharedMaterial() : nullptr;
    if (!material) Missing(label, "the vertical fog has no material");
    return material;
}

// The test on settings before the warning keeps it to one log line: without settings, the Settings
// helper has already spoken.
engine::Material* SkyMaterial(const std::string& label) {
    engine::RenderSettings* settings = Settings(label);
    engine::Material* sky = settings ? settings->m_SkyMaterial.Get() : nullptr;
    if (settings && !sky) Missing(label, "the scene has no sky material");
    return sky;
}
}  // namespace

DebugOptions& DebugOptions::Current() { return engine::World::Current().Statics<DebugOptions>(); }

// Building the container here guarantees that m_Container is set before any setter runs, because
// Announce uses it without a null check.
DebugOptions::DebugOptions() { BuildContainer(); }

// There is no comparison with the old value, so setting an option to what it already holds logs
// and notifies again. T is deduced from both field and value, so the two must have exactly the
// same type.
template <class T>
void DebugOptions::Announce(const std::string& label, T& field, const T& value) {
    // Stored first, so whoever hears of the change reads the new value.
    field = value;
    Core::Logger::Log(kTag, label + " value changed to " + ValueText(value));
    // The label is the link to the panel row, so the text a setter passes must equal the one given
    // in BuildContainer. The panel hears of the change before the PropertyChanged listeners do.
    m_Container->NotifyPropertyChanged(label);
    PropertyChanged.Invoke(label);
}

// The lambdas hold this, so the container is usable only while this object lives, and a copy of
// the object would still have rows that drive the first one. Edits from the panel go through the
// public setters, which gives them the same effects as a call from code.
void DebugOptions::BuildContainer() {
    m_Container = std::make_shared<engine::DebugOptionContainer>("DebugOptions");
    engine::DebugOptionContainer& c = *m_Container;
    // The bounds 1 and 1000 appear again in the clamp of SetCurrentLevel; change both together.
    c.AddInt("Game Settings", "Current Level", [this] { return m_CurrentLevel; }, [this](int v) { SetCurrentLevel(v); }, 1, 1000);
    c.AddUInt("Game Settings", "Coin Amount", [this] { return m_CoinAmount; }, [this](std::uint32_t v) { SetCoinAmount(v); }, 10000);
    c.AddColorText("Light Settings", "Light Color", [this] { return m_LightColor; }, [this](const std::string& v) { SetLightColor(v); });
    c.AddFloat("Light Settings", "Light Intensity", [this] { return m_LightIntensity; }, [this](float v) { SetLightIntensity(v); }, 0.1f);
    c.AddColorText("Light Settings", "Ambient Light Color", [this] { return m_AmbientLight; }, [this](const std::string& v) { SetAmbientLight(v); });
    c.AddBool("Fog Settings", "Fog Active", [this] { return m_FogActive; }, [this](bool v) { SetFogActive(v); });
    c.AddColorText("Fog Settings", "Fog Color", [this] { return m_FogColor; }, [this](const std::string& v) { SetFogColor(v); });
    c.AddFloat("Fog Settings", "Fog Start", [this] { return m_FogStart; }, [this](float v) { SetFogStart(v); }, 5);
    c.AddFloat("Fog Settings", "Fog End", [this] { return m_FogEnd; }, [this](float v) { SetFogEnd(v); }, 5);
    c.AddBool("Vertical Fog Settings", "Vertical Fog Active", [this] { return m_VeticalFogActive; }, [this](bool v) { SetVeticalFogActive(v); });
    c.AddColorText("Vertical Fog Settings", "Vertical Fog Color", [this] { return m_VerticalFogColor; },
                   [this](const std::string& v) { SetVerticalFogColor(v); });
    c.AddFloat("Vertical Fog Settings", "Vertical Fog Density", [this] { return m_VerticalFogDensity; },
               [this](float v) { SetVerticalFogDensity(v); }, 0.005f);
    c.AddFloat("Vertical Fog Settings", "Vertical Fog Position", [this] { return m_VerticalFogPosY; }, [this](float v) { SetVerticalFogPosY(v); },
               0.1f);
    c.AddColorText("SkyBox Settings", "Skybox Color 1", [this] { return m_SkyBoxColor_1; }, [this](const std::string& v) { SetSkyBoxColor_1(v); });
    c.AddColorText("SkyBox Settings", "Skybox Color 2", [this] { return m_SkyBoxColor_2; }, [this](const std::string& v) { SetSkyBoxColor_2(v); });
    c.AddFloat("SkyBox Settings", "Skybox Intensity", [this] { return m_SkyBoxIntensity; }, [this](float v) { SetSkyBoxIntensity(v); }, 0.05f);
    c.AddFloat("SkyBox Settings", "Skybox Saturation", [this] { return m_SkyBoxSaturation; }, [this](float v) { SetSkyBoxSaturation(v); }, 0.05f);
    // Commands have no stored value, so they bypass Announce and raise no PropertyChanged.
    c.AddCommand("Game Settings", "Load Level", [this] { LoadLevel(); });
    c.AddCommand("Game Settings", "Reset Player Data", [this] { ResetPlayerData(); });
    c.AddCommand("Game Settings", "Save Player Data", [this] { SavePlayerData(); });
}

// The flag is set before the container is handed over, so a further call, even one made from
// inside AddContainer, returns without adding it twice.
void DebugOptions::Register() {
    if (m_Registered) return;
    m_Registered = true;
    engine::DebugPanel::Get().AddContainer(m_Container);
}

// Parsing comes first, so a refused text touches neither scene nor option and notifies nobody.
// With an accepted text the option is stored even if apply finds no target. The parameter what
// serves only the refusal's log line.
template <class Apply>
void DebugOptions::SetColorOption(const std::string& label, const char* what, std::string& field, const std::string& text, Apply apply) {
    const std::optional<engine::Color> color = ParseColorOption(label, text, what);
    if (!color) return;  // the scene and the option keep their colour
    apply(*color);
    // "#27A4F2" is stored as "27A4F2", the same form as the defaults. StoredColorText returns a
    // new string, so text may even refer to the field being overwritten.
    Announce(label, field, StoredColorText(text));
}

// --- Game Settings ---------------------------------------------------------------------------

void DebugOptions::SetCurrentLevel(int level) { Announce("Current Level", m_CurrentLevel, std::clamp(level, 1, 1000)); }

// Writes straight into the record in memory and does not save it; that takes SavePlayerData.
void DebugOptions::SetCoinAmount(std::uint32_t coins) {
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->m_Data.m_Currencies.m_Coin.m_Value = coins;
    else Missing("Coin Amount", "there is no player record");
    Announce("Coin Amount", m_CoinAmount, coins);
}

// --- Light Settings --------------------------------------------------------------------------

void DebugOptions::SetLightColor(const std::string& text) {
    // The light is looked up inside the lambda, after the parse, so a bad text logs only the
    // colour warning. The lambda captures nothing, which is why the label is spelled out again in
    // it.
    SetColorOption("Light Color", "the light", m_LightColor, text, [](const engine::Color& c) {
        if (engine::Light* light = MainLight("Light Color")) light->m_Color = c;
    });
}

// The number is passed on without a range check, unlike the level number.
void DebugOptions::SetLightIntensity(float intensity) {
    if (engine::Light* light = MainLight("Light Intensity")) light->m_Intensity = intensity;
    Announce("Light Intensity", m_LightIntensity, intensity);
}

void DebugOptions::SetAmbientLight(const std::string& text) {
    SetColorOption("Ambient Light Color", "the ambient light", m_AmbientLight, text, [](const engine::Color& c) {
        if (engine::RenderSettings* settings = Settings("Ambient Light Color")) settings->m_AmbientLight = c;
    });
}

// --- Fog Settings ----------------------------------------------------------------------------

void DebugOptions::SetFogActive(bool active) {
    // SetFogEnabled is static and needs no pointer; Settings is called here for its null test and
    // its log line.
    if (Settings("Fog Active")) engine::RenderSettings::SetFogEnabled(active);
    Announce("Fog Active", m_FogActive, active);
}

void DebugOptions::SetFogColor(const std::string& text) {
    SetColorOption("Fog Color", "the fog", m_FogColor, text, [](const engine::Color& c) {
        if (engine::RenderSettings* settings = Settings("Fog Color")) settings->m_FogColor = c;
    });
}

void DebugOptions::SetFogStart(float distance) {
    if (engine::RenderSettings* settings = Settings("Fog Start")) settings->m_FogStart = distance;
    Announce("Fog Start", m_FogStart, distance);
}

void DebugOptions::SetFogEnd(float distance) {
    if (engine::RenderSettings* settings = Settings("Fog End")) settings->m_FogEnd = distance;
    Announce("Fog End", m_FogEnd, distance);
}

// --- Vertical Fog Settings -------------------------------------------------------------------

void DebugOptions::SetVeticalFogActive(bool active) {
    // The fog is reached through the manager's reference rather than a search of the scene, so the
    // same path serves switching off and on again.
    if (engine::GameObject* fog = VerticalFog("Vertical Fog Active")) fog->SetActive(active);
    Announce("Vertical Fog Active", m_VeticalFogActive, active);
}

void DebugOptions::SetVerticalFogColor(const std::string& text) {
    SetColorOption("Vertical Fog Color", "the vertical fog", m_VerticalFogColor, text, [](const engine::Color& c) {
        if (engine::Material* material = VerticalFogMaterial("Vertical Fog Color")) material->SetColor(kVerticalFogColor, c);
    });
}

void DebugOptions::SetVerticalFogDensity(float density) {
    if (engine::Material* material = VerticalFogMaterial("Vertical Fog Density")) material->SetFloat(kVerticalFogDensity, density);
    Announce("Vertical Fog Density", m_VerticalFogDensity, density);
}

void DebugOptions::SetVerticalFogPosY(float y) {
    if (engine::GameObject* fog = VerticalFog("Vertical Fog Position")) {
        // Only the height changes: x and z are read first and written back. With the fog at (4, 0,
        // -2), a y of 1.5 gives (4, 1.5, -2).
        engine::Transform& t = fog->GetTransform();
        const engine::vec3 p = t.GetPosition();
        t.SetPosition({p.x, y, p.z});
    }
    Announce("Vertical Fog Position", m_VerticalFogPosY, y);
}

// --- SkyBox Settings -------------------------------------------------------------------------

void DebugOptions::SetSkyBoxColor_1(const std::string& text) {
    // Colour 1 is the sky material's top colour and colour 2 its bottom colour.
    SetColorOption("Skybox Color 1", "the sky", m_SkyBoxColor_1, text, [](const engine::Color& c) {
        if (engine::Material* sky = SkyMaterial("Skybox Color 1")) sky->SetColor("_TopColor", c);
    });
}

void DebugOptions::SetSkyBoxColor_2(const std::string& text) {
    SetColorOption("Skybox Color 2", "the sky", m_SkyBoxColor_2, text, [](const engine::Color& c) {
        if (engine::Material* sky = SkyMaterial("Skybox Color 2")) sky->SetColor("_BottomColor", c);
    });
}

void DebugOptions::SetSkyBoxIntensity(float intensity) {
    if (engine::Material* sky = SkyMaterial("Skybox Intensity")) sky->SetFloat("_Intensity", intensity);
    Announce("Skybox Intensity", m_SkyBoxIntensity, intensity);
}

void DebugOptions::SetSkyBoxSaturation(float saturation) {
    if (engine::Material* sky = SkyMaterial("Skybox Saturation")) sky->SetFloat("_Saturation", saturation);
    Announce("Skybox Saturation", m_SkyBoxSaturation, saturation);
}

// --- Commands --------------------------------------------------------------------------------

void DebugOptions::LoadLevel() {
    // Uses the stored option, so a level has to be set before this command; until then it is 1.
    // The setter's clamp keeps it within 1 to 1000.
    if (Managers::PerformanceManager* performance = Managers::PerformanceManager::Instance()) performance->LoadLevel(m_CurrentLevel);
    else Missing("Load Level", "there is no PerformanceManager");
}

// Resets the record but not the options: after setting 500 coins, GetCoinAmount still returns 500.
void DebugOptions::ResetPlayerData() {
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->ResetData();
    else Missing("Reset Player Data", "there is no player record");
}

void DebugOptions::SavePlayerData() {
    if (Data::Local::PlayerData* player = Data::Local::PlayerData::Instance()) player->SaveData();
    else Missing("Save Player Data", "there is no player record");
}

}  // namespace Vorlek::Debug
