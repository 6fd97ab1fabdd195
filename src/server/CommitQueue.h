#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/DatabaseLocation.h"
#include "server/ServiceAnswer.h"

// The writers of the service: a few threads, each with its own database connection, that
// take the writes of requests from one queue and commit them in groups. Writes that wait
// together go into one transaction; each request's answer is handed on only after the commit
// that holds its write, so no answer comes before its data is as durable as the engine's
// setting makes it. When the commit fails, every request of the group is answered errtype 9;
// when one write fails, the group is rolled back and its writes are tried again one by one,
// so that only the failing request is refused.
//
// SQLite has one writer (a second connection would only wait for the file's write lock);
// PostgreSQL as many as asked.
class CommitQueue {
public:
    // Called on a writer thread with the request's answer, once it is final.
    using Done = std::function<void(ServiceAnswer answer)>;

    // The most writes in one transaction.
    static constexpr std::size_t kMaxGroup = 256;

    CommitQueue() = default;
    // Finishes the writes already queued, then stops the writers.
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Opens the writers' connections one after the other (the first one makes or updates the
    // schema) and starts them. writers is the number for PostgreSQL (at least 1); groupWait
    // is how long a writer may wait for more writes to join a group before committing it
    // (0: commit what is there). False with the reason in *error, and *refused as
    // BackupStore::open() sets it, when a connection could not be opened.
    bool start(const DatabaseLocation& location, const BackupStore::Options& options, int writers,
               std::chrono::microseconds groupWait, QString* error, bool* refused);

    // Queues the write of a prepared request; done is called on a writer thread once it is
    // committed (or failed).
    void submit(BackupService::Prepared prepared, Done done);

    // Waits until every write queued so far has been answered.
    void waitIdle();

    // The number of writer threads.
    int writers() const { return int(threads_.size()); }

private:
    struct Job {
        BackupService::Prepared prepared;
        Done done;
    };

    void run(BackupStore& store);
    std::vector<Job> takeGroup();
    static std::vector<ServiceAnswer> commitGroup(BackupStore& store, std::vector<Job>& group);
    static bool tryGroup(BackupStore& store, std::vector<Job>& group,
                         std::vector<ServiceAnswer>* answers);

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::size_t pending_ = 0;  // queued or being committed
    bool stopping_ = false;
    std::chrono::microseconds groupWait_{0};
    std::vector<std::thread> threads_;
};
