#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

/// One started routine: its root coroutine, the innermost suspended coroutine of its nesting
/// chain, what it waits for and who hosts it.
struct RoutineTask {
    std::uint64_t id = 0;
    Routine root;
    std::coroutine_handle<> leaf;
    Ref<Behaviour> host;
    const Behaviour* hostPtr = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t waitFrame = 0;
    std::uint64_t waitTarget = 0;
    std::vector<std::uint64_t> waiters;
    bool running = false;
    bool resumeLeaf = false;  // the leaf changed hands inside the chain and runs on at once
    bool stopped = false;
    bool failed = false;
};

/// Runs the routines of one world at their points of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(std::uint64_t id);
    void StopAllFor(const Behaviour& host);
    void StopAll();
    bool IsRunning(std::uint64_t id) const { return m_Tasks.count(id) != 0; }
    std::size_t GetCount() const { return m_Tasks.size(); }

    /// After each physics step's callbacks.
    void ResumeFixedStep();
    /// After the Update hooks: next-frame and timed waits.
    void ResumeFrame();
    /// After rendering.
    void ResumeEndOfFrame();

private:
    void Resume(RoutineTask& task);
    void Park(RoutineTask& task);
    void Finish(std::uint64_t id);
    void DrainReady();
    bool FrameWaitIsOver(const RoutineTask& task) const;
    RoutineTask* Find(std::uint64_t id) {
        auto it = m_Tasks.find(id);
        return it == m_Tasks.end() ? nullptr : it->second.get();
    }

    using Tasks = std::unordered_map<std::uint64_t, std::unique_ptr<RoutineTask>>;
    using TaskNode = Tasks::node_type;
    /// A parked routine: its id and its task, so a resume pass needs no lookup by id. The task
    /// outlives the entry (finished tasks are kept for reuse, never freed before the scheduler),
    /// and it still belongs to the routine while the ids match (a finished one is reset to id 0 and a
    /// reused one carries a new id).
    struct Parked {
        std::uint64_t id;
        RoutineTask* task;
        RoutineTask* Live() const { return task->id == id ? task : nullptr; }
    };

    Tasks m_Tasks;
    std::vector<TaskNode> m_SpareTasks;  // entries of finished routines, reset, for the next to start
    std::vector<Parked> m_FrameQueue, m_EndQueue, m_FixedQueue;
    std::vector<std::uint64_t> m_Ready;
    std::vector<Parked> m_FrameSnapshot, m_FrameKeep, m_EndSnapshot, m_FixedSnapshot;  // scratch of the resume passes
    std::uint64_t m_NextId = 1;
    bool m_Draining = false;
};

}  // namespace engine
