#pragma once

#include "Exception.h"
#include "Format.h"

#include <utility>

// Process-wide services derive from Singleton<T>, declare `friend class Singleton<T>;`, keep their
// constructor and destructor private and name themselves in `static constexpr const char* ClassName`.
// Direct construction or destruction then does not compile; the four operations below remain.
template <class T> class Singleton {
public:
    template <class... Args> static T& CreateSingleton(Args&&... aArgs) {
        if (FInstance)
            throw Exception(Format("Error: Object already created, use %s.GetSingleton.", {T::ClassName}));
        FInstance = new T(std::forward<Args>(aArgs)...);
        return *FInstance;
    }

    static T& GetSingleton() {
        if (!FInstance)
            throw Exception(Format("Error: Object not created, use %s.CreateSingleton.", {T::ClassName}));
        return *FInstance;
    }

    // Without an instance this does nothing.
    static void DestroySingleton() {
        T* instance = FInstance;
        FInstance = nullptr;
        delete instance;
    }

    static bool Created() { return FInstance != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* FInstance = nullptr;
};
