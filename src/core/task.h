// The code that waits for a key, written as it reads: a coroutine that awaits
// its next key (`co_await console::getkey()`), and whoever drives the session
// (the terminal's loop, --keys, a test, the web page) hands it the keys one at
// a time. Nothing in the machine or the debugger ever blocks: a wait for a key
// suspends the chain of coroutines that leads to it, and feed() resumes it.
//
// Task<T> is a coroutine that starts when it is awaited and hands its result
// (or its exception) to the coroutine that awaits it; a chain of them is as
// deep as the calls were (the session, the machine's key loop, a debugger
// key, a prompt, the line editor). One that ends without having waited lets
// its awaiter go straight on; one that ends after a wait (resumed by the
// driver) resumes its awaiter itself, from within its own end, so the native
// stack grows by the chain's depth until the next wait, never more. No
// symmetric transfer: in WebAssembly that needs tail calls, which older
// browsers lack. Only the
// innermost waits: console::keywait holds it, one at a time, as the console
// has one screen and one key source. A chain destroyed while it waits (the
// keys ran out, a signal) destroys every frame in it, innermost last, so the
// locals of each one (a machine among them) are released as an exception
// would release them.
//
// A long run (R, U, J, N, S, F) waits in the same way between slices of its
// steps (console::betweenslices()): the driver repaints and hands it a key
// that stops it, or none (-1) to run on.
//
// g++ has <coroutine>; the web build's clang has only the technical
// specification's <experimental/coroutine>, which has the same parts in
// std::experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
// The same parts, only in the older namespace (its clang warns at every co_await).
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif

#include <exception>
#include <optional>
#include <utility>

#include "screen.h"

template <class T = void>
class Task;

namespace taskdetail {

// What every Task's promise holds: the coroutine to resume when it ends, and
// the exception it ended with.
struct PromiseBase {
    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool starting = false;  // it runs inside its awaiter's await_suspend

    coro::suspend_always initial_suspend() noexcept { return {}; }
    // Ending after a wait resumes the awaiting coroutine; ending at once
    // leaves it to await_suspend, which lets the awaiter go on. Nothing of
    // the ended frame is touched after the resume: the awaiter destroys it.
    struct Final {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        void await_suspend(coro::coroutine_handle<Promise> ended) noexcept {
            PromiseBase& promise = ended.promise();
            if (promise.starting || !promise.continuation) return;
            promise.continuation.resume();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class V>
    void return_value(V&& v) {
        value.emplace(std::forward<V>(v));
    }
    T result() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void result() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace taskdetail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = taskdetail::Promise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    ~Task() {
        if (handle) handle.destroy();
    }

    // Awaited: it runs now, until it ends (the awaiting coroutine goes on at
    // once) or waits (the awaiting one waits with it, until it ends).
    bool await_ready() const noexcept { return false; }
    bool await_suspend(coro::coroutine_handle<> awaiting) {
        promise_type& promise = handle.promise();
        promise.continuation = awaiting;
        promise.starting = true;
        handle.resume();
        promise.starting = false;
        return !handle.done();
    }
    T await_resume() { return handle.promise().result(); }

    // For the driver of a chain that nothing awaits: start() runs it until it
    // first waits; done() once it has ended, and result() then gives what it
    // returned or throws what it threw.
    void start() { handle.resume(); }
    bool done() const { return !handle || handle.done(); }
    T result() { return handle.promise().result(); }

private:
    Handle handle = nullptr;
};

template <class T>
Task<T> taskdetail::Promise<T>::get_return_object() noexcept {
    return Task<T>(Task<T>::Handle::from_promise(*this));
}
inline Task<void> taskdetail::Promise<void>::get_return_object() noexcept {
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

namespace console {

// The one coroutine that waits, and what it is handed.
struct KeyWait {
    coro::coroutine_handle<> waiting;  // null: nothing waits (the chain has ended, or runs)
    bool betweenslices = false;        // it is a run between two slices, not a wait for a key
    int key = -1;                      // the key handed; -1 between slices: none came
};
extern KeyWait keywait;

// Awaited: the next key, as the console's key source gave it. `character`:
// its character code, 0 for keys without one (getkey); else its code, above
// 255 for keys without a character (getkeycode).
struct KeyAwaiter {
    bool character;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) noexcept {
        keywait.waiting = h;
        keywait.betweenslices = false;
    }
    int await_resume() const noexcept {
        const int key = keywait.key >= 0 && keywait.key <= keycode::last ? keywait.key : 0;
        return character && key > 255 ? 0 : key;
    }
};
inline KeyAwaiter getkey() { return KeyAwaiter{true}; }
inline KeyAwaiter getkeycode() { return KeyAwaiter{false}; }

// Awaited by a run after a slice of its steps: the key that came meanwhile
// (its code; the run stops), or -1 (it runs on).
struct SliceAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) noexcept {
        keywait.waiting = h;
        keywait.betweenslices = true;
    }
    int await_resume() const noexcept {
        if (keywait.key < 0) return -1;
        return keywait.key <= keycode::last ? keywait.key : 0;
    }
};
inline SliceAwaiter betweenslices() { return SliceAwaiter{}; }

// For a driver: whether a key is awaited, whether a run waits between slices,
// and the key (or -1 between slices) handed to what waits, which then runs
// until it waits again or its chain ends. A key handed when nothing waits is
// dropped.
inline bool waitingforkey() { return keywait.waiting && !keywait.betweenslices; }
inline bool running() { return keywait.waiting && keywait.betweenslices; }
void feed(int key);

// Runs `task` to its end with the keys of the console's key source (the
// scripted keys of a test), polling it between a run's slices; as the
// session runs (session.h), for a part of it on its own. An EndOfInput of the
// key source passes through, with the task destroyed.
void drive(Task<void>& task);
template <class T>
T drive(Task<T> task) {
    auto whole = [](Task<T>& inner, std::optional<T>& out) -> Task<void> { out.emplace(co_await inner); };
    std::optional<T> out;
    Task<void> outer = whole(task, out);
    drive(outer);
    return std::move(*out);
}
inline void drive(Task<void>&& task) { drive(task); }

}  // namespace console
