// The hand-over of a long trace from runtrace to threads: how many workers a
// trace gets, and the hook that, once the image is loaded, makes the whole
// trace with them. How the threads share the work, and what keeps their
// bytes those of one thread, is said in traceparallel.cpp.
#pragma once

#include <cstdint>

#include "jvm.h"
#include "trace.h"

// What the threads take over once the image is loaded: the context of
// tracewiththreads, set by runtrace as the loadedcontext of its trace.
struct ThreadedTrace {
    Trace* trace;          // the lines are written out through it, in order
    Trace::Format format;  // of the workers' lines
    uint64_t steps;        // Enters of the whole run
    TraceThreads threads;
    unsigned workers;      // see traceworkers()
    const DebugInfo* map;  // the image's debug map, read-only (null: none)
};

// How many workers a trace of `steps` steps gets; 0: it stays in the calling
// thread.
unsigned traceworkers(uint64_t steps, const TraceThreads& threads);

// The onloaded hook of a long trace (context: a ThreadedTrace): traces every
// step from the loaded machine with the workers and ends the session with
// the trace's exit status (EndOfInput). The session's machine draws nothing from here on.
void tracewiththreads(JVM& loaded, void* threadedtrace);
