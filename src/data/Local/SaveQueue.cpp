#include "data/Local/SaveQueue.h"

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
    {
        std::lock_guard lock(m_Mutex);
        m_Next = Job{std::move(path), std::move(text)};
        if (!m_Worker.joinable()) m_Worker = std::thread(&SaveQueue::Run, this);
    }
    m_Wake.notify_one();
}

void SaveQueue::Flush() {
    std::unique_lock lock(m_Mutex);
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
