#pragma once

// Process-wide instances.
//
// Singleton<T>: the instance exists before main() runs. Every translation unit
// that includes the header of such a class carries a guarded initialiser
// (KELUM_SINGLETON_INSTANCE), so whichever unit is initialised first creates
// it. It is never deleted. Constructors of these classes must not use one
// another: the order of units is not fixed.
//
// SingletonEx<T>: nothing creates the object automatically; T's constructor
// publishes itself in _instance (and its destructor clears it again so that a
// dangling pointer is never left behind).

template <class T>
class Singleton {
public:
    static T *_instance;
    virtual ~Singleton() {}
};
template <class T>
T *Singleton<T>::_instance = nullptr;

template <class T>
struct SingletonInit {
    SingletonInit()
    {
        // _instance is zero-initialised before any dynamic initialiser runs.
        if (!Singleton<T>::_instance)
            Singleton<T>::_instance = new T;
    }
};

#define KELUM_SINGLETON_CAT2(a, b) a##b
#define KELUM_SINGLETON_CAT(a, b) KELUM_SINGLETON_CAT2(a, b)
#define KELUM_SINGLETON_INSTANCE(T) \
    namespace { const SingletonInit<T> KELUM_SINGLETON_CAT(kelum_singleton_init_, __COUNTER__); }

template <class T>
class SingletonEx {
public:
    static T *_instance;
    virtual ~SingletonEx()
    {
        if (_instance && static_cast<SingletonEx<T> *>(_instance) == this)
            _instance = nullptr;
    }
};
template <class T>
T *SingletonEx<T>::_instance = nullptr;
