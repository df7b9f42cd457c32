/*
 * Registers the fields of two settings assets under text names; there is no other logic here, and
 * the default values stay in the header.
 */
#include "ui/UISettingsAssets.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Register.h"

namespace Vorlek::Core::Settings {

// Each field is paired with its name by hand and the compiler does not check that the two agree,
// so a renamed or added clip needs its line here changed as well.
RS_REGISTER(HapticSettings, "HapticSettings") {
    b.Field<&HapticSettings::m_EditorSoundActive>("m_EditorSoundActive");
    b.Field<&HapticSettings::m_SelectionSound>("m_SelectionSound");
    b.Field<&HapticSettings::m_HeavySound>("m_HeavySound");
    b.Field<&HapticSettings::m_MediumSound>("m_MediumSound");
    b.Field<&HapticSettings::m_LightSound>("m_LightSound");
    b.Field<&HapticSettings::m_RigidSound>("m_RigidSound");
    b.Field<&HapticSettings::m_SoftSound>("m_SoftSound");
    b.Field<&HapticSettings::m_SuccessSound>("m_SuccessSound");
    b.Field<&HapticSettings::m_WarningSound>("m_WarningSound");
    b.Field<&HapticSettings::m_FailSound>("m_FailSound");
}

RS_REGISTER(UISettings, "UISettings") {
    b.Field<&UISettings::m_ButtonBox>("m_ButtonBox");
    b.Field<&UISettings::m_ButtonCircle>("m_ButtonCircle");
    b.Field<&UISettings::m_CurrencyBar>("m_CurrencyBar");
    b.Field<&UISettings::m_StaticLevelBar>("m_StaticLevelBar");
    b.Field<&UISettings::m_SettingsBar>("m_SettingsBar");
    b.Field<&UISettings::m_Tutorial>("m_Tutorial");
}

}  // namespace Vorlek::Core::Settings
