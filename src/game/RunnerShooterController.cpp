/*
 * Runs the runner's gun: it keeps the shot data, chooses a weapon by muscle and fires it. Upgrades
 * reach the shot data through UpdateShotData; CheckEvolve compares the muscle with the weapon
 * records each frame, and IE_ChangeWeapon swaps the weapon objects and reshapes the arm.
 * AnimTrigger::Shoot passes an animation's shot to the gun or to a stickman's attack. Showing,
 * hiding and weapon changes share m_AllowShoot and m_Hidden, so a finished change does not reopen
 * fire on a hidden gun. Debugger edits the same shot data directly.
 */
#include "game/RunnerShooterController.h"

#include <algorithm>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/Parameters.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/BaseShooter.h"
#include "game/PlayState.h"
#include "game/StickmanController.h"
#include "game/StickmanData.h"
#include "runner/Runner.h"

namespace Vorlek::Game {

using Controller = RunnerShooterController;
using Managers::GameManager;

RS_REGISTER(Controller::ShootData, "RunnerShooterController.ShootData") {
    b.Field<&Controller::ShootData::m_Damage>("m_Damage");
    b.Field<&Controller::ShootData::m_FireRate>("m_FireRate");
    b.Field<&Controller::ShootData::m_Range>("m_Range");
    b.Field<&Controller::ShootData::m_Muscle>("m_Muscle");
    b.Field<&Controller::ShootData::m_Spread>("m_Spread");
}

RS_REGISTER(Controller::EvolveData, "RunnerShooterController.EvolveData") {
    b.Field<&Controller::EvolveData::m_TriggerMuscleValue>("m_TriggerMuscleValue");
    b.Field<&Controller::EvolveData::m_Shooter>("m_Shooter");
}

RS_REGISTER(RunnerShooterController, "RunnerShooterController") {
    b.Field<&Controller::m_EvolveActive>("m_EvolveActive");
    b.Field<&Controller::m_EvolveDataList>("m_EvolveDataList");
    b.Field<&Controller::m_Container>("m_Container");
    b.Field<&Controller::m_WeaponContainer>("m_WeaponContainer");
    b.Field<&Controller::m_RangeWall>("m_RangeWall");
    b.Field<&Controller::m_ShowFeedbacks>("m_ShowFeedbacks");
    b.Field<&Controller::m_HideFeedbacks>("m_HideFeedbacks");
    b.Field<&Controller::m_ShootFeedbacks>("m_ShootFeedbacks");
    b.Field<&Controller::m_ChangeWeaponFeedbacks>("m_ChangeWeaponFeedbacks");
    b.Field<&Controller::m_AllowShoot>("m_AllowShoot");
    b.Field<&Controller::m_ShootData>("m_ShootData");
    b.Field<&Controller::currentShooterIndex>("currentShooterIndex");
    b.Field<&Controller::nextShooterIndex>("nextShooterIndex");
}

RS_REGISTER(AnimTrigger, "AnimTrigger") { b.Method<&AnimTrigger::Shoot>("Shoot"); }

RS_REGISTER(Debugger, "Debugger") {
    b.Field<&Debugger::m_Container>("m_Container");
    b.Method<&Debugger::IncreaseDamage>("IncreaseDamage");
    b.Method<&Debugger::DecreaseDamage>("DecreaseDamage");
    b.Method<&Debugger::IncreaseFireRate>("IncreaseFireRate");
    b.Method<&Debugger::DecreaseFireRate>("DecreaseFireRate");
    b.Method<&Debugger::IncreaseRange>("IncreaseRange");
    b.Method<&Debugger::DecreaseRange>("DecreaseRange");
    b.Method<&Debugger::IncreaseSpread>("IncreaseSpread");
    b.Method<&Debugger::DecreaseSpread>("DecreaseSpread");
}

// --- shoot data ---------------------------------------------------------------------------------

void Controller::ShootData::DecreaseDamage(float v) { m_Damage = std::clamp(m_Damage - v, 0.f, 99999.f); }
// The floor keeps the fire rate above zero: 0.3 less 0.5 gives 0.1, not -0.2.
void Controller::ShootData::DecreaseFireRate(float v) { m_FireRate = std::clamp(m_FireRate - v, 0.1f, 99999.f); }
// Update puts the range wall at this distance, so the floor of 1 also keeps the wall from being
// pulled back onto the gun.
void Controller::ShootData::DecreaseRange(float v) { m_Range = std::clamp(m_Range - v, 1.f, 99999.f); }
void Controller::ShootData::DecreaseMuscle(float v) { m_Muscle = std::clamp(m_Muscle - v, 0.f, 999999.f); }
// Values outside 1 to 3 are pulled in: 0 gives 1 and 5 gives 3.
void Controller::ShootData::SetSpread(int v) { m_Spread = std::clamp(v, 1, 3); }

// --- the gun --------------------------------------------------------------------------------------

namespace {

// Null when there is no upgrade manager, so callers test the result before reading rows.
const IncrementalIdle::IncrementalProperty* Upgrade(const char* id) {
    const IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance();
    return upgrades ? upgrades->GetProperty(id) : nullptr;
}

}  // namespace

void Controller::OnEnable() {
    if (Managers::EventManager::Instance())
        Managers::EventManager::StartListening<&Controller::OnLevelSetupEnd>(Managers::GameEvents::LevelSetupEnd, this);
    if (IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance()) {
        // The listener holds a Ref instead of a bare this and looks the gun up on every call, so
        // an upgrade that arrives when the gun is gone or inactive changes nothing.
        engine::Ref<Controller> self(this);
        m_UpgradeListener = upgrades->onPropertyUpgraded.Add([self](const std::string&, const IncrementalIdle::IncrementalValue&) {
            if (Controller* gun = self.Get(); gun && gun->IsActiveAndEnabled()) {
                // The arm's target weight is worked out from m_Muscle, so the shot data has to be
                // refreshed first.
                gun->UpdateShotData();
                gun->StartRoutine(gun->IE_MusculArm());
            }
        });
    }
}

void Controller::OnDisable() {
    if (Managers::EventManager::Instance())
        Managers::EventManager::StopListening<&Controller::OnLevelSetupEnd>(Managers::GameEvents::LevelSetupEnd, this);
    // Without this removal each OnEnable would add one more listener, and a single upgrade would
    // start several arm routines.
    if (IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance()) upgrades->onPropertyUpgraded.Remove(m_UpgradeListener);
    m_UpgradeListener = 0;
}

void Controller::OnLevelSetupEnd(const Managers::EventPayload*) { UpdateShotData(); }

void Controller::Setup() {
    // With evolving off, CheckEvolve returns at once and would not pick a weapon, so the first
    // record is taken here. With it on, the choice is left to Update.
    if (!m_EvolveActive && !m_EvolveDataList.empty()) ChangeWeapon(0);
}

void Controller::Update() {
    CheckEvolve();
    // Set every frame, so a range changed by an upgrade or by Debugger moves the wall without any
    // notification; x and y stay as placed.
    if (engine::Transform* wall = m_RangeWall.Get()) {
        const engine::vec3 p = wall->GetLocalPosition();
        wall->SetLocalPosition({p.x, p.y, m_ShootData.m_Range});
    }
    if (GameManager::GetParameters().m_IsDebug && engine::Input::GetKeyDown(engine::Key::D)) m_ShootData.m_FireRate += 0.25f;
}

// The container's own active flag decides what counts as shown. Show and Hide do not set that flag
// themselves; they set the shooting flags and play their feedbacks, and return early if the gun is
// already in the wanted state.
bool Controller::IsShown() const {
    const engine::Transform* container = m_Container.Get();
    return container && container->GetGameObject().IsActiveSelf();
}

void Controller::Show() {
    if (!m_Container || IsShown()) return;
    m_Hidden = false;
    m_AllowShoot = true;
    if (engine::FeedbackPlayer* fb = m_ShowFeedbacks.Get()) fb->Play();
}

void Controller::Hide() {
    if (!IsShown()) return;
    m_Hidden = true;
    m_AllowShoot = false;
    if (engine::FeedbackPlayer* fb = m_HideFeedbacks.Get()) fb->Play();
}

void Controller::ResumeShooting() {
    // A weapon change ends with this call. If Hide ran during its wait, m_Hidden keeps fire off
    // until Show clears it.
    if (!m_Hidden) m_AllowShoot = true;
}

// An index outside the list gives null, which IE_ChangeWeapon takes as no change. The pointer
// leads into m_EvolveDataList, so it must not be kept across a change of that list's size.
const Controller::EvolveData* Controller::Entry(int index) const {
    return index >= 0 && index < static_cast<int>(m_EvolveDataList.size()) ? &m_EvolveDataList[static_cast<std::size_t>(index)] : nullptr;
}

BaseShooter* Controller::GetCurrentShooter() const {
    const EvolveData* e = GetCurrentEvolveData();
    return e ? e->m_Shooter.Get() : nullptr;
}

BaseShooter* Controller::GetNextShooter() const {
    const EvolveData* e = GetNextEvolveData();
    return e ? e->m_Shooter.Get() : nullptr;
}

void Controller::Shoot() {
    // Animation triggers can still arrive outside play, while the gun is hidden or during a weapon
    // change; they are dropped here.
    if (!IsPlaying() || !m_AllowShoot) return;
    BaseShooter* shooter = GetCurrentShooter();
    if (!shooter) return;
    shooter->Shoot(m_ShootData);
    // Played where the weapon is (its object stands at the muzzle), so a flash it spawns there
    // fits every weapon.
    if (engine::FeedbackPlayer* fb = m_ShootFeedbacks.Get()) fb->Play(shooter->GetTransform().GetPosition());
}

void Controller::UpdateShotData() {
    // The two arrays pair up by position, so their order must match. A missing upgrade or row
    // leaves its field as it was. Spread is not in the list and keeps its value, while debug
    // changes to the other four are overwritten wherever a row exists.
    float* fields[] = {&m_ShootData.m_Damage, &m_ShootData.m_FireRate, &m_ShootData.m_Range, &m_ShootData.m_Muscle};
    const char* ids[] = {"Damage", "FireRate", "Range", "Muscle"};
    for (int i = 0; i < 4; ++i)
        if (const IncrementalIdle::IncrementalProperty* p = Upgrade(ids[i]))
            if (const IncrementalIdle::IncrementalValue* row = p->GetCurrentValue()) *fields[i] = row->m_Value;
}

void Controller::CheckEvolve() {
    if (!m_EvolveActive) return;
    int chosen = -1;
    // The last record whose threshold is reached wins, not the one with the highest threshold, so
    // the list has to be in ascending order. With thresholds 0, 50 and 120, a muscle of 80 chooses
    // record 1.
    for (int i = 0; i < static_cast<int>(m_EvolveDataList.size()); ++i)
        if (m_EvolveDataList[static_cast<std::size_t>(i)].m_TriggerMuscleValue <= m_ShootData.m_Muscle) chosen = i;
    // When no threshold is reached, chosen stays -1 and the present weapon is kept.
    if (chosen >= 0 && chosen != m_CurrentEvolveData) ChangeWeapon(chosen);
}

void Controller::ChangeWeapon(int entry) {
    // The chosen record counts from now, so the next frame's CheckEvolve does not start it again.
    m_CurrentEvolveData = entry;
    StartRoutine(IE_ChangeWeapon(entry));
}

engine::Routine Controller::IE_ChangeWeapon(int entry) {
    const EvolveData* chosen = Entry(entry);
    if (!chosen) co_return;
    BaseShooter* shooter = chosen->m_Shooter.Get();
    // Set after the entry check, so a bad entry leaves firing as it was.
    m_AllowShoot = false;
    const int count = static_cast<int>(m_EvolveDataList.size());
    currentShooterIndex = entry;
    // Several records may share one weapon, and currentShooterIndex takes the first of them. If
    // records 0 and 1 hold the same weapon, entry 1 gives index 0, while m_CurrentEvolveData stays
    // 1 so that CheckEvolve sees its choice as already made.
    for (int i = 0; i < count; ++i)
        if (m_EvolveDataList[static_cast<std::size_t>(i)].m_Shooter.Get() == shooter) {
            currentShooterIndex = i;
            break;
        }
    nextShooterIndex = std::clamp(currentShooterIndex + 1, 0, count - 1);  // the last weapon is its own next one
    m_CurrentEvolveData = entry;
    m_NextEvolveData = nextShooterIndex;
    // Changes while the level is set up are silent.
    if (IsPlaying() || IsGameState(GameManager::State::WaitingTapToPlay))
        if (engine::FeedbackPlayer* fb = m_ChangeWeaponFeedbacks.Get()) fb->Play();
    if (engine::Transform* container = m_WeaponContainer.Get()) {
        // Collected first and switched off afterwards, so the hierarchy does not change while it
        // is being searched.
        std::vector<BaseShooter*> active;
        container->GetGameObject().GetComponentsInChildren(active, false);
        for (BaseShooter* s : active) s->GetGameObject().SetActive(false);
    }
    // Has to follow the loop above, which also switches off the chosen weapon if it was already
    // active.
    if (shooter) shooter->GetGameObject().SetActive(true);
    if (Managers::EventManager::Instance()) {
        Managers::EventPayload payload;
        // The shooter is null when the chosen record has no weapon, so listeners must allow for
        // that.
        payload.Set(Managers::GameEvents::Keys::_shooter, shooter);
        Managers::EventManager::TriggerEvent(Managers::GameEvents::OnChangeWeapon, payload);
    }
    StartRoutine(IE_MusculArm());
    // The arm routine runs alongside and takes 0.5 s, so fire comes back shortly before the arm
    // has its final shape.
    co_await engine::Wait::Seconds(0.4);
    ResumeShooting();
}

// Gives the muscle as a percentage of the way from the first row to the reference row. In a table
// of 100 rows the reference is index 30: with 10 in the first row and 60 there, a muscle of 35
// gives 25 / 50 * 100 = 50.
float Controller::MuscleWeight(float muscle, const std::vector<IncrementalIdle::IncrementalValue>& table) {
    if (table.empty()) return 0;
    const float first = table.front().m_Value;
    // The reference row: 70 before the end; a shorter table has none, so its first row is used.
    const int reference = std::max(0, static_cast<int>(table.size()) - 70);
    // With 70 rows or fewer the reference is the first row itself, so the span is 0 and the result
    // is 100.
    const float span = table[static_cast<std::size_t>(reference)].m_Value - first;
    if (span == 0) return 100;  // nothing to grow through: full bulk
    return std::min(100.f, (muscle - first) / span * 100.f);
}

engine::Routine Controller::IE_MusculArm() {
    const EvolveData* current = GetCurrentEvolveData();
    BaseShooter* shooter = current ? current->m_Shooter.Get() : nullptr;
    if (!shooter) co_return;
    // Handled before the arm checks, so the band appears even on a weapon that has no arm
    // renderer.
    if (const Data::Local::PlayerData* player = Data::Local::PlayerData::Instance(); player && player->m_Data.m_CompletedLevelCount > 0)
        if (engine::GameObject* band = shooter->m_Bileklik.Get()) band->SetActive(true);
    const IncrementalIdle::IncrementalProperty* muscle = Upgrade("Muscle");
    // Held as a Ref because the routine pauses between frames and the renderer may be destroyed
    // meanwhile; it is tested again after each pause.
    engine::Ref<engine::SkinnedMeshRenderer> arm = shooter->m_MusculArm;
    if (!muscle || !arm) co_return;
    const float target = MuscleWeight(m_ShootData.m_Muscle, muscle->m_Values);
    // Starting from the present weight lets a new upgrade carry on from the arm's current shape
    // instead of jumping.
    const float start = arm->GetBlendShapeWeight(0);
    const float duration = 0.5f;
    for (float timer = 0; timer < duration; timer += engine::Time::DeltaTime()) {
        if (!arm) co_return;
        // A linear blend: going from 20 to 60, after 0.25 s the weight is 20 + 0.5 * 40 = 40.
        arm->SetBlendShapeWeight(0, start + std::clamp(timer / duration, 0.f, 1.f) * (target - start));
        co_await engine::Wait::NextFrame();
    }
    if (!arm) co_return;
    // The normal scale follows the bulk: a weight of 50 gives 1 and 100 gives 2.
    if (engine::Material* own = arm->GetMaterial()) own->SetFloat("_SnowNormalScale", target / 50.f);
    // The loop stops once the timer reaches the duration, without applying that last step, so the
    // exact target is set here.
    arm->SetBlendShapeWeight(0, target);
}

// --- animation trigger ---------------------------------------------------------------------------

void AnimTrigger::Start() {
    runnerShooterController = GetComponentInParent<RunnerShooterController>(true);
    stickmanController = GetComponentInParent<StickmanController>(true);
    // A soldier of the army stands below the runner's body, which carries the gun: its attack
    // frames are its own and never fire the gun. Only the nearer of the two is kept.
    const RunnerShooterController* gun = runnerShooterController.Get();
    const StickmanController* stickman = stickmanController.Get();
    // Both were found by walking up from the same object, so one must stand above the other and a
    // single test settles which is nearer.
    if (gun && stickman) {
        if (stickman->GetTransform().IsChildOf(gun->GetTransform())) runnerShooterController = nullptr;
        else stickmanController = nullptr;
    }
}

void AnimTrigger::Shoot() {
    if (RunnerShooterController* gun = runnerShooterController.Get()) gun->Shoot();
    StickmanController* stickman = stickmanController.Get();
    if (!stickman) return;
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    // A missing runner or missing stickman data skips the shake but not the attack below.
    if (const StickmanData* data = stickman->m_CurrentStickmanData.Get(); runner && data)
        runner->ScreenShake(data->m_ShakeIntensity, data->m_ShakeDuration);
    stickman->Attack();
}

// --- testers' buttons ------------------------------------------------------------------------------

Controller::ShootData* Debugger::Data() {
    // Looked up anew at each press, so the buttons act on the runner the level holds now; a null
    // at any link makes the press do nothing. The pointer leads to the gun's live shot data, so a
    // change counts from the next shot.
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    Controller* gun = runner ? runner->m_RunnerShooterController.Get() : nullptr;
    return gun ? &gun->m_ShootData : nullptr;
}

void Debugger::Update() {
    if (engine::GameObject* container = m_Container.Get()) {
        const bool on = GameManager::GetParameters().m_IsDebug;
        // Compared first, so SetActive is called on a change of the debug setting and not every
        // frame.
        if (container->IsActiveSelf() != on) container->SetActive(on);
    }
}

void Debugger::IncreaseDamage(float v) {
    if (auto* d = Data()) d->IncreaseDamage(v);
}
void Debugger::DecreaseDamage(float v) {
    if (auto* d = Data()) d->DecreaseDamage(v);
}
void Debugger::IncreaseFireRate(float v) {
    if (auto* d = Data()) d->IncreaseFireRate(v);
}
// Goes through ShootData, so the floor of 0.1 holds for the button too.
void Debugger::DecreaseFireRate(float v) {
    if (auto* d = Data()) d->DecreaseFireRate(v);
}
void Debugger::IncreaseRange(float v) {
    if (auto* d = Data()) d->IncreaseRange(v);
}
void Debugger::DecreaseRange(float v) {
    if (auto* d = Data()) d->DecreaseRange(v);
}
// UpdateShotData does not write the spread, so a step made here outlasts the next upgrade, unlike
// one made to damage, fire rate or range when their upgrades have a current row.
void Debugger::IncreaseSpread(int v) {
    if (auto* d = Data()) d->IncreaseSpread(v);
}
void Debugger::DecreaseSpread(int v) {
    if (auto* d = Data()) d->DecreaseSpread(v);
}

}  // namespace Vorlek::Game
