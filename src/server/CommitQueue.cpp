#include "server/CommitQueue.h"

#include <future>
#include <memory>

CommitQueue::~CommitQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool CommitQueue::start(const DatabaseLocation& location, const BackupStore::Options& options,
                        int writers, std::chrono::microseconds groupWait, QString* error,
                        bool* refused) {
    groupWait_ = groupWait;
    const int count =
        location.engine() == DatabaseLocation::Engine::SQLite ? 1 : std::max(1, writers);
    for (int i = 0; i < count; ++i) {
        // A connection belongs to the thread that opened it: each writer opens its own and
        // says how that went before the next one starts.
        std::promise<bool> opened;
        std::future<bool> result = opened.get_future();
        threads_.emplace_back([this, &location, &options, &opened, error, refused] {
            BackupStore store;
            const bool ok = store.open(location, options, error, refused);
            opened.set_value(ok);
            if (ok) run(store);
        });
        if (!result.get()) {
            threads_.back().join();
            threads_.pop_back();
            return false;
        }
    }
    return true;
}

void CommitQueue::submit(BackupService::Prepared prepared, Done done) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(prepared), std::move(done)});
        ++pending_;
    }
    queued_.notify_one();
}

void CommitQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
}

std::vector<CommitQueue::Job> CommitQueue::takeGroup() {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    std::vector<Job> group;
    const auto deadline = std::chrono::steady_clock::now() + groupWait_;
    for (;;) {
        while (!jobs_.empty() && group.size() < kMaxGroup) {
            group.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
        if (group.size() >= kMaxGroup || stopping_ || groupWait_.count() == 0) break;
        // Wait for more to join, but never past the deadline of the group's first write.
        if (!queued_.wait_until(lock, deadline, [this] { return stopping_ || !jobs_.empty(); }))
            break;
    }
    return group;
}

void CommitQueue::run(BackupStore& store) {
    for (;;) {
        std::vector<Job> group = takeGroup();
        if (group.empty()) return;  // stopping, and nothing is left
        std::vector<ServiceAnswer> answers = commitGroup(store, group);
        for (std::size_t i = 0; i < group.size(); ++i) group[i].done(std::move(answers[i]));
        {
            const std::lock_guard lock(mutex_);
            pending_ -= group.size();
        }
        idle_.notify_all();
    }
}

std::vector<ServiceAnswer> CommitQueue::commitGroup(BackupStore& store, std::vector<Job>& group) {
    std::vector<ServiceAnswer> answers;
    if (tryGroup(store, group, &answers) || group.size() == 1) return answers;
    // One write failed and took the group's transaction with it: each alone now, so that the
    // others are stored and only the failing one is refused.
    answers.clear();
    for (Job& job : group) {
        std::vector<Job> alone;
        alone.push_back(std::move(job));
        std::vector<ServiceAnswer> answer;
        tryGroup(store, alone, &answer);
        answers.push_back(std::move(answer.front()));
        job = std::move(alone.front());
    }
    return answers;
}

bool CommitQueue::tryGroup(BackupStore& store, std::vector<Job>& group,
                           std::vector<ServiceAnswer>* answers) {
    // Every request of the group is refused when the transaction itself fails.
    const auto failAll = [&](const QString& detail) {
        answers->clear();
        for (const Job& job : group) {
            answers->push_back(BackupService::storageFailure(job.prepared.answer, detail));
        }
        return true;
    };
    answers->clear();
    if (!store.begin()) return failAll(store.lastError());
    for (Job& job : group) {
        ServiceAnswer answer = job.prepared.write(store);
        if (BackupService::isStorageFailure(answer)) {
            store.rollback();
            answers->clear();
            if (group.size() == 1) answers->push_back(std::move(answer));
            return false;
        }
        answers->push_back(std::move(answer));
    }
    if (!store.commit()) return failAll(store.lastError());
    return true;
}
