/*
 * Hands save texts from the calling thread to one worker through a single slot guarded by a mutex.
 * Request fills the slot, Run empties it and writes with the lock released, and the outcome waits
 * in m_Reports until TakeReports. Flush and the destructor wait for pending work.
 */
#include "data/Local/SaveQueue.h"

#include <system_error>

namespace Vorlek::Data::Local {

SaveQueue::~SaveQueue() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    if (m_Worker.joinable()) m_Worker.join();
}

void SaveQueue::Request(std::string path, std::string text) {
    std::unique_lock lock(m_Mutex);
    if (!m_Worker.joinable() && !m_Inline) {
        try {
            // The new thread cannot look at the slot until Request releases the lock.
            m_Worker = std::thread(&SaveQueue::Run, this);
        } catch (const std::system_error&) {
            m_Inline = true;  // a platform without threads (a browser build without them)
        }
    }
    if (m_Inline) {
        // The caller waits for the disk, but nothing is lost.
        lock.unlock();
        SaveFile::WriteResult result = SaveFile(path).Write(text);
        lock.lock();
        m_Reports.push_back({std::move(path), std::move(result)});
        return;
    }
    m_Next = Job{std::move(path), std::move(text)};
    lock.unlock();
    m_Wake.notify_one();
}

void SaveQueue::Flush() {
    std::unique_lock lock(m_Mutex);
    // m_Writing is needed too, since Run empties the slot before the write starts.
    m_Idle.wait(lock, [this] { return !m_Next && !m_Writing; });
}

std::vector<SaveQueue::Report> SaveQueue::TakeReports() {
    std::lock_guard lock(m_Mutex);
    return std::exchange(m_Reports, {});
}

void SaveQueue::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Next || m_Stopping; });
        // Testing the job rather than m_Stopping lets a waiting save be written before the worker
        // ends.
        if (!m_Next) return;  // stopping, and nothing is left to write
        Job job = std::move(*m_Next);
        m_Next.reset();
        m_Writing = true;
        lock.unlock();
        SaveFile::WriteResult result = SaveFile(job.path).Write(job.text);
        lock.lock();
        m_Writing = false;
        m_Reports.push_back({std::move(job.path), std::move(result)});
        m_Idle.notify_all();
    }
}

}  // namespace Vorlek::Data::Local
