#pragma once

// The coroutine types the toolkit uses, from <coroutine>, or from <experimental/coroutine> where the
// standard library has only that (the web build's libc++).
#if __has_include(<coroutine>)
#include <coroutine>
namespace kerno::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
} // namespace kerno::co
#else
#include <experimental/coroutine>
namespace kerno::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
} // namespace kerno::co
#endif
