#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <new>
#include <utility>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// --- coroutine plumbing -----------------------------------------------------------------------

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (!p.task || p.task->failed || !p.continuation) return;  // an exception ends the whole chain
    p.task->leaf = p.continuation;  // the parent goes on in RoutineScheduler::Resume's loop
    p.task->resumeLeaf = true;
}

namespace {

/// Routine frames that ended, kept for the next of their size class (multiples of 64 bytes up
/// to 4 KiB; larger ones come from the heap every time). A freed frame holds the link to the
/// next, so keeping one allocates nothing. What a thread keeps goes when it ends.
class RoutineFrames {
public:
    static constexpr std::size_t kStep = 64, kClasses = 64;
    ~RoutineFrames() {
        m_Closed = true;  // a frame that ends later (a world kept in a static) goes straight back
        for (Block*& head : m_Free)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses || m_Closed) return ::operator new(c * kStep);
        if (Block* b = m_Free[c]) {
            m_Free[c] = b->next;
            return b;
        }
        return ::operator new(c * kStep);
    }
    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses || m_Closed) {
            ::operator delete(frame);
            return;
        }
        auto* b = static_cast<Block*>(frame);
        b->next = m_Free[c];
        m_Free[c] = b;
    }

private:
    struct Block {
        Block* next;
    };
    Block* m_Free[kClasses] = {};
    bool m_Closed = false;
};

RoutineFrames& Frames() {
    thread_local RoutineFrames frames;
    return frames;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Frames().Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Frames().Give(frame, size); }

void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where;
    if (Behaviour* host = task ? task->host.Get() : nullptr) where = "in a routine of " + std::string(host->GetClass().name) + " on " + host->DebugPath();
    Log::Exception(what, where);
    if (task) task->failed = true;
}

void Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& childPromise = child.GetHandle().promise();
    childPromise.task = parent.promise().task;
    childPromise.continuation = parent;
    if (!childPromise.task) {
        Log::Error("a routine awaited another without being started through StartRoutine; it will never resume");
        return;
    }
    childPromise.task->leaf = child.GetHandle();  // the child runs now, in RoutineScheduler::Resume's loop
    childPromise.task->resumeLeaf = true;
}

void Wait::Awaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* task = h.promise().task;
    if (!RS_CHECK(task, "a routine waited without being started through StartRoutine; it will never resume")) return;
    task->leaf = h;
    task->wait = kind;
    TimeState& t = World::Current().GetTime();
    task->waitFrame = t.frameCount;
    if (kind == WaitKind::Seconds) task->until = t.time + seconds;
    if (kind == WaitKind::SecondsRealtime) task->until = t.unscaledTime + seconds;
}

bool RoutineHandle::IsRunning() const {
    World* world = World::TryCurrent();
    return m_Id != 0 && world && world->GetRoutines().IsRunning(m_Id);
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !RoutineHandle(target).IsRunning(); }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->leaf = h;
    task->wait = WaitKind::Routine;
    task->waitTarget = target;
}

// --- scheduler ----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine.IsValid() || routine.IsDone()) return {};
    if (!host.GetGameObject().IsActiveInHierarchy()) {
        Log::Error("routine could not start because " + host.DebugPath() + " is inactive");
        return {};
    }
    const std::uint64_t id = m_NextId++;
    // A finished routine's entry (its task and map node) when there is one: nothing allocated.
    RoutineTask* made = nullptr;
    if (!m_SpareTasks.empty()) {
        TaskNode node = std::move(m_SpareTasks.back());
        m_SpareTasks.pop_back();
        node.key() = id;
        made = node.mapped().get();
        m_Tasks.insert(std::move(node));
    } else {
        auto owned = std::make_unique<RoutineTask>();
        made = owned.get();
        m_Tasks.emplace(id, std::move(owned));
    }
    RoutineTask& task = *made;
    task.id = id;
    task.root = std::move(routine);
    task.leaf = task.root.GetHandle();
    task.root.GetHandle().promise().task = &task;
    task.host = &host;
    task.hostPtr = &host;
    ++host.m_RoutineCount;
    Resume(task);  // synchronously up to the first wait
    return RoutineHandle(id);
}

void RoutineScheduler::Resume(RoutineTask& task) {
    task.running = true;
    do {
        task.wait = WaitKind::None;
        task.resumeLeaf = false;
        std::coroutine_handle<> leaf = task.leaf;
        leaf.resume();
    } while (task.resumeLeaf && !task.stopped && !task.failed);
    task.running = false;
    if (task.stopped || task.failed || task.root.IsDone()) {
        Finish(task.id);
        return;
    }
    Park(task);
}

