// The threaded trace: a long trace (runtrace, TraceThreads) made by several
// threads once the image is loaded, into exactly the bytes one thread writes.
// Here live the choice of how many workers a trace gets, the hook that takes
// the trace over from the session, and ParallelTrace: the scout, the workers
// and the ring of chunks between them.
//
// A line needs only the state of one step, and a machine stepped without a
// hook is far faster than the line: so a scout machine runs ahead without
// hook and without drawing and keeps the machine's state (JVM::State) at
// the start of every chunk of steps; workers, each with a machine and a
// collecting trace of its own, trace a chunk at a time from its state into a
// buffer; and the calling thread writes the buffers out. What this relies on:
// - Nothing a step touches lives outside its machine but read-only tables
//   and scratch that belongs to one thread or one trace (the fault text, the
//   marks of JVM::written, the narration's kept floating values, the trace's
//   kept texts): a worker's machine and trace, and the scout's machine, share
//   nothing with each other or with the session. From the same state a
//   machine always takes the same steps, so a chunk traced from the scout's
//   state is the stretch of the trace one thread would have made.
// - A debug map is read-only data: the workers' traces share it, and the
//   scout keeps the last print step before each chunk, which a trace keeps
//   from line to line for its narration.
// - No machine here draws (each machine's drawing is off: a headless trace
//   makes IINC's operand list from the instruction), and no worker looks at
//   the screen model.
// - The output is in order: chunks are handed to the workers in order and
//   written out in order, each only once it is traced; a chunk in which the
//   trace ends (the line after a halt, the stop after a fault, an error) is
//   the last one written, and its worker's trace counts the steps before it,
//   so the halt's JSON line has the count of the whole trace.
#include "traceparallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "screen.h"
#include "session.h"

namespace {

// Chunk n of the trace (its steps n * chunksteps + 1 on) lives in slot
// n % ring.size() of a ring from the moment the scout has reached its first
// step until the writer has written it, so at most that many chunks are in
// memory, and a slot's buffers are reused by the chunks after it.
class ParallelTrace {
public:
    ParallelTrace(JVM& loaded, Trace& trace, Trace::Format format, uint64_t steps, const TraceThreads& threads,
                  unsigned workercount, const DebugInfo* map)
        : trace(trace), steps(steps), chunksteps(threads.chunk ? threads.chunk : 1),
          ring(threads.inflight ? threads.inflight : workercount + 2), map(map) {
        // The scout starts from the state of the session's machine, passed
        // through the first slot (run() fills that slot again from the scout).
        loaded.save(ring[0].state);
        scout.restore(ring[0].state);
        scout.drawing = false;
        for (unsigned i = 0; i < workercount; ++i) workers.push_back(std::make_unique<Worker>(format, map));
    }

    // Traces all the steps and returns the exit status.
    int run();

private:
    // A slot of the ring: the state a chunk starts from (the machine's state
    // is everything a step reads; a headless trace never draws the memory
    // window), and once traced its lines.
    struct Chunk {
        JVM::State state;
        uint64_t first = 0;  // steps before the chunk's first
        uint64_t count = 0;  // steps in it
        // With a map: the print step before the chunk's first step, which
        // the narration of its first prints may need (narrate.h).
        PrintSeen lastprint;
        Trace::Block lines;
        size_t tracedby = 0;  // the worker that traced it
        bool done = false;    // traced: `lines` holds the lines
        bool ends = false;    // the trace ends in it (a fault, a halt, an error)
        int status = 0;       // with this status
        std::exception_ptr error;
    };
    // A worker's machine and trace.
    struct Worker {
        JVM machine;
        Trace trace;
        Worker(Trace::Format format, const DebugInfo* map) : trace(format, -1) {
            trace.headless = true;
            trace.usemap(map);
            trace.collecting = true;
            machine.hooks = trace.hooks();
            machine.drawing = false;
            Trace::Block empty;
            trace.swap(empty);  // buffers come from the pools (it was never touched)
        }
        // Buffers this worker filled that have been written out: filled again
        // by the same worker, they are mostly still in its processor's cache.
        std::vector<Trace::Block> pool;
    };

    Trace& trace;
    uint64_t steps;
    uint64_t chunksteps;  // steps a chunk holds, the last one fewer
    std::vector<Chunk> ring;
    JVM scout;
    std::vector<std::unique_ptr<Worker>> workers;
    const DebugInfo* map;
    PrintSeen scoutprint;  // the last print step the scout took

    std::mutex lock;
    std::condition_variable work;      // a chunk to trace, or the end
    std::condition_variable finished;  // a chunk traced
    uint64_t scouted = 0;              // chunks whose state is ready
    uint64_t handed = 0;               // chunks handed to a worker
    bool quit = false;                 // workers waiting for a chunk leave
    std::atomic<bool> abandon{false};  // workers leave their chunk (looked at between steps)

