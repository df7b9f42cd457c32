/*
 * Runs one game world from construction to teardown: it makes itself current, steps time, calls
 * behaviour hooks and systems in a fixed order, and owns the objects. Enabling a behaviour puts it
 * in the hook lists its class asks for and in the queue of pending Starts; RunFrame drains that
 * queue before dispatching Update. Destruction works in two stages: hooks run and handles go empty
 * first, while the storage waits in m_Graveyard until the frame ends. Lists that hooks may change
 * while being walked are handled by swapping, snapshots, fixed counts or null holes, and that
 * pattern has to survive edits here.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/ContentLayer.h"
#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeHook.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// One slot number indexes both tables below, m_Hooks and Behaviour::m_ListIndex, so their orders
// must agree. DispatchHook treats whatever is not kUpdate or kFixedUpdate as LateUpdate.
constexpr int kUpdate = 0, kFixedUpdate = 1, kLateUpdate = 2;
constexpr const char* kHookNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
constexpr std::uint32_t kHookMasks[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
}  // namespace

void ReportHookException(const Component& component, const char* hook, const char* what) {
    Log::Exception(what, "at " + std::string(component.GetClass().name) + "." + hook + " on " + component.DebugPath());
}

void World::ReportNoCurrentWorld() {
    ReportFatalCheckFailure(__FILE__, __LINE__, "World::HasCurrent()", "World::Current() with no current world");
}

World::World(const WorldOptions& options) {
    // Current before anything else is built, so code called from this constructor that asks
    // World::Current() gets this world. The old one is kept for the destructor to restore.
    m_Previous = s_Current;
    s_Current = this;
    m_Time.fixedDeltaTime = options.fixedDeltaTime;
    m_Random.Seed(options.seed);
    // Made before the content layer is handed this world, because GetRoutines dereferences the
    // pointer unchecked. m_Scenes is still null during CreateWorldContent, so GetScenes must not
    // be called from there.
    m_Routines = std::make_unique<RoutineScheduler>();
    m_ProjectSettings = std::make_unique<ProjectSettings>();
    m_ProjectSettings->SetName("ProjectSettings");
    ContentLayer* content = GetContentLayer();
    if (RS_CHECK(content, "no content layer is registered (the program must link engine_serialize)")) {
        content->ReadProjectSettings(*m_ProjectSettings);
        m_Content = content->CreateWorldContent(*this);
    }
    m_ProjectSettings->OnLoaded();
    m_Scenes = std::make_unique<SceneManager>(*this);
}

AssetDatabase& World::GetAssets() {
    // This call does not return (the [[noreturn]] ReportNoCurrentWorld ends with it too), so the
    // dereference below is reached only with content present.
    if (!m_Content) ReportFatalCheckFailure(__FILE__, __LINE__, "m_Content", "this world has no content layer");
    return m_Content->GetAssets();
}

TemplateLibrary& World::GetTemplates() {
    if (!m_Content) ReportFatalCheckFailure(__FILE__, __LINE__, "m_Content", "this world has no content layer");
    return m_Content->GetTemplates();
}

std::size_t detail::NextSystemIndex() {
    // Relaxed order is enough: callers need a distinct number, not ordering with other memory.
    // Numbers follow the first use of each type in the process, so they are not stable from run to
    // run.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Counted apart from the system indices, so that m_Statics does not get empty slots for system
// types.
std::size_t detail::NextStaticsIndex() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Statics<T>() calls this after T's constructor has finished. If A's constructor asks for B, B is
// recorded in m_StaticsMade before A, and teardown therefore drops A first while B still exists.
// On a second making, `made` is released on return and its object deleted.
void* World::AddStatics(std::size_t index, std::shared_ptr<void> made) {
    if (index >= m_Statics.size()) m_Statics.resize(index + 1);
    // A type whose constructor asked for itself made two: the first stays, the second goes.
    if (!RS_CHECK(!m_Statics[index], "a world's statics slot was made twice (its type's constructor asked for itself)"))
        return m_Statics[index].get();
    m_Statics[index] = std::move(made);
    m_StaticsMade.push_back(index);
    return m_Statics[index].get();
}

World::~World() {
    World* previous = m_Previous;
    // Hooks and destructors running below must find this world through Current(), even if another
    // one is current at the moment.
    s_Current = this;
    m_TearingDown = true;
    m_Routines->StopAll();
    m_Scenes->UnloadAllNow();
    while (!m_Objects.empty()) DestroyObjectNow(*m_Objects.back());
    // Stopped a second time because OnDisable and OnDestroy hooks run by the unloading above may
    // have started new routines.
    m_Routines->StopAll();
    m_Graveyard.clear();
    m_PendingStarts.clear();
    // Last made, first gone (taken out first: one going may still ask for another).
    while (!m_StaticsMade.empty()) {
        const std::size_t index = m_StaticsMade.back();
        m_StaticsMade.pop_back();
        // Moved to a local first: the dying object's destructor may call Statics<T>(), which can
        // resize m_Statics. Anything made that way is appended to m_StaticsMade, so this same loop
        // drops it too.
        std::shared_ptr<void> doomed = std::move(m_Statics[index]);
        doomed.reset();
    }
    m_Statics.clear();
    m_Scenes.reset();
    m_Content.reset();
    // Last made, first gone; a system already gone is no longer found by FindSystem.
    while (!m_Systems.empty()) {
        EngineSystem* doomed = m_Systems.back().get();
        // Cleared before the system is destroyed, so FindSystem returns null during its destructor
        // instead of a half-destroyed object.
        std::replace(m_SystemsByIndex.begin(), m_SystemsByIndex.end(), doomed, static_cast<EngineSystem*>(nullptr));
        m_Systems.pop_back();
    }
    // Kept until the systems are gone, since their destructors may still reach GetRoutines.
    m_Routines.reset();
    s_Current = previous;
}

// Keeps m_Systems sorted by order, with equal orders in insertion order: into 0, 10, 10 a new 10
// goes last and a new 5 goes second. The raw pointer in m_SystemsByIndex stays valid when the
// vector shifts, because only the unique_ptrs move.
void World::InsertSystem(std::size_t index, std::unique_ptr<EngineSystem> sys) {
    EngineSystem* raw = sys.get();
    if (index >= m_SystemsByIndex.size()) m_SystemsByIndex.resize(index + 1, nullptr);
    m_SystemsByIndex[index] = raw;
    auto at = std::upper_bound(m_Systems.begin(), m_Systems.end(), raw->GetOrder(),
                               [](int order, const std::unique_ptr<EngineSystem>& s) { return order < s->GetOrder(); });
    m_Systems.insert(at, std::move(sys));
}

// --- frame ------------------------------------------------------------------------------------

// A phase runs over the systems as they were when it began: one created during the phase (a
// first canvas made in a gesture callback) takes part from the next phase on, and none runs twice.
// Systems go away only with the world, so the snapshot never holds a dead one.
void World::TakeSystemSnapshot() {
    m_SystemSnapshot.clear();
    for (auto& s : m_Systems) m_SystemSnapshot.push_back(s.get());
}

// Serves the phases without arguments; FixedStep takes the step length and has its own loop in
// RunFixedStep.
void World::RunSystems(void (EngineSystem::*phase)()) {
    TakeSystemSnapshot();
    for (EngineSystem* sys : m_SystemSnapshot) (sys->*phase)();
}

void World::RunFrame(float unscaledDeltaTime) {
    TimeState& t = m_Time;
    ++t.frameCount;
    // With a maximum of 0.1, a hitch of 0.5 s counts as 0.1 s and a negative delta as 0. At
    // timeScale 0.5 that hitch gives a deltaTime of 0.05. The cap also bounds how many fixed steps
    // one frame has to catch up on, and it makes unscaledTime fall behind the wall clock after a
    // hitch.
    const float capped = std::min(std::max(0.f, unscaledDeltaTime), t.maximumDeltaTime);
    t.unscaledDeltaTime = capped;
    t.deltaTime = capped * t.timeScale;
    // Holds the frame's own delta while RunFixedStep temporarily replaces deltaTime.
    t.frameDeltaTime = t.deltaTime;
    t.time += t.deltaTime;
    t.unscaledTime += capped;

    RunSystems(&EngineSystem::BeginFrame);
    // Before the pending Starts, so that behaviours enabled by a scene operation are started ahead
    // of this frame's hooks.
    m_Scenes->ProcessOperations();
    RunPendingStarts();
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7) RunFixedStep();
    // Again, for behaviours enabled during the fixed steps: DispatchList skips those not started,
    // so without this they would miss this frame's Update.
    RunPendingStarts();
    DispatchHook(kUpdate);
    m_Routines->ResumeFrame();
    DispatchHook(kLateUpdate);
    RunSystems(&EngineSystem::Render);
    m_Routines->ResumeEndOfFrame();
    ProcessDestroyQueue();
    RunSystems(&EngineSystem::EndFrame);
    // Last, when the hooks and system phases of this frame have returned and no longer use the
    // destroyed objects.
    m_Graveyard.clear();
}

// RunFrame repeats this while another whole step fits into scaled time. With a step of 0.02,
// fixedTime 0 and time 0.05, it runs at 0.02 and 0.04 and leaves 0.01 for later frames; a frame
// may also run no step at all. The small tolerance there keeps rounding from postponing a step
// that is just due.
void World::RunFixedStep() {
    TimeState& t = m_Time;
    t.fixedTime += t.fixedDeltaTime;
    ++t.fixedStepCount;
    // Hooks, systems and routines that read deltaTime during the step see the fixed length; the
    // frame's value is put back at the end for Update.
    const float frameDelta = t.deltaTime;
    t.deltaTime = t.fixedDeltaTime;
    t.inFixedStep = true;
    DispatchHook(kFixedUpdate);
    // Taken after the FixedUpdate hooks, so a system created by one of them already takes part in
    // this step.
    TakeSystemSnapshot();
    for (EngineSystem* sys : m_SystemSnapshot) sys->FixedStep(t.fixedDeltaTime);
    m_Routines->ResumeFixedStep();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
}

void World::RunPendingStarts() {
    // The batch keeps its storage from frame to frame (pooled objects start every frame); a Start
    // that runs a frame of its own gets a batch of its own.
    std::vector<Ref<Behaviour>> own;
    std::vector<Ref<Behaviour>>& batch = m_StartBatchInUse ? own : m_StartBatch;
    // Only the outermost call releases the shared batch; a nested call that cleared the flag would
    // let a later one overwrite the batch still being walked.
    const bool outer = !m_StartBatchInUse;
    m_StartBatchInUse = true;
    while (!m_PendingStarts.empty()) {
        batch.clear();
        // New entries from Start hooks land in the emptied m_PendingStarts and are taken by the
        // next turn of the outer loop, within the same call.
        batch.swap(m_PendingStarts);
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared even when the Start is skipped, otherwise EnableBehaviour would never queue
            // this behaviour again.
            b->m_PendingStart = false;
            if (b->m_Started || !b->m_EnableCalled) continue;  // a disabled one starts when next enabled
            // Set before the call, so disabling and re-enabling from inside Start does not queue a
            // second Start.
            b->m_Started = true;
            InvokeHook(*b, "Start", [b] { b->Start(); });
        }
    }
    batch.clear();
    if (outer) m_StartBatchInUse = false;
}

// m_ListIndex holds the behaviour's position in this slot's list, negative when absent; this makes
// a repeated Add harmless and Remove independent of the list's length.
void World::HookList::Add(Behaviour* b, int slot) {
    if (b->m_ListIndex[slot] >= 0) return;
    b->m_ListIndex[slot] = static_cast<std::int32_t>(items.size());
    items.push_back(b);
}

void World::HookList::Remove(Behaviour* b, int slot) {
    const std::int32_t index = b->m_ListIndex[slot];
    if (index < 0) return;
    // Leaves a hole instead of erasing, because DispatchList may be walking this list and the
    // positions of the others must not shift. Compact closes the holes afterwards.
    items[static_cast<std::size_t>(index)] = nullptr;
    b->m_ListIndex[slot] = -1;
    dirty = true;
}

void World::HookList::Compact(int slot) {
    if (!dirty) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // Preserves call order: [A, null, C] becomes [A, C], and C's stored index changes from 2
        // to 1.
        items[out] = items[i];
        items[out]->m_ListIndex[slot] = static_cast<std::int32_t>(out);
        ++out;
    }
    items.resize(out);
    dirty = false;
}

template <class Call>
void World::DispatchList(int slot, Call call) {
    HookList& list = m_Hooks[slot];
    const std::size_t count = list.items.size();  // behaviours enabled meanwhile wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index on every turn: a hook may enable a behaviour and reallocate the vector, or
        // disable a later one and leave null here.
        Behaviour* b = list.items[i];
        if (!b || !b->m_Started) continue;
        InvokeHook(*b, kHookNames[slot], [b, &call] { call(*b); });
    }
    list.Compact(slot);
}

// One loop per hook, so the choice of hook is not made again for every behaviour.
void World::DispatchHook(int slot) {
    switch (slot) {
        case kUpdate: DispatchList(slot, [](Behaviour& b) { b.Update(); }); break;
        case kFixedUpdate: DispatchList(slot, [](Behaviour& b) { b.FixedUpdate(); }); break;
        default: DispatchList(slot, [](Behaviour& b) { b.LateUpdate(); }); break;
    }
}

// --- behaviour state --------------------------------------------------------------------------

void World::AwakeComponent(Component& c) {
    if (c.m_Awoken || c.m_Destroyed) return;
    // Set before the hook, so a nested call cannot run Awake twice.
    c.m_Awoken = true;
    InvokeHook(c, "Awake", [&c] { c.Awake(); });
}

void World::EnableBehaviour(Behaviour& b) {
    if (b.m_EnableCalled || !b.m_Enabled || b.m_Destroyed || !b.m_Awoken) return;
    if (!b.GetGameObject().IsActiveInHierarchy()) return;
    // Set before OnEnable, as are the list entries below. A behaviour that disables itself inside
    // OnEnable is then properly removed and gets its OnDisable.
    b.m_EnableCalled = true;
    const std::uint32_t mask = b.GetClass().hookMask;
    for (int slot = 0; slot < 3; ++slot)
        if (mask & kHookMasks[slot]) m_Hooks[slot].Add(&b, slot);
    // The m_PendingStart test keeps a behaviour that is switched off and on before its Start from
    // being queued twice.
    if (!b.m_Started && !b.m_PendingStart) {
        b.m_PendingStart = true;
        m_PendingStarts.emplace_back(&b);
    }
    InvokeHook(b, "OnEnable", [&b] { b.OnEnable(); });
}

// Does nothing unless OnEnable was called, which keeps the two hooks paired. A queued Start is
// left in place; RunPendingStarts skips it while the behaviour is disabled.
void World::DisableBehaviour(Behaviour& b) {
    if (!b.m_EnableCalled) return;
    b.m_EnableCalled = false;
    for (int slot = 0; slot < 3; ++slot) m_Hooks[slot].Remove(&b, slot);
    InvokeHook(b, "OnDisable", [&b] { b.OnDisable(); });
}

// --- objects ----------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Scene* scene, bool attached) {
    if (!scene) scene = m_Scenes->GetActive();
    if (!scene) scene = m_Scenes->CreateScene("Untitled");
    auto owned = std::make_unique<GameObject>();
    GameObject* go = owned.get();
    go->SetName(std::move(name));
    go->m_Scene = scene;
    // The object's position in m_Objects, which lets ReleaseObjectStorage remove it without a
    // search. It must be updated whenever the entry moves.
    go->m_WorldIndex = m_Objects.size();
    m_Objects.push_back(std::move(owned));
    AwakeComponent(go->GetTransform());
    // A detached object already knows its scene and has an awoken transform, but is not among the
    // scene's roots.
    if (attached) {
        scene->AddRoot(go);
        go->m_Attached = true;
        go->RefreshActiveInHierarchy();
    }
    return go;
}

void World::AttachRoot(GameObject& root, Scene* scene, Transform* parent) {
    // With a parent given, the `scene` argument is not used.
    if (parent) {
        root.GetTransform().SetParent(parent, false);
        return;
    }
    if (!scene) scene = m_Scenes->GetActive();
    if (!scene) scene = m_Scenes->CreateScene("Untitled");
    if (root.m_Attached && !root.GetTransform().GetParent() && root.m_Scene) {
        if (root.m_Scene == scene) return;  // a root of this scene already
        root.m_Scene->RemoveRoot(&root);
    }
    struct Walk {
        static void Run(GameObject& g, Scene* s) {
            g.m_Scene = s;
            for (Transform* c : g.GetTransform().GetChildren()) Run(c->GetGameObject(), s);
        }
    };
    // The whole subtree gets its new scene before RefreshActiveInHierarchy, so hooks run by the
    // activation do not see the old one.
    Walk::Run(root, scene);
    scene->AddRoot(&root);
    root.m_Attached = true;
    root.RefreshActiveInHierarchy();
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (!RS_CHECK(!object->IsA<Transform>(),
                  "a transform cannot be destroyed on its own; destroy its object (" + static_cast<Transform*>(object)->DebugPath() + ")"))
        return;
    // Based on scaled time, so a timeScale of 0 holds the countdown. A zero or negative delay goes
    // to the end of this frame. Queuing an object twice is harmless, as the second Ref is empty by
    // then.
    if (delaySeconds > 0) m_DelayedDestroys.push_back({Ref<Object>(object), m_Time.time + delaySeconds});
    else m_DestroyAtEndOfFrame.emplace_back(object);
}

void World::DestroyNow(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = object->As<GameObject>()) DestroyObjectNow(*go);
    else if (auto* c = object->As<Component>()) DestroyComponentNow(*c);
    else RS_CHECK_FAILED("objects of type " + std::string(object->GetClass().name) + " are not destroyed by game code");
}

void World::DestroyComponentNow(Component& c) {
    if (c.m_Destroyed || !c.IsAlive()) return;
    if (!RS_CHECK(!c.IsA<Transform>(), "a transform cannot be destroyed on its own; destroy its object (" + c.DebugPath() + ")")) return;
    if (auto* b = c.As<Behaviour>()) {
        DisableBehaviour(*b);
        b->StopAllRoutines();
    }
    // Set before OnDestroy, so a hook that destroys its own component again returns at the top.
    c.m_Destroyed = true;
    c.GetGameObject().NoteStructureChange();
    if (c.m_Awoken) InvokeHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
    // After OnDestroy, so handles to the component still resolve while its hook runs.
    c.InvalidateHandles();
    // The component leaves its object's list at the end of the frame (loops over the list may be
    // running right now); until then every lookup skips it.
    m_CompactComponents.emplace_back(&c.GetGameObject());
}

void World::CompactComponents() {
    std::vector<Ref<GameObject>> objects;
    // An object is listed once per destroyed component; the first visit moves them all out and
    // later ones find nothing. If the object itself is gone its Ref is empty, and its components
    // go with its storage.
    objects.swap(m_CompactComponents);
    for (auto& ref : objects) {
        GameObject* go = ref.Get();
        if (!go) continue;
        auto& list = go->m_Components;
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->m_Destroyed) {
                m_Graveyard.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Parents come before their children; DestroyObjectNow runs OnDestroy in this order and releases
// storage in the reverse one.
static void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.GetTransform().GetChildren()) CollectSubtree(c->GetGameObject(), out);
}

void World::DestroyObjectNow(GameObject& go) {
    if (!go.IsAlive() || go.m_Destroying) return;
    // Marked before any hook runs, so a hook that destroys this object again returns at once.
    go.m_Destroying = true;
    go.RefreshActiveInHierarchy();  // OnDisable down the tree; routines end
    std::vector<GameObject*> subtree;
    // Collected after the OnDisable hooks, which may have changed the hierarchy.
    CollectSubtree(go, subtree);
    for (GameObject* g : subtree) g->m_Destroying = true;
    for (GameObject* g : subtree) {
        // Indexed, with the size read again each turn, because an OnDestroy hook may add a
        // component to this object.
        for (std::size_t i = 0; i < g->m_Components.size(); ++i) {
            Component& c = *g->m_Components[i];
            if (c.m_Destroyed) continue;
            if (auto* b = c.As<Behaviour>()) {
                DisableBehaviour(*b);
                b->StopAllRoutines();
            }
            c.m_Destroyed = true;
            if (c.m_Awoken) InvokeHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
        }
    }
    // Leave the hierarchy.
    go.NoteStructureChange();
    // Only the top of the tree is unlinked; descendants stay attached to their destroyed parents.
    Transform& t = go.GetTransform();
    if (Transform* parent = t.m_Parent) {
        auto& siblings = parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.m_Parent = nullptr;
    } else if (go.m_Attached && go.m_Scene) {
        go.m_Scene->RemoveRoot(&go);
    }
    go.m_Attached = false;
    // A separate pass after the OnDestroy hooks of the whole subtree, so those hooks can still
    // reach one another through handles. The pointers in `subtree` stay valid because released
    // storage only moves to m_Graveyard.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        g->GetTransform().StopWatching();  // no system is handed a destroyed transform
        for (auto& c : g->m_Components) c->InvalidateHandles();
        g->InvalidateHandles();
        ReleaseObjectStorage(*g);
    }
}

// Fills the gap with the last entry: removing index 1 of 4 moves entry 3 to index 1 and updates
// its m_WorldIndex. Objects themselves do not move, but m_Objects does not keep creation order.
void World::ReleaseObjectStorage(GameObject& go) {
    const std::size_t index = go.m_WorldIndex;
    if (index >= m_Objects.size() || m_Objects[index].get() != &go) return;
    std::unique_ptr<GameObject> owned = std::move(m_Objects[index]);
    if (index + 1 != m_Objects.size()) {
        m_Objects[index] = std::move(m_Objects.back());
        m_Objects[index]->m_WorldIndex = index;
    }
    m_Objects.pop_back();
    m_Graveyard.push_back(std::move(owned));
}

void World::ProcessDestroyQueue() {
    if (!m_DelayedDestroys.empty()) {
        // The tolerance absorbs rounding: a 2 s delay asked for at time 10 is due at 12, and a
        // frame ending at 11.9999995 still takes it.
        const double now = m_Time.time + 1e-6;
        for (auto it = m_DelayedDestroys.begin(); it != m_DelayedDestroys.end();) {
            if (!it->target) {
                it = m_DelayedDestroys.erase(it);
            } else if (it->time <= now) {
                m_DestroyAtEndOfFrame.push_back(it->target);
                it = m_DelayedDestroys.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroy hooks may ask for more destruction; take it in the same frame.
    for (int round = 0; round < 16 && !m_DestroyAtEndOfFrame.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        // Swapped out so hooks can queue more while this batch is walked; those form the next
        // round. After 16 rounds the rest stays queued for the next frame, which bounds hooks that
        // keep asking for more.
        batch.swap(m_DestroyAtEndOfFrame);
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(o);
    }
    CompactComponents();
}

// --- queries ----------------------------------------------------------------------------------

// The walk is a template so that the searches below pay no call through std::function per object.
template <class Fn>
static void VisitObject(GameObject& go, bool includeInactive, Fn& fn) {
    // An inactive object hides its whole subtree, which is right because nothing below it can be
    // active in the hierarchy.
    if (!includeInactive && !go.IsActiveInHierarchy()) return;
    fn(go);
    const auto& children = go.GetTransform().GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) VisitObject(children[i]->GetGameObject(), includeInactive, fn);
}

template <class Fn>
static void VisitLoaded(const SceneManager& scenes, bool includeInactive, Fn&& fn) {
    for (auto& scene : scenes.GetLoaded()) {
        // A copy, so the callback may add or remove roots without disturbing the loop.
        const auto roots = scene->GetRootObjects();
        for (GameObject* root : roots)
            if (root->IsAlive()) VisitObject(*root, includeInactive, fn);
    }
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    VisitLoaded(*m_Scenes, includeInactive, fn);
}

// Appends to `out` without clearing it, so results of several calls can be gathered.
void World::FindComponents(const ClassInfo& cls, bool includeInactive, std::vector<Component*>& out) const {
    VisitLoaded(*m_Scenes, includeInactive, [&](GameObject& go) {
        for (auto& c : go.GetComponents())
            if (GameObject::IsLiveComponentOf(c.get(), cls)) out.push_back(c.get());
    });
}

Component* World::FindComponent(const ClassInfo& cls, bool includeInactive) const {
    std::vector<Component*> found;
    FindComponents(cls, includeInactive, found);
    return found.empty() ? nullptr : found.front();
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitLoaded(*m_Scenes, false, [&](GameObject& go) {
        // The walk cannot stop early; the test on `found` keeps the first match and spares the
        // remaining objects the tag comparison.
        if (!found && go.CompareTag(tag)) found = &go;
    });
    return found;
}

void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    VisitLoaded(*m_Scenes, false, [&](GameObject& go) {
        if (go.CompareTag(tag)) out.push_back(&go);
    });
}

// Gathers handles before any hook is called, so the broadcasts do not walk the hierarchy while
// hooks change it; a behaviour destroyed on the way reads as null.
static void CollectActiveBehaviours(const World& world, std::vector<Ref<Behaviour>>& out) {
    world.ForEachObject(
        [&](GameObject& go) {
            for (auto& c : go.GetComponents())
                if (auto* b = c->As<Behaviour>(); b && b->IsActiveAndEnabled()) out.emplace_back(b);
        },
        false);
}

void World::BroadcastQuit() {
    std::vector<Ref<Behaviour>> all;
    CollectActiveBehaviours(*this, all);
    // Checks only that the behaviour still exists: one disabled by an earlier quit hook is still
    // told.
    for (auto& ref : all)
        if (Behaviour* b = ref.Get()) InvokeHook(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
}

void World::BroadcastLowMemory() {
    std::vector<Ref<Behaviour>> all;
    CollectActiveBehaviours(*this, all);
    // Unlike the quit broadcast, this tests the state again, so a behaviour disabled by an earlier
    // hook of the same broadcast is passed over. The focus and pause broadcasts do the same.
    for (auto& ref : all)
        if (Behaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) InvokeHook(*b, "OnLowMemory", [b] { b->OnLowMemory(); });
}

void World::BroadcastFocus(bool hasFocus) {
    std::vector<Ref<Behaviour>> all;
    CollectActiveBehaviours(*this, all);
    for (auto& ref : all)
        if (Behaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) InvokeHook(*b, "OnApplicationFocus", [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
}

void World::BroadcastPause(bool paused) {
    std::vector<Ref<Behaviour>> all;
    CollectActiveBehaviours(*this, all);
    for (auto& ref : all)
        if (Behaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) InvokeHook(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

}  // namespace engine
