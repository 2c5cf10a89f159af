#pragma once
// The listeners of an interface whose calls are news for several window
// families at once (an item entered a container: its container window and
// its spellbook both redraw). Each family adds its own listener for as long
// as it is installed and acts on its own windows only, so the order the
// listeners are told in is never part of what a call does. The layer that
// calls the interface makes one object of it that tells every listener (the
// do-nothing form of its service), so that callers call one object.
// Listeners are added and removed only when a family is installed or
// removed, never while a call is told. Main thread only.

#include "core/installed_service.h"

#include <algorithm>
#include <vector>

// The list is never destroyed: a family installed by an object that lives
// to the end of the process (the program's services, a static in a tool)
// removes its listener during the exit, which may come after the statics
// made later than that object, this list among them, are gone.
template <typename Listener>
std::vector<Listener*>& listenersOf()
{
    static auto* listeners = new std::vector<Listener*>;
    return *listeners;
}

// Calls `call(listener)` for every listener of the interface.
template <typename Listener, typename Call>
void tellListeners(Call&& call)
{
    for (Listener* listener : listenersOf<Listener>())
        call(*listener);
}

// Adds a listener for the life of the object.
template <typename Listener>
class ScopedListener {
public:
    explicit ScopedListener(Listener& listener)
        : m_listener(listener)
    {
        listenersOf<Listener>().push_back(&listener);
    }
    ~ScopedListener()
    {
        std::vector<Listener*>& listeners = listenersOf<Listener>();
        listeners.erase(std::remove(listeners.begin(), listeners.end(), &m_listener), listeners.end());
    }
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;

private:
    Listener& m_listener;
};

// A family's listener, made and added together.
template <typename Listener, typename Answer = Listener>
using InstalledListener = Installed<ScopedListener<Listener>, Answer>;
