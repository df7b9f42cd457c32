/*
 * Tints one colour property and, in Flash mode, puts the old colour back after a wait. Reads and
 * writes go through ReadColor and WriteColor, which choose between property block and material.
 * Two colours are remembered: the initial one, for Reset and a reversed Set, and the one from
 * before a running flash. m_Flashing says whether the second is valid, and EndFlash restores it at
 * most once per flash.
 */
#include "engine/feedback/FeedbackMaterialColor.h"

#include "engine/core/Register.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

RS_REGISTER(FeedbackMaterialColor, "FeedbackMaterialColor") {
    b.Field<&FeedbackMaterialColor::m_Renderer>("m_Renderer");
    b.Field<&FeedbackMaterialColor::m_Property>("m_Property");
    b.Field<&FeedbackMaterialColor::m_Mode>("m_Mode");
    b.Field<&FeedbackMaterialColor::m_Color>("m_Color");
    b.Field<&FeedbackMaterialColor::m_FlashDuration>("m_FlashDuration");
    b.Field<&FeedbackMaterialColor::m_UsePropertyBlock>("m_UsePropertyBlock");
}

Color FeedbackMaterialColor::ReadColor() const {
    MeshRenderer* r = m_Renderer.Get();
    if (!r) return {};
    if (m_UsePropertyBlock) {
        const MaterialPropertyBlock& block = r->m_PropertyBlock;
        // The block's value comes first; until it has one, the render material supplies the
        // colour.
        if (block.HasColor(m_Property)) return block.GetColor(m_Property);
        return r->GetRenderMaterial().GetColor(m_Property);
    }
    return r->GetMaterial()->GetColor(m_Property);
}

void FeedbackMaterialColor::WriteColor(const Color& color) {
    MeshRenderer* r = m_Renderer.Get();
    if (!r) return;
    if (m_UsePropertyBlock) {
        r->m_PropertyBlock.SetColor(m_Property, color);  // in place: a copy of the block takes its lists from the heap
    } else {
        r->GetMaterial()->SetColor(m_Property, color);
    }
}

void FeedbackMaterialColor::CustomInitialization(GameObject&) {
    if (m_Renderer) m_InitialColor = ReadColor();
}

void FeedbackMaterialColor::CustomPlay(const vec3&, float intensity) {
    if (!CanPlay() || !m_Renderer) return;
    if (m_Mode == ColorFeedbackMode::Set && IsReversed()) {
        WriteColor(m_InitialColor);
        return;
    }
    // During a flash the renderer shows the flash colour, so reading it would make that colour the
    // one to return to.
    const Color base = m_Flashing ? m_ColorBeforeFlash : ReadColor();
    const Color target = Color::Lerp(base, m_Color, ComputeIntensity(intensity));
    if (m_Mode == ColorFeedbackMode::Set) {
        WriteColor(target);
        return;
    }
    // A flash while one runs extends it and keeps the colour from before the first.
    StopRoutine(m_Flash);
    m_ColorBeforeFlash = base;
    // Must be set before EndFlash can run, as EndFlash does nothing while the flag is false.
    m_Flashing = true;
    WriteColor(target);
    m_Flash = StartRoutine(FlashBack(GetDuration()));
    // Without a running routine nothing would end the flash later, so it is undone at once.
    if (!m_Flash.IsRunning()) EndFlash();
}

Routine FeedbackMaterialColor::FlashBack(float seconds) {
    // The wait follows the step's time mode, so an unscaled flash still ends while scaled time
    // stands still.
    Wait::Awaiter wait = m_Timing.m_TimeMode == FeedbackTimeMode::Unscaled ? Wait::SecondsRealtime(seconds) : Wait::Seconds(seconds);
    co_await wait;
    EndFlash();
}

void FeedbackMaterialColor::EndFlash() {
    if (!m_Flashing) return;
    m_Flashing = false;
    WriteColor(m_ColorBeforeFlash);
}

void FeedbackMaterialColor::CustomStop(const vec3&, float) {
    StopRoutine(m_Flash);
    EndFlash();
}

void FeedbackMaterialColor::CustomReset() {
    StopRoutine(m_Flash);
    // Cleared without EndFlash, because the initial colour is wanted here, not the one from before
    // the flash.
    m_Flashing = false;
    if (m_Renderer) WriteColor(m_InitialColor);
}

void FeedbackMaterialColor::OnPlayerDisabled() { EndFlash(); }  // its routine has ended: do not leave the flash on

}  // namespace engine
