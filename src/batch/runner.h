#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace batch {

// Runs work(i) for i in [0, count) on `threads` threads and hands each
// result to emit(i, result) on the calling thread, in the order of i.
// Workers run at most 2 × threads items ahead of the item emitted last, so
// results waiting in memory stay few whatever the number of items.
// `makeWorker` gives each thread its own state (an operation with its own
// compiled expression).
template <class Result, class Worker>
void runOrdered(std::size_t count, unsigned threads, const std::function<Worker()> &makeWorker,
                const std::function<Result(Worker &, std::size_t)> &work,
                const std::function<void(std::size_t, Result &&)> &emit)
{
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(std::max<std::size_t>(count, 1))));
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<Result>> slots(count);
    std::size_t next = 0, emitted = 0;
    const std::size_t window = 2 * std::size_t(threads);
    std::exception_ptr failure;

    auto loop = [&] {
        try {
            Worker w = makeWorker();
            for (;;) {
                std::size_t i;
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return next >= count || next < emitted + window || failure; });
                    if (next >= count || failure)
                        return;
                    i = next++;
                }
                Result r = work(w, i);
                {
                    std::lock_guard lock(m);
                    slots[i].emplace(std::move(r));
                }
                cv.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(m);
            if (!failure)
                failure = std::current_exception();
            cv.notify_all();
        }
    };
    if (threads == 1) {
        Worker w = makeWorker();
        for (std::size_t i = 0; i < count; ++i)
            emit(i, work(w, i));
        return;
    }
    // The calling thread only emits; it mostly waits.
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(loop);
    while (emitted < count) {
        std::optional<Result> r;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return slots[emitted].has_value() || failure; });
            if (failure)
                break;
            r = std::move(slots[emitted]);
            slots[emitted].reset();
        }
        emit(emitted, std::move(*r));
        {
            std::lock_guard lock(m);
            ++emitted;
        }
        cv.notify_all();
    }
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace batch