    void serve(size_t worker);
    void tracechunk(Worker& worker, Chunk& chunk);
};

void ParallelTrace::tracechunk(Worker& worker, Chunk& chunk) {
    JVM& machine = worker.machine;
    machine.restore(chunk.state);
    worker.trace.setsteps(chunk.first);
    worker.trace.lastprint = chunk.lastprint;
    worker.trace.swap(chunk.lines);  // the trace takes the slot's buffer, emptied
    chunk.ends = false;
    chunk.status = 0;
    chunk.error = nullptr;
    try {
        for (uint64_t i = 0; i < chunk.count; ++i) {
            if ((i & 255) == 255 && abandon.load(std::memory_order_relaxed)) break;
            machine.step();
        }
    } catch (const EndOfInput& end) {  // after a fault's line or a halt's
        chunk.ends = true;
        chunk.status = end.status;
    } catch (...) {
        chunk.ends = true;
        chunk.error = std::current_exception();
    }
    worker.trace.swap(chunk.lines);  // the slot takes the lines
}

// A worker's thread: traces the chunks handed to it until told to quit.
void ParallelTrace::serve(size_t worker) {
    for (;;) {
        uint64_t index;
        {
            std::unique_lock<std::mutex> hold(lock);
            work.wait(hold, [&] { return quit || handed < scouted; });
            if (quit) return;
            index = handed++;
            // A buffer from the worker's pool, or another's: a new one only
            // when every buffer is in a chunk in flight, so there are never
            // more than chunks in flight.
            std::vector<Trace::Block>* pool = &workers[worker]->pool;
            for (size_t i = 0; pool->empty() && i < workers.size(); ++i) pool = &workers[i]->pool;
            Chunk& chunk = ring[index % ring.size()];
            chunk.tracedby = worker;
            if (!pool->empty()) {
                chunk.lines = std::move(pool->back());
                pool->pop_back();
            }
        }
        Chunk& chunk = ring[index % ring.size()];
        tracechunk(*workers[worker], chunk);
        {
            std::lock_guard<std::mutex> hold(lock);
            chunk.done = true;
        }
        finished.notify_one();
    }
}

int ParallelTrace::run() {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers.size(); ++i) threads.emplace_back([this, i] { serve(i); });
    uint64_t unscouted = steps;  // steps the scout has not yet taken
    bool scoutended = unscouted == 0;
    uint64_t written = 0;  // chunks written out
    int status = 0;
    std::exception_ptr error;
    for (;;) {
        // The scout runs ahead while there are free slots.
        while (!scoutended && scouted - written < ring.size()) {
            Chunk& chunk = ring[scouted % ring.size()];
            scout.save(chunk.state);
            chunk.first = steps - unscouted;
            chunk.count = std::min(chunksteps, unscouted);
            chunk.lastprint = scoutprint;
            chunk.done = false;
            {
                std::lock_guard<std::mutex> hold(lock);
                ++scouted;
            }
            work.notify_one();
            unscouted -= chunk.count;
            scoutended = unscouted == 0;
            // A fault ends the trace after its line, and a halted machine
            // takes the same step for ever: the trace ends in this chunk.
            if (!map) {
                for (uint64_t i = 0; i < chunk.count && !scoutended; ++i)
                    if (scout.step() || scout.halted()) scoutended = true;
            } else {
                // The trace keeps the last print step for its narration; so
                // does the scout, for the chunks' traces.
                const StepRecord& last = scout.last;
                for (uint64_t i = 0; i < chunk.count && !scoutended; ++i) {
                    if (scout.step() || scout.halted()) scoutended = true;
                    else if (last.printed) {
                        scoutprint.address = last.address;
                        std::memcpy(scoutprint.shown, last.shown, 4);
                    }
                }
            }
        }
        if (written == scouted) break;  // every step is written
        Chunk& chunk = ring[written % ring.size()];
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return chunk.done; });
        }
        if (chunk.error) {
            error = chunk.error;
            break;
        }
        if (!trace.write(chunk.lines.data.get(), chunk.lines.used)) {
            status = 1;
            break;
        }
        ++written;
        {
            std::lock_guard<std::mutex> hold(lock);
            workers[chunk.tracedby]->pool.push_back(std::move(chunk.lines));
            chunk.lines = Trace::Block{};
        }
        if (chunk.ends) {
            status = chunk.status;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        quit = true;
    }
    abandon = true;
    work.notify_all();
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
    return status;
}

}  // namespace

unsigned traceworkers(uint64_t steps, const TraceThreads& threads) {
    if (steps < threads.minsteps) return 0;
    if (threads.workers) return threads.workers;
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors <= 1) return 0;
    // The calling thread's scouting and writing take a small part of a
    // processor, so two processors get two workers, not one that would be
    // no faster than the trace in one thread.
    return std::min(processors, 4u);
}

void tracewiththreads(JVM& loaded, void* threadedtrace) {
    const ThreadedTrace& t = *static_cast<const ThreadedTrace*>(threadedtrace);
    loaded.drawing = false;
    int status;
    {
        ParallelTrace parallel(loaded, *t.trace, t.format, t.steps, t.threads, t.workers, t.map);
        status = parallel.run();
    }
    throw EndOfInput{status};
}
