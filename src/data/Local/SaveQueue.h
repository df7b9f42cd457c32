#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/Local/SaveFile.h"

namespace Vorlek::Data::Local {

/// Runs save-file writes (with their fsyncs) on one worker thread, so that a save never makes a
/// frame wait for the disk. The caller serialises the record on the main thread and hands over
/// the text. Writes never overlap and run in request order; a request made while a write runs
/// waits in a single "next" slot, where a newer request replaces it (only the newest record
/// matters), so the last request always lands. The worker touches files only; what it has to
/// say comes back as reports for the main thread to log.
class SaveQueue {
public:
    struct Report {
        std::string path;
        SaveFile::WriteResult result;
    };

    SaveQueue() = default;
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;
    /// Finishes the write under way and the one waiting, then stops the worker.
    ~SaveQueue();

    /// Queues the write of `text` to the save file at `path`; returns at once. The worker starts
    /// with the first request; where no thread can be started the write runs here instead.
    void Request(std::string path, std::string text);
    /// Blocks until nothing waits and nothing is being written.
    void Flush();
    /// The reports of the writes finished since the last call, oldest first.
    std::vector<Report> TakeReports();

private:
    struct Job {
        std::string path;
        std::string text;
    };
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;  // a job waits, or the queue stops
    std::condition_variable m_Idle;  // a write has finished
    std::optional<Job> m_Next;
    bool m_Writing = false;
    bool m_Stopping = false;
    bool m_Inline = false;  // no thread could be started: writes run in Request itself
    std::vector<Report> m_Reports;
    std::thread m_Worker;
};

}  // namespace Vorlek::Data::Local
