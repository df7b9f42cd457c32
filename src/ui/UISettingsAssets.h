#pragma once
// Two settings data assets of the interface: sounds that stand in for vibrations where a
// computer cannot vibrate, and the templates an editor tool places as ready-made UI pieces.
#include "core/Utilities/SingletonAsset.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {
class AudioClip;
}

namespace Vorlek::Core::Settings {

/// Clips the haptic feedback may play instead of vibrating (on desktops, with m_EditorSoundActive).
class HapticSettings : public Utilities::SingletonAsset<HapticSettings> {
    RS_CLASS(HapticSettings, engine::DataAsset)
public:
    bool m_EditorSoundActive = false;
    engine::Ref<engine::AudioClip> m_SelectionSound;
    engine::Ref<engine::AudioClip> m_HeavySound;
    engine::Ref<engine::AudioClip> m_MediumSound;
    engine::Ref<engine::AudioClip> m_LightSound;
    engine::Ref<engine::AudioClip> m_RigidSound;
    engine::Ref<engine::AudioClip> m_SoftSound;
    engine::Ref<engine::AudioClip> m_SuccessSound;
    engine::Ref<engine::AudioClip> m_WarningSound;
    engine::Ref<engine::AudioClip> m_FailSound;
};

/// Templates of common UI pieces (nothing in the game reads them).
class UISettings : public Utilities::SingletonAsset<UISettings> {
    RS_CLASS(UISettings, engine::DataAsset)
public:
    engine::TemplateRef m_ButtonBox;
    engine::TemplateRef m_ButtonCircle;
    engine::TemplateRef m_CurrencyBar;
    engine::TemplateRef m_StaticLevelBar;
    engine::TemplateRef m_SettingsBar;
    engine::TemplateRef m_Tutorial;
};

}  // namespace Vorlek::Core::Settings