void RoutineScheduler::Park(RoutineTask& task) {
    switch (task.wait) {
        case WaitKind::NextFrame:
        case WaitKind::Seconds:
        case WaitKind::SecondsRealtime: m_FrameQueue.push_back({task.id, &task}); break;
        case WaitKind::EndOfFrame: m_EndQueue.push_back({task.id, &task}); break;
        case WaitKind::FixedStep: m_FixedQueue.push_back({task.id, &task}); break;
        case WaitKind::Routine:
            if (RoutineTask* target = Find(task.waitTarget)) target->waiters.push_back(task.id);
            else m_Ready.push_back(task.id);
            DrainReady();
            break;
        case WaitKind::None:
            // Suspended on something that is not an engine wait: nothing will resume it.
            Log::Error("a routine suspended on an unknown awaitable and was stopped");
            Finish(task.id);
            break;
    }
}

void RoutineScheduler::Finish(std::uint64_t id) {
    auto it = m_Tasks.find(id);
    if (it == m_Tasks.end()) return;
    TaskNode node = m_Tasks.extract(it);
    RoutineTask& task = *node.mapped();
    if (Behaviour* host = task.host.Get()) --host->m_RoutineCount;
    std::vector<std::uint64_t> waiters = std::move(task.waiters);
    task.root.Reset();  // frees the coroutine frames of the whole nesting chain
    task = RoutineTask();
    // Kept however many there are (as many as ever ran at once): a queue may still point at it.
    m_SpareTasks.push_back(std::move(node));
    for (std::uint64_t w : waiters) {
        RoutineTask* waiter = Find(w);
        if (waiter && waiter->wait == WaitKind::Routine && waiter->waitTarget == id) m_Ready.push_back(w);
    }
    DrainReady();
}

void RoutineScheduler::DrainReady() {
    if (m_Draining) return;
    m_Draining = true;
    while (!m_Ready.empty()) {
        const std::uint64_t id = m_Ready.front();
        m_Ready.erase(m_Ready.begin());
        if (RoutineTask* t = Find(id); t && !t->running) Resume(*t);
    }
    m_Draining = false;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    RoutineTask* task = Find(id);
    if (!task) return;
    if (task->running) {
        task->stopped = true;  // ends when it next suspends; its frame is on the stack right now
        return;
    }
    Finish(id);
}

void RoutineScheduler::StopAllFor(const Behaviour& host) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, task] : m_Tasks)
        if (task->hostPtr == &host) ids.push_back(id);
    for (std::uint64_t id : ids) Stop(id);
}

void RoutineScheduler::StopAll() {
    std::vector<std::uint64_t> ids;
    for (auto& [id, task] : m_Tasks) ids.push_back(id);
    for (std::uint64_t id : ids) {
        RoutineTask* t = Find(id);
        if (!t) continue;
        t->waiters.clear();  // nobody resumes during teardown
        if (t->running) t->stopped = true;
        else Finish(id);
    }
    m_FrameQueue.clear();
    m_EndQueue.clear();
    m_FixedQueue.clear();
    m_Ready.clear();
}

bool RoutineScheduler::FrameWaitIsOver(const RoutineTask& t) const {
    const TimeState& time = World::Current().GetTime();
    if (time.frameCount <= t.waitFrame) return false;
    constexpr double kEpsilon = 1e-6;  // frame times summed in binary floating point
    switch (t.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return time.time + kEpsilon >= t.until;
        case WaitKind::SecondsRealtime: return time.unscaledTime + kEpsilon >= t.until;
        default: return false;
    }
}

// The lists a resume pass works from keep their storage from frame to frame (a steady game
// allocates nothing here): each pass swaps a queue with a cleared scratch list.
void RoutineScheduler::ResumeFrame() {
    std::vector<Parked>& snapshot = m_FrameSnapshot;
    snapshot.clear();
    snapshot.swap(m_FrameQueue);
    std::vector<Parked>& keep = m_FrameKeep;
    keep.clear();
    for (const Parked& parked : snapshot) {
        RoutineTask* t = parked.Live();
        if (!t || t->running) continue;
        const bool frameWait = t->wait == WaitKind::NextFrame || t->wait == WaitKind::Seconds || t->wait == WaitKind::SecondsRealtime;
        if (!frameWait) continue;
        if (FrameWaitIsOver(*t)) Resume(*t);
        else keep.push_back(parked);
    }
    keep.insert(keep.end(), m_FrameQueue.begin(), m_FrameQueue.end());
    m_FrameQueue.swap(keep);
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Parked>& snapshot = m_EndSnapshot;
    snapshot.clear();
    snapshot.swap(m_EndQueue);
    for (const Parked& parked : snapshot)
        if (RoutineTask* t = parked.Live(); t && !t->running && t->wait == WaitKind::EndOfFrame) Resume(*t);
}

void RoutineScheduler::ResumeFixedStep() {
    std::vector<Parked>& snapshot = m_FixedSnapshot;
    snapshot.clear();
    snapshot.swap(m_FixedQueue);
    for (const Parked& parked : snapshot)
        if (RoutineTask* t = parked.Live(); t && !t->running && t->wait == WaitKind::FixedStep) Resume(*t);
}

}  // namespace engine
