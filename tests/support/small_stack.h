#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace tramkel::test {

/// Runs `work` on a thread with a stack of `bytes` (256 KB unless told), where a few thousand
/// nested calls overflow it: a walk that recursed once per level of a deeply nested file crashes
/// here, where the main thread's 8 MB might still have held it. (Windows gives a thread 1 MB,
/// too little for 200,000 nested calls anyway.)
inline void onSmallStack(const std::function<void()>& work, std::size_t bytes = 256 * 1024) {
#ifdef _WIN32
    static_cast<void>(bytes);
    work();
#else
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    const auto run = [](void* task) -> void* {
        (*static_cast<const std::function<void()>*>(task))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
#endif
}

}  // namespace tramkel::test
